/*
 * Each update moves the camera a quarter of its remaining distance, so 0 toward 100 gives 25, then
 * 43.75; the thirtieth snaps onto the goal and removes the sprite.
 */
#include "script/SmoothMove.h"

#include "framework/Globals.h"
#include "framework/MapBase.h"

void SmoothMove::Update() {
    MapBase* map = CurrentMap.Get();
    if (!map || counter_ >= kFrames) {
        return;
    }
    ++counter_;
    if (counter_ < kFrames) {
        const MapPoint camera = map->GetCamera();
        map->SetCameraX(camera.x + (targetX_ - camera.x) * 0.25);
        map->SetCameraY(camera.y + (targetY_ - camera.y) * 0.25);
        map->SetCameraZ(camera.z + (targetZ_ - camera.z) * 0.25);
        return;
    }
    map->SetCameraX(targetX_);
    map->SetCameraY(targetY_);
    map->SetCameraZ(targetZ_);
    map->RemoveSprite(this);
}
