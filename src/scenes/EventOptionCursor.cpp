/*
 * Moves the option screen's cursor between the difficulty and key configuration rows and acts on
 * the menu input word each frame. Left and right set the difficulty and rewrite its shown name.
 * Decide on the key configuration row, or cancel on either row, calls Leave, which fades out
 * toward the next scene, drops the cursor from the map and saves the options.
 */
#include "data/AnimationUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "scenes/EventKeyConfig.h"
#include "scenes/EventOption.h"
#include "ui/MenuCursor.h"
#include "ui/MessageDrawer.h"

namespace {

constexpr int32_t kFadeStep = 10;
constexpr double kRowSpacing = 28.0;

const AnimationUses kAnimations(u"title", {u"カーソル"});

// Fades out to the next scene and writes the difficulty; the cursor leaves the map.
void Leave(EventOption::Cursor* cursor, FadeInOut::Callback next, const char16_t* effect) {
    // The fade gets the cursor as its context; without a map neither the fade nor the removal
    // happens, yet the sound plays and the options are saved.
    if (MapBase* map = CurrentMap.Get()) {
        map->AddSprite(RefObj<Sprite>(new FadeInOut(FadeInOut::kOut, next, cursor, kFadeStep, {})));
        map->RemoveSprite(cursor);
    }
    PlaySoundOnce(SETable.Get(effect));
    CommonUse::SaveGameOption();
}

} // namespace

EventOption::Cursor::Cursor() {
    SetCharacter(FindSpriteCharacter(u"title"));
    SetScale(2.0);
    if (MessageDrawer* drawer = GetMessageDrawer()) {
        drawer->AddText(valueTextId_, DifficultyName(GameDifficulty), nullptr, 1, CurrentMap.Get(),
                        20, 255, 255, 255, 6, 200.0, 160.0, -0.1);
    }
}

void EventOption::Cursor::Update() {
    if (GetCharacter() && Animate(u"カーソル", animationCounter_, 4, true)) {
        animationCounter_ = 0;
    }
    const int32_t input = MenuInputWord;
    // Held keys simply keep their state: no latch and no repeat here.
    if (input & MenuInput::kUp) {
        row_ = kDifficulty;
    } else if (input & MenuInput::kDown) {
        row_ = kKeyConfig;
    } else if (row_ == kDifficulty && (input & (MenuInput::kLeft | MenuInput::kRight))) {
        // With left and right both down, left wins and the difficulty becomes 0.
        GameDifficulty = (input & MenuInput::kLeft) ? 0 : 1;
        if (MessageDrawer* drawer = GetMessageDrawer()) {
            drawer->SetTextFormat(valueTextId_, u"%s", DifficultyName(GameDifficulty));
        }
    }
    // Decide wins over cancel, and does nothing on the difficulty row.
    if (input & MenuInput::kDecide) {
        if (row_ == kKeyConfig && !latch_) {
            Leave(this, &QueueKeyConfigAfterFade, u"decision");
        }
    } else if ((input & MenuInput::kCancel) && !latch_) {
        Leave(this, &ReturnToTitleAfterFade, u"cancel");
    }
    // latch_ starts true, so decide or cancel held into the screen acts only after a release and a
    // fresh press.
    latch_ = (input & (MenuInput::kDecide | MenuInput::kCancel)) != 0;
    if (const MapBase* map = CurrentMap.Get()) {
        const MapPoint camera = map->GetCamera();
        SetX(camera.x - 328.0);
        // Example: on the key configuration row (1) the cursor sits at camera.y - 102.
        SetY(camera.y - 130.0 + kRowSpacing * row_);
    }
}
