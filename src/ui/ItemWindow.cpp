/*
 * The inventory window. It draws a scrolling grid of the heroine's items, an equipped badge, a
 * cursor, a scrollbar and a description text. While it is open it takes the menu input, and a
 * decide press opens a command menu for the item under the cursor. The menu reports back through
 * OnCommandSelected, which runs equip, use, eat, drink or drop, and then lets the item's own
 * command run and possibly close the window. A map mode is pushed when the window is built and
 * popped when it closes, and a callback left by the item runs after closing.
 */
#include "ui/ItemWindow.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/AnimationUses.h"
#include "data/ClassUses.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/MapModes.h"
#include "framework/ScenarioSceneServices.h"
#include "framework/SceneChange.h"
#include "kit/kit.h"
#include "ui/MessageDrawer.h"
#include "ui/MessageWindow.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

const AnimationUses kInfoAnimations(u"info", {u"アイテムウィンドウ", u"アイテムウィンドウ_カーソル",
                                              u"装備中アイコン"});
const AnimationUses kItemAnimations(u"item", {u"なし", u"アイテムの枠線"});
// Eating or drinking lights up the eater.
const ClassUses kHealLight(u"EffectHealLight");

constexpr const char16_t* kCursor = u"アイテムウィンドウ_カーソル";
constexpr const char16_t* kEmptyCell = u"なし";
constexpr const char16_t* kCellBorder = u"アイテムの枠線";
constexpr const char16_t* kEquippedBadge = u"装備中アイコン";
constexpr const char16_t* kStillEquipped = u"装備中です。";

constexpr int32_t kFontSize = 16;
constexpr int32_t kThickness = 6;
constexpr double kTextDepth = -0.11;
constexpr double kMenuDepthStep = 0.01;
constexpr int32_t kMenuRightmostX = 600;
constexpr int32_t kDescriptionLineUnits = 18;

// ItemTypeDefClass.
constexpr int32_t kHealItem = 1;
// SpecificGameFlagDefClass values of the bladder and bowel increases.
constexpr int32_t kPeeValueIncrease = 3;
constexpr int32_t kPooValueIncrease = 4;
// A raised increase flag stops growing here.
constexpr short kIncreaseLimit = 10000;

struct CommandLabel {
    int32_t bit;
    const char16_t* label;
};
constexpr CommandLabel kCommandLabels[] = {
    {ItemWindow::kEquip, u"装備"},  {ItemWindow::kUse, u"使う"},    {ItemWindow::kEat, u"食べる"},
    {ItemWindow::kDrink, u"飲む"},  {ItemWindow::kDrop, u"捨てる"}, {ItemWindow::kSave, u"セーブ"},
    {ItemWindow::kLoad, u"ロード"},
};

int32_t HandleOf(const DXLImgIDTable* picture) {
    return picture ? picture->handle : -1;
}

void DrawCentred(int32_t x, int32_t y, int32_t handle) {
    DrawImageRotated(x, y, 2.0, 0.0, handle, 1, 0);
}

// int(1000 x increase), cut toward zero into 16 bits; a value past them is held at their ends
// rather than cast out of range.
short IncreaseAmount(double increase) {
    // Example: an increase of 0.0125 gives 12. An increase of 40 gives 40000, held at 32767. NaN
    // gives 0.
    const double amount = std::trunc(1000.0 * increase);
    if (std::isnan(amount)) {
        return 0;
    }
    return static_cast<short>(std::clamp(amount, double{std::numeric_limits<short>::min()},
                                         double{std::numeric_limits<short>::max()}));
}

// Raises the bladder or bowel increase flag while it is below the limit.
void RaiseIncreaseFlag(int32_t specificFlag, double increase) {
    const short amount = IncreaseAmount(increase);
    if (amount == 0) {
        return;
    }
    const int32_t id = FlagInfo::getFlagID(specificFlag);
    if (id < 0 || static_cast<size_t>(id) >= GameFlags.Size()) {
        return;
    }
    short& flag = GameFlags[static_cast<size_t>(id)];
    // The limit is checked before adding, so a flag at 9990 raised by 500 ends at 10490 and then
    // grows no more.
    if (flag < kIncreaseLimit) {
        flag = static_cast<short>(flag + amount);
    }
}

bool SameDefinition(const ItemBase* equipped, const std::u16string& id) {
    // Items are compared by their id, not by identity, so any copy of an equipped item matches.
    return equipped && ItemIdOf(*equipped) == id;
}

} // namespace

ItemWindow::ItemWindow(Heroine* heroine)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), 400, 10, -0.1, u"ITEM"),
      heroine_(heroine), capacity_(heroine ? HeroineItemCapacity(*heroine) : 0) {
    UseInfoCharacter();
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->AddText(listId_, u"", this, SpriteGroup::kInfo, GetMap(), kFontSize, 255, 255, 255,
                        kThickness, 0, 0, kTextDepth);
    }
    // Popped again in OnClosed; the two calls pair up over the window's life.
    PushMapMode(SpriteGroup::kInfo);
}

ItemWindow::~ItemWindow() {
    // Uses the same guard as the base destructor's title removal.
    if (RefObjCleaner::IsBegun() && GetDrawer() && GetDrawer() == GetMessageDrawer()) {
        GetDrawer()->RemoveText(listId_);
    }
}

void ItemWindow::GetFramePictureName(std::u16string& name) {
    name = u"アイテムウィンドウ";
}

ItemBase* ItemWindow::ItemAt(int32_t slot) const {
    if (!heroine_ || slot < 0) {
        return nullptr;
    }
    const auto& items = HeroineItemList(*heroine_);
    if (static_cast<size_t>(slot) >= items.size()) {
        return nullptr;
    }
    // The list is walked with std::next, so a slot costs a walk from the front. A slot at or past
    // the list's size yields null, which the grid draws as an empty cell.
    return std::next(items.begin(), slot)->Get();
}

void ItemWindow::OpenCommandMenu(int32_t bits, std::vector<CommandItem>& items) {
    for (const CommandLabel& command : kCommandLabels) {
        // Labels follow the table order, not the bit order: a mask of eat and drop yields the eat
        // label then the drop label.
        if ((bits & command.bit) != 0) {
            items.emplace_back(command.bit, command.label);
        }
    }
}

void ItemWindow::CloseAndRemove() {
    if (MessageDrawer* drawer = GetDrawer()) {
        // The description text goes at once, not when the closing stretch ends.
        drawer->RemoveText(listId_);
    }
    GeneralWindow::CloseAndRemove();
}

void ItemWindow::OnClosed() {
    PopMapMode();
    if (afterClose_) {
        // The callback gets the selected item, or null if none was kept.
        afterClose_(selected_.Get());
    }
}

void ItemWindow::Update() {
    GeneralWindow::Update();
    // While the command menu is up, all input belongs to it.
    if (SceneChangePending || GetState() != kOpen || menuOpen_) {
        return;
    }
    const int32_t input = MenuInputWord;
    MoveCursor(input);

    const bool decide = CommonUse::IsFirstButtonDown();
    const bool cancel = CommonUse::IsSecondButtonDown();
    const bool itemKey = IsItemKeyDown();
    // A key acts only when none of the three keys was held on the previous update, so a held key
    // acts once. Decide wins over cancel when both are pressed.
    if (decide && !decideLatch_) {
        Decide();
    } else if ((cancel || itemKey) && !decideLatch_) {
        CloseAndRemove();
    }
    decideLatch_ = decide || cancel || itemKey;

    ++cursorFrame_;
    if (IsAnimationEnd(kCursor, static_cast<uint32_t>(cursorFrame_))) {
        cursorFrame_ = 0;
    }
}

void ItemWindow::MoveCursor(int32_t input) {
    const bool up = (input & MenuInput::kUp) != 0, down = (input & MenuInput::kDown) != 0;
    const bool left = (input & MenuInput::kLeft) != 0, right = (input & MenuInput::kRight) != 0;
    if (cursorMover_.Moves(up || down || left || right)) {
        // Up and down are tested one after the other: both act when both are held.
        if (up) {
            if (row_ == 0) {
                // At the top row, up scrolls instead; at scroll 0 it stays put.
                scroll_ = std::max(scroll_ - 1, 0);
            } else {
                --row_;
            }
        }
        if (down) {
            if (row_ == kRows - 1) {
                // The scroll stops when the last full row of the capacity reaches the bottom
                // visible row.
                if (scroll_ < capacity_ / kColumns - kRows) {
                    ++scroll_;
                }
            } else {
                ++row_;
            }
        }
        // Left wins when left and right are both held.
        if (left) {
            column_ = std::max(column_ - 1, 0);
        } else if (right) {
            column_ = std::min(column_ + 1, kColumns - 1);
        }
    }
}

void ItemWindow::Decide() {
    ItemBase* item = ItemAt(CursorSlot());
    if (!item) {
        return;
    }
    const ItemWindowFacts facts = ItemFactsOf(*item);
    if (ScenarioBossMode() && !facts.bossModeUsable) {
        return;
    }
    // Keeping the list's own reference holds the item for the menu's reply, even though only a raw
    // pointer came from ItemAt.
    for (const RefObj<ItemBase>& owned : HeroineItemList(*heroine_)) {
        if (owned.Get() == item) {
            selected_ = owned;
        }
    }
    std::vector<CommandItem> entries;
    OpenCommandMenu(facts.commandMask, entries);
    // An item with no commands opens no menu and leaves the window taking input.
    if (entries.empty()) {
        return;
    }
    // The menu opens at the cursor cell last drawn, its x held to 600 at most, with a z a step in
    // front of this window.
    auto* menu = new CommandWindow(this, entries, true, true, std::min(cursorX_, kMenuRightmostX),
                                   cursorY_, GetZ() - kMenuDepthStep);
    if (MapBase* map = GetMap()) {
        map->AddSprite(RefObj<Sprite>(menu));
        menuOpen_ = true;
    } else {
        // Without a map the menu is freed here, and menuOpen_ stays false so the grid keeps its
        // input.
        delete menu;
    }
}

void ItemWindow::OnCommandSelected(bool cancelled, int32_t command) {
    ExecuteItemCommand(cancelled, command);
}

void ItemWindow::ExecuteItemCommand(bool cancelled, int32_t command) {
    // Cleared first, so the grid takes input again even after a cancel.
    menuOpen_ = false;
    ItemBase* item = selected_.Get();
    if (cancelled || !item || !heroine_) {
        return;
    }
    const ItemWindowFacts facts = ItemFactsOf(*item);
    switch (command) {
    case kEquip:
        if (HeroineEquip(*heroine_, item, facts.itemType)) {
            PlaySoundOnce(SETable.Get(u"equipment"));
        }
        break;
    case kUse:
    case kEat:
    case kDrink:
        if (facts.itemType == kHealItem) {
            Heal(facts);
        }
        break;
    case kDrop:
        // A drop is refused when the equipped weapon or protector has this item's id. The return
        // skips the message and the item's own command.
        if (SameDefinition(HeroineWeapon(*heroine_), facts.id) ||
            SameDefinition(HeroineProtector(*heroine_), facts.id)) {
            if (MessageWindow* window = CurrentMessageWindow.Get()) {
                window->SetText(kStillEquipped);
                window->Open();
            } else {
                LogError(u"ItemWindow::ExecuteItemCommand  the scene has no message window");
            }
            return;
        }
        Drop(facts);
        break;
    default:
        break;
    }
    if (facts.showItemExecuteMessage) {
        ItemShowCommandMessage(*item, command);
    }
    bool close = false;
    // The item's command may ask for the window to close and may leave a callback in afterClose_,
    // which OnClosed runs.
    ItemRunCommand(*item, *heroine_, command, &close, &afterClose_);
    if (close) {
        CloseAndRemove();
    }
}

void ItemWindow::Heal(const ItemWindowFacts& facts) {
    // The order is: heal ratios, raise the bladder and bowel flags, remove the item, add the light
    // effect, then play the sound.
    HeroineHealRatios(*heroine_, facts.hpHeal, facts.waterHeal, facts.foodHeal);
    RaiseIncreaseFlag(kPeeValueIncrease, facts.peeIncrease);
    RaiseIncreaseFlag(kPooValueIncrease, facts.pooIncrease);
    HeroineRemoveItem(*heroine_, selected_.Get());
    RefObj<Sprite> light = InstanceGenerator::Create(u"EffectHealLight").CastToSprite();
    // The light needs both a map and a created sprite; if either is missing only a log line is
    // written.
    if (MapBase* map = CurrentMap.Get(); map && light.Get()) {
        map->AddSprite(light);
    } else {
        LogError(u"ItemWindow::Heal  no healing light: no map or no class EffectHealLight");
    }
    PlaySoundOnce(SETable.Get(u"recovery"));
}

void ItemWindow::Drop(const ItemWindowFacts& facts) {
    HeroineRemoveItem(*heroine_, selected_.Get());
    // The horizontal speed of the dropped item is (draw - 2500) / 1000, so a draw of 1000 gives
    // -1.5 and a draw of 4000 gives 1.5.
    const double speedX = (GetRandomUpTo(5000) - 2500) / 1000.0;
    DropNewItemAt(HeroineMover(*heroine_), facts.id, speedX);
}

void ItemWindow::DrawContents(int32_t x, int32_t y) {
    // The lookup runs once, even when it finds no character.
    if (!itemCharacterLooked_) {
        itemCharacter_ = FindSpriteCharacter(u"item");
        itemCharacterLooked_ = true;
    }
    const int32_t empty = HandleOf(AnimationPicture(itemCharacter_, kEmptyCell, 0));
    const int32_t border = HandleOf(AnimationPicture(itemCharacter_, kCellBorder, 0));
    const int32_t badge = HandleOf(AnimationPicture(GetCharacter(), kEquippedBadge, 0));
    int32_t w = 0, h = 0;
    if (GetGraphSize(empty, &w, &h) == -1) {
        w = h = 0;
    }
    // The pitch is twice the empty cell's pixel size, matching the 2.0 scale of DrawCentred. If
    // the size lookup fails the pitch is 0.
    const int32_t pitchX = 2 * w, pitchY = 2 * h;

    const ItemBase* weapon = heroine_ ? HeroineWeapon(*heroine_) : nullptr;
    const ItemBase* protector = heroine_ ? HeroineProtector(*heroine_) : nullptr;
    const std::u16string weaponId = weapon ? ItemIdOf(*weapon) : u"";
    const std::u16string protectorId = protector ? ItemIdOf(*protector) : u"";
    const int32_t first = scroll_ * kColumns;
    // Cells stop at the visible count or at the capacity, whichever comes first.
    for (int32_t i = 0; i < kVisibleCells && first + i < capacity_; ++i) {
        const int32_t cx = x + 40 + (i % kColumns) * pitchX;
        const int32_t cy = y + 30 + (i / kColumns) * pitchY;
        const ItemBase* item = ItemAt(first + i);
        const int32_t icon = item ? ItemIconHandle(*item) : -1;
        // An item whose icon is the empty-cell picture is drawn as an empty cell, without a
        // border.
        if (item && icon != empty) {
            DrawCentred(cx, cy, border);
            DrawCentred(cx, cy, icon);
        } else {
            DrawCentred(cx, cy, empty);
        }
        if (item) {
            const std::u16string id = ItemIdOf(*item);
            // The badge goes on every item whose id matches an equipped one, not only on the
            // equipped object.
            if ((weapon && id == weaponId) || (protector && id == protectorId)) {
                DrawCentred(cx, cy, badge);
            }
        }
    }

    // Decide reads these to place the command menu, so they hold the cursor position as of the
    // last draw.
    cursorX_ = x + 40 + column_ * pitchX;
    cursorY_ = y + 30 + row_ * pitchY;
    DrawCentred(
        cursorX_, cursorY_,
        HandleOf(AnimationPicture(GetCharacter(), kCursor, static_cast<size_t>(cursorFrame_))));
    DrawText(x, y);

    if (capacity_ > kVisibleCells) {
        const int32_t rows = capacity_ / kColumns;
        FillRectangle(x + 346, y + 10, x + 352, y + 290, PackColor(220, 220, 220));
        // The track is 280 pixels tall. With 20 rows and scroll 5, the thumb runs from y + 81 to y
        // + 177.
        FillRectangle(x + 347, y + 11 + scroll_ * 280 / rows, x + 351,
                      y + 9 + (scroll_ * 280 + 1960) / rows, PackColor(130, 130, 130));
    }
}

void ItemWindow::DrawText(int32_t x, int32_t y) {
    MessageDrawer* drawer = GetDrawer();
    if (!drawer) {
        return;
    }
    std::u16string text;
    if (const ItemBase* item = ItemAt(CursorSlot())) {
        const ItemWindowFacts facts = ItemFactsOf(*item);
        // Escaped "\n" sequences in the description become real line breaks before wrapping at 18
        // units. An empty cell leaves the text empty, which clears the description.
        text =
            u"[" + facts.name + u"]\n" +
            InsertLineBreaks(ReplaceAll(facts.description, u"\\n", u"\n"), kDescriptionLineUnits);
    }
    // The description sits below the grid and is moved with the window on every draw.
    drawer->SetPosition(listId_, x + 20, y + 296, kTextDepth);
    drawer->SetText(listId_, text);
}

ItemWindow* OpenItemWindow(Heroine* heroine) {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        LogError(u"OpenItemWindow  the scene has no map");
        // Without a map no window is made and the caller gets null.
        return nullptr;
    }
    auto* window = new ItemWindow(heroine);
    // The map takes the window as a sprite through a reference; the raw pointer returned lets the
    // caller reach it.
    map->AddSprite(RefObj<Sprite>(window));
    return window;
}
