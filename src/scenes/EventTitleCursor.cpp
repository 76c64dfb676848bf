/*
 * Gives the title menu's cursor and its backing panel their behaviour. The constructor puts the
 * five entry names on the shared message drawer. Each frame, Update first gives input back once a
 * watched load window has left the map, then runs StepInput, animates, and places itself beside
 * the line of its index relative to the camera. StepInput turns the menu input word into moves
 * with key repeat. On a fresh decide press it turns input off, calls the action in kMenuActions at
 * the cursor's index and plays the decision effect. Enclose draws a translucent dark rectangle
 * behind the text.
 */
#include "base/Log.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "scenes/EventTitle.h"
#include "ui/MenuCursor.h"
#include "ui/MessageDrawer.h"

#include <array>

namespace {

using MenuAction = void (*)(EventTitle::Cursor*);

// By the cursor's index.
constexpr std::array<MenuAction, EventTitle::Cursor::kEntryCount> kMenuActions = {
    &EventTitle::StartNewGame, &EventTitle::OpenLoadWindow, &EventTitle::GoToGallery,
    &EventTitle::GoToOption, &EventTitle::Exit};

// A held direction moves once at the press, again after this many frames, then every second
// frame.
constexpr int32_t kRepeatDelay = 10;
// The vertical distance between menu lines. Update uses it to place the cursor, so index 2 sits at
// camera.y + 54 + 36 = camera.y + 90.
constexpr double kLineSpacing = 18.0;

} // namespace

EventTitle::Cursor::Cursor() {
    SetCharacter(FindSpriteCharacter(u"title"));
    MapBase* map = CurrentMap.Get();
    if (MessageDrawer* drawer = GetMessageDrawer()) {
        drawer->AddText(textId_, u"初めから\n続ける\n回想\nオプション\n終了", this, 16, map, 24,
                        255, 255, 255, 6, 580.0, 396.0, -0.1);
    }
}

void EventTitle::Cursor::Update() {
    const MapBase* map = CurrentMap.Get();
    // No map at all is treated like a map without the window, so input is never left off because
    // the map went away.
    if (!watchedWindowId_.IsNone() && !(map && map->ContainsSprite(watchedWindowId_, true))) {
        // The load window has closed and left the map.
        watchedWindowId_ = RefObjId{};
        inputEnabled_ = true;
    }
    if (inputEnabled_) {
        StepInput();
    }
    if (GetCharacter() && Animate(u"カーソル", animationCounter_, 4, true)) {
        animationCounter_ = 0;
    }
    if (map) {
        const MapPoint camera = map->GetCamera();
        SetX(camera.x + 76.0);
        // The offset grows by one line spacing per entry: index 0 is at camera.y + 54 and index 4
        // (exit) at camera.y + 126.
        SetY(camera.y + 54.0 + kLineSpacing * index_);
    }
}

void EventTitle::Cursor::StepInput() {
    const int32_t input = MenuInputWord;
    const bool up = (input & MenuInput::kUp) != 0, down = (input & MenuInput::kDown) != 0;
    const bool decide = (input & MenuInput::kDecide) != 0;
    // A move is allowed on a fresh press, when nothing was held in the last frame, or once the
    // repeat counter has reached kRepeatDelay while the key stays held.
    const bool moveAllowed = !latch_ || repeatCounter_ >= kRepeatDelay;
    // Up wins when both directions are held, and the index stops at the first and last entries
    // instead of wrapping.
    if (up) {
        if (moveAllowed && index_ > 0) {
            --index_;
        }
    } else if (down) {
        if (moveAllowed && index_ < kEntryCount - 1) {
            ++index_;
        }
    }
    // Only the frame where decide goes from released to held counts. Because decideHeld_ starts
    // true, a decide key held while entering the title must be released first.
    const bool decidePressed = decide && !decideHeld_;
    decideHeld_ = decide;
    latch_ = up || down || decide;
    if (up || down) {
        // Trace for a held key: it moves at press frame 1, and the counter reaches 10 after frame
        // 10, so frame 11 moves. Stepping past 10 drops the counter to 9, so it is 10 again two
        // frames later, giving moves at 11, 13, 15 and so on.
        if (++repeatCounter_ > kRepeatDelay) {
            repeatCounter_ = kRepeatDelay - 1;
        }
    } else {
        repeatCounter_ = 0;
    }
    if (decidePressed) {
        inputEnabled_ = false;
        // The action runs with input already off. OpenLoadWindow turns input back on itself when
        // there is no map; otherwise the watched window id brings it back.
        kMenuActions[static_cast<size_t>(index_)](this);
        PlaySoundOnce(SETable.Get(u"decision"));
    }
}

void EventTitle::Enclose::Draw(int32_t /*x*/, int32_t /*y*/, int32_t /*centerX*/,
                               int32_t /*centerY*/, double /*scale*/, double /*angle*/,
                               int32_t /*handle*/, int32_t /*transparent*/, int32_t /*turn*/) {
    int mode = 0, value = 0;
    // The current blend mode is saved and restored afterwards, so sprites drawn later keep their
    // own blending.
    GetDrawBlendMode(&mode, &value);
    SetDrawBlendMode(kBlendAlpha, 100);
    FillRectangle(520, 386, 780, 572, PackColor(1, 1, 1));
    SetDrawBlendMode(mode, value);
}
