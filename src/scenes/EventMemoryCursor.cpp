/*
 * Runs the gallery screen's cursor. InitOnStage records the cursor's starting position and reads
 * the "#define" rows of "回想情報", grouping entries by class name into rows. It also lays a Mesh
 * sprite over the map cell of each entry whose gallery flag is off. Each frame Update feeds the
 * menu input word to StepInput, which moves the row and column and rewrites the shown name and
 * description. It then eases the cursor toward its grid cell and keeps the camera on it. A fresh
 * cancel press fades out toward the title and stops all further input.
 */
#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/TaskListFactory.h"
#include "framework/EventController.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "scenes/EventMemory.h"
#include "ui/MessageDrawer.h"

#include <algorithm>

namespace {

// Bits of the menu input word; kAnyKey is the union of all six, so held_ is true while any of them
// is down.
constexpr int32_t kDown = 1, kLeft = 2, kRight = 4, kUp = 8;
constexpr int32_t kDecide = 0x10, kCancel = 0x20;
constexpr int32_t kAnyKey = 0x3f;
// A held direction moves once at the press, again after this many frames, then every second
// frame.
constexpr int32_t kRepeatDelay = 10;
// Entries lie five chips apart.
constexpr int32_t kChipsPerEntry = 5;
constexpr int32_t kFadeStep = 10;

const AnimationUses kAnimations(u"title", {u"カーソル", u"メッシュ"});

} // namespace

EventMemory::Cursor::Cursor() {
    SetCharacter(FindSpriteCharacter(u"title"));
    SetZ(-0.0001);
    if (MessageDrawer* drawer = GetMessageDrawer()) {
        MapBase* map = CurrentMap.Get();
        drawer->AddText(titleId_, u"回想", this, 16, map, 32, 255, 255, 255, 6, 368.0, 30.0, -0.1);
        drawer->AddText(textId_, u"", this, 16, map, 20, 255, 255, 255, 6, 20.0, 520.0, -0.1);
    }
}

void EventMemory::Cursor::InitOnStage() {
    // Update aims at offsets from this position, so grid cell (0, 0) is wherever the map placed
    // the cursor.
    baseX_ = GetX();
    baseY_ = GetY();
    ReadGallery();
}

void EventMemory::Cursor::ReadGallery() {
    const std::u16string table = u"回想情報";
    const int count = CommonStore.GetStatementCount(table);
    MapBase* map = CurrentMap.Get();
    for (int i = 0; i < count; ++i) {
        std::u16string command;
        ParamMap row;
        if (!CommonStore.GetCommand(table, i, command, row) || command != u"#define") {
            continue;
        }
        MemoryEntry entry;
        std::u16string className, chipName;
        if (!ReadMemoryEntry(row, entry, className, chipName)) {
            continue;
        }
        // rows_ keeps class names in order of first appearance, so a class's row index is fixed by
        // its first entry in the table.
        if (std::find(rows_.begin(), rows_.end(), className) == rows_.end()) {
            rows_.push_back(className);
        }
        const GameFlagDef* flags = CommonUse::GetGameFlagDef();
        if (!flags) {
            LogFatal(u"GameFlagDef::GetFlagID フラグ名が不明です(%s)",
                     entry.galleryFlagName.c_str());
        }
        const bool unlocked = IsFlagOn(GalleryFlags, flags->GetFlagID(entry.galleryFlagName));
        // Every read entry is listed whether or not it is unlocked; only locked entries, and only
        // with a map, go on to get a mesh.
        entries_[className].push_back(std::move(entry));
        if (unlocked || !map) {
            continue;
        }
        std::list<ChipPosition> cells;
        map->GetMapData().FindNamedChip(chipName, cells, true);
        if (cells.empty()) {
            LogError(u"EventMemory::Cursor  回想情報: no cell shows the chip %s; the entry has no "
                     u"mesh",
                     chipName.c_str());
            continue;
        }
        auto* mesh = new Mesh;
        mesh->SetX(cells.front().first);
        mesh->SetY(cells.front().second);
        map->AddSprite(RefObj<Sprite>(mesh));
    }
}

// Gives the highest index field among the row's entries, not their count, or -1 for a row out of
// range or without entries; when StepInput clamps with it, a row with no entries pins column_ to
// 0.
int32_t EventMemory::Cursor::MaxIndexOfRow(int32_t row) const {
    if (row < 0 || row >= static_cast<int32_t>(rows_.size())) {
        return -1;
    }
    int32_t largest = -1;
    auto it = entries_.find(rows_[static_cast<size_t>(row)]);
    if (it != entries_.end()) {
        for (const MemoryEntry& entry : it->second) {
            largest = std::max(largest, entry.index);
        }
    }
    return largest;
}

// Matches on the index field, so a column that no entry of the row carries yields null and the
// text shows only a line break.
const MemoryEntry* EventMemory::Cursor::ShownEntry() const {
    if (row_ < 0 || row_ >= static_cast<int32_t>(rows_.size())) {
        return nullptr;
    }
    auto it = entries_.find(rows_[static_cast<size_t>(row_)]);
    if (it == entries_.end()) {
        return nullptr;
    }
    for (const MemoryEntry& entry : it->second) {
        if (entry.index == column_) {
            return &entry;
        }
    }
    return nullptr;
}

void EventMemory::Cursor::Update() {
    if (GetCharacter() && Animate(u"カーソル", animationCounter_, 4, true)) {
        animationCounter_ = 0;
    }
    if (!leaving_) {
        StepInput(MenuInputWord);
    }
    MapBase* map = CurrentMap.Get();
    const int32_t chip = map ? map->GetMapData().GetChipSize() : 0;
    // Example: with 32-pixel chips and column_ 2, targetX is baseX_ + 320; each frame covers a
    // fifth of what remains, 64 then 51.2 and so on. With no map the chip size is 0 and the target
    // is the base.
    const double targetX = baseX_ + column_ * chip * kChipsPerEntry;
    const double targetY = baseY_ + row_ * chip * kChipsPerEntry;
    SetX(GetX() + (targetX - GetX()) / 5);
    SetY(GetY() + (targetY - GetY()) / 5);
    if (map) {
        map->SetCameraX(GetX());
        map->SetCameraY(GetY());
    }
}

void EventMemory::Cursor::StepInput(int32_t input) {
    // With no rows there is nothing to move over or to show.
    if (!rows_.empty()) {
        // Trace with a key held: the press frame moves and leaves repeat_ at 1; the tenth frame
        // after sees 10, moves and is set back to 9; from then it alternates between 9 and 10,
        // moving on each 10.
        const bool moveAllowed = !held_ || repeat_ >= kRepeatDelay;
        const int32_t lastRow = static_cast<int32_t>(rows_.size()) - 1;
        if (moveAllowed) {
            bool rowChanged = false;
            if (input & kUp) {
                if (row_ > 0) {
                    --row_;
                    rowChanged = true;
                }
            } else if (input & kDown) {
                if (row_ < lastRow) {
                    ++row_;
                    rowChanged = true;
                }
            }
            // After a row change the column is clamped into the new row, so leaving column 4 for a
            // row whose largest index is 2 lands on 2.
            if (rowChanged) {
                column_ = std::max(0, std::min(column_, MaxIndexOfRow(row_)));
            }
            if (input & kLeft) {
                if (column_ > 0) {
                    --column_;
                }
            } else if (input & kRight) {
                if (column_ < MaxIndexOfRow(row_)) {
                    ++column_;
                }
            }
        }
        const MemoryEntry* shown = ShownEntry();
        if (MessageDrawer* drawer = GetMessageDrawer()) {
            drawer->SetText(textId_, shown ? shown->name + u"\n" + shown->description
                                           : std::u16string(u"\n"));
        }
    }
    // Only a fresh press counts, since held_ still holds last frame's keys; leaving_ then stops
    // StepInput, while the cursor keeps easing and the camera keeps following.
    if ((input & kCancel) && !(input & kDecide) && !held_) {
        leaving_ = true;
        if (MapBase* map = CurrentMap.Get()) {
            map->AddSprite(RefObj<Sprite>(
                new FadeInOut(FadeInOut::kOut, &ReturnToTitleAfterFade, this, kFadeStep, {})));
        }
        PlaySoundOnce(SETable.Get(u"cancel"));
    }
    held_ = (input & kAnyKey) != 0;
    if (held_) {
        if (++repeat_ > kRepeatDelay) {
            repeat_ = kRepeatDelay - 1;
        }
    } else {
        repeat_ = 0;
    }
}

EventMemory::Mesh::Mesh() {
    SetCharacter(FindSpriteCharacter(u"title"));
}

void EventMemory::Mesh::Update() {
    if (GetCharacter()) {
        SetImage(u"メッシュ", 0);
    }
}
