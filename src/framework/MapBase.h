// The root map of every scene: the map read from its file, the camera, the chip animation and
// the live sprite list with its queues. Once a frame Run brings the queued additions and
// removals into effect, runs every live sprite, sorts the list by depth and draws.
#pragma once

#include "base/RefObj.h"
#include "framework/MapData.h"
#include "framework/Sprite.h"

#include <cstdint>
#include <list>
#include <string>
#include <typeinfo>
#include <vector>

struct MapPoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

// One entry of the live list; its handle keeps the sprite alive while it is listed.
class SpriteBox {
public:
    SpriteBox(RefObj<Sprite> handle, RefObjId id, int32_t mode);
    virtual ~SpriteBox() = default;
    SpriteBox(SpriteBox&&) = default;
    SpriteBox& operator=(SpriteBox&&) = default;

    // Mode 0: farther first, then smaller y; mode 1: farther first; other modes: never.
    virtual bool IsDrawnBefore(const SpriteBox& other) const;
    virtual bool IsSameSprite(const SpriteBox& other) const { return id == other.id; }

    RefObj<Sprite> handle;
    Sprite* sprite;
    RefObjId id;
    int32_t mode;
};

class MapBase {
public:
    // Projects chip layers and sprites through the camera onto the screen.
    class MapSprShow {
    public:
        explicit MapSprShow(MapBase* map) : map_(map) {}
        virtual ~MapSprShow() = default;
        // type 2: every chip; 0: chips whose attribute is 0 or more; 1: attribute -1.
        virtual void ShowMap(int32_t layer, int32_t type, double dx, double dy, double dz);
        virtual void ShowSpritesInDepthRange(double from, double to);
        // -1: every sprite; 0: the far ones (z above the view offset z); 1: the near ones.
        virtual void ShowSpritesBySide(int32_t side);
        void ShowSprite(Sprite* sprite);

    private:
        MapBase* map_;
    };

    using FileNameFunction = std::u16string (*)();
    explicit MapBase(FileNameFunction fileName);
    explicit MapBase(const std::u16string& fileName);
    MapBase(const std::u16string& fileName, int32_t drawOrderMode);
    virtual ~MapBase();
    MapBase(const MapBase&) = delete;
    MapBase& operator=(const MapBase&) = delete;

    virtual void Run();
    virtual void Draw(MapSprShow& drawer);
    virtual void AnimateChips();
    virtual void OnFirstRun() {}
    virtual void UpdateSprites(std::list<SpriteBox>& live);
    // Steps each active sprite that passes the test once, in the pass (0, then 1, then 2) of the
    // update layer it had when the passes began: a sprite that moves itself to a later layer runs
    // there from the next frame, not twice in this one.
    template <class Test> static void StepByLayer(std::list<SpriteBox>& live, Test runs) {
        std::vector<int32_t> layers;
        layers.reserve(live.size());
        for (const SpriteBox& box : live) {
            layers.push_back(box.sprite->GetUpdateLayer());
        }
        for (int32_t layer = 0; layer <= 2; ++layer) {
            size_t i = 0;
            for (SpriteBox& box : live) {
                if (layers[i++] == layer && box.sprite->IsActive() && runs(*box.sprite)) {
                    box.sprite->Step();
                }
            }
        }
    }

    // Queued until the next Run; a sprite that already has an id is not added again.
    void AddSprite(const RefObj<Sprite>& sprite);
    void RemoveSprite(Sprite* sprite);
    void RemoveSpriteById(RefObjId id);
    bool ContainsSprite(RefObjId id, bool alsoQueued) const;
    void CollectSpritesByGroup(std::vector<Sprite*>& out, int32_t mask, bool alsoQueued) const;
    // Sprites whose exact class is type.
    void CollectSpritesByType(std::vector<Sprite*>& out, const std::type_info& type,
                              bool alsoQueued, bool firstOnly) const;

    MapData& GetMapData() { return mapData_; }
    const MapData& GetMapData() const { return mapData_; }
    const std::list<SpriteBox>& GetLiveList() const { return live_; }
    size_t GetQueuedCount() const { return additions_.size(); }

    void SetCameraX(double x) { camera_.x = x; }
    void SetCameraY(double y) { camera_.y = y; }
    void SetCameraZ(double z) { camera_.z = z; }
    MapPoint GetCamera() const { return camera_; }
    void SetViewOffsetY(double y) { viewOffset_.y = y; }
    MapPoint GetViewOffset() const { return viewOffset_; }
    int32_t GetScreenWidth() const { return screenWidth_; }
    int32_t GetScreenHeight() const { return screenHeight_; }
    int32_t GetDrawOrderMode() const { return drawOrderMode_; }
    const std::vector<int32_t>& GetChipFrames() const { return chipFrames_; }
    void SetChipAnimationDivisor(int32_t divisor) { chipDivisor_ = divisor; }
    void SetChipAnimationEnabled(bool on) { chipAnimation_ = on; }

protected:
    MapSprShow& Drawer() { return *drawer_.Get(); }

private:
    struct QueuedSprite {
        RefObj<Sprite> handle;
        RefObjId id;
    };

    void constractSub(const std::u16string& fileName);

    int32_t width_ = 0, height_ = 0;
    MapData mapData_;
    int32_t screenWidth_ = 0, screenHeight_ = 0;
    int32_t halfWidth_ = 0, halfHeight_ = 0;
    std::vector<int32_t> chipCounters_;
    std::vector<int32_t> chipFrames_;
    int32_t chipDivisor_ = 1;
    bool chipAnimation_ = true;
    MapPoint viewOffset_;
    MapPoint camera_{0.0, 0.0, -1.0};
    int32_t drawOrderMode_ = 0;
    bool started_ = false;
    std::list<QueuedSprite> additions_;
    std::list<RefObjId> removals_;
    std::list<SpriteBox> live_;
    RefObj<MapSprShow> drawer_;
};
