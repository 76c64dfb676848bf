/*
 * Runs the shop and inn window: a grid of goods read from the stock table, the shop's name and a
 * description of the good under the cursor. A fresh decide on a filled cell first checks for a
 * duplicate, then opens a two-item menu and blocks the window's keys until the menu answers
 * through OnCommandSelected. In a shop, HeroineAddItem is given OnBought and OnBagFull, and
 * OnBought takes the coins and announces the good. At the inn the price is taken at once, and a
 * fade out, a fixed wait and a fade in heal the party before the window closes itself. Messages go
 * through the scene's message window.
 */
#include "ui/ShopWindow.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/AnimationUses.h"
#include "data/DXLImgIDTable.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpriteGroup.h"
#include "data/TaskListFactory.h"
#include "framework/CommonUse.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/MapItemServices.h"
#include "framework/MapModes.h"
#include "framework/ShopServices.h"
#include "kit/kit.h"
#include "ui/MessageDrawer.h"
#include "ui/MessageWindow.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

const AnimationUses kInfoAnimations(u"info",
                                    {u"アイテムウィンドウ", u"アイテムウィンドウ_カーソル"});
const AnimationUses kItemAnimations(u"item", {u"なし", u"アイテムの枠線"});

constexpr const char16_t* kCursor = u"アイテムウィンドウ_カーソル";
constexpr const char16_t* kStockTable = u"ショップ品揃え";

// A kind's window title and the labels of its buy and decline items.
struct ShopKind {
    const char16_t* title;
    const char16_t* accept;
    const char16_t* decline;
};
// By kind: the weapon shop, the general store, the food store, the inn.
constexpr ShopKind kKinds[] = {
    {u"SHOP", u"買う", u"見てただけ"},
    {u"SHOP", u"買う", u"見てただけ"},
    {u"SHOP", u"買う", u"見てただけ"},
    {u"INN", u"泊まる", u"泊まらない"},
};

// Any kind outside the table uses entry 0, so kind 7 gets the weapon shop's labels.
const ShopKind& KindOf(int32_t kind) {
    return kKinds[kind >= 0 && kind < static_cast<int32_t>(std::size(kKinds)) ? kind : 0];
}

constexpr int32_t kThickness = 6;
constexpr int32_t kNameFontSize = 20;
constexpr int32_t kDescriptionFontSize = 16;
constexpr double kTextZ = -0.11;
constexpr double kMenuDepth = 0.01;
constexpr int32_t kFadeStep = 10;
// The dark night is waited out in frame-sized steps, so the kit keeps taking window events.
constexpr int32_t kNightSteps = 30 * ShopWindow::kInnNightMilliseconds / 1000;
// Description lines are broken after 18 characters.
constexpr int32_t kDescriptionLine = 18;

// Frame 0 of the animation; -1 when the character or the animation is missing.
int32_t PictureHandle(const SpriteCharacter* character, const char16_t* animation) {
    const DXLImgIDTable* picture = AnimationPicture(character, animation, 0);
    return picture ? picture->handle : -1;
}

} // namespace

ShopWindow::ShopWindow(int32_t kind, Heroine* heroine, std::list<RefObj<ItemBase>> stock,
                       std::u16string shopName)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), 400, 10, -0.1, u"SHOP"),
      heroine_(heroine), shopName_(std::move(shopName)), stock_(std::move(stock)), kind_(kind) {
    UseInfoCharacter();
    if (MessageDrawer* drawer = GetDrawer()) {
        // Both texts start at 0, 0 and are moved by each DrawContents.
        drawer->AddText(nameId_, u"", this, SpriteGroup::kInfo, GetMap(), kNameFontSize, 255, 255,
                        255, kThickness, 0, 0, kTextZ);
        drawer->AddText(descriptionId_, u"", this, SpriteGroup::kInfo, GetMap(),
                        kDescriptionFontSize, 255, 255, 255, kThickness, 0, 0, kTextZ);
        // Placed by the first draw of the open window.
        drawer->SetShown(nameId_, false);
        drawer->SetShown(descriptionId_, false);
    }
    // Pairs with PopMapMode in OnClosed.
    PushMapMode(SpriteGroup::kInfo);
}

ShopWindow::~ShopWindow() {
    if (RefObjCleaner::IsBegun()) {
        RemoveTexts();
    }
}

void ShopWindow::GetFramePictureName(std::u16string& name) {
    name = u"アイテムウィンドウ";
}

void ShopWindow::OnOpened() {
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->SetShown(nameId_, true);
        drawer->SetShown(descriptionId_, true);
    }
}

void ShopWindow::OnClosed() {
    PopMapMode();
}

void ShopWindow::RemoveTexts() {
    // Also reached from the destructor, so it looks up the drawer through GetMessageDrawer and not
    // the window's own.
    if (MessageDrawer* drawer = GetMessageDrawer()) {
        drawer->RemoveText(nameId_);
        drawer->RemoveText(descriptionId_);
    }
}

ItemBase* ShopWindow::GoodAt(int32_t index) const {
    // Cells past the end of the stock return null and are drawn empty; a list walk reaches the
    // index.
    if (index < 0 || index >= static_cast<int32_t>(stock_.size())) {
        return nullptr;
    }
    return std::next(stock_.begin(), index)->Get();
}

void ShopWindow::Update() {
    GeneralWindow::Update();
    // Keys are taken only while the window is fully open and no menu of its own is up.
    if (GetState() != kOpen || menuOpen_) {
        return;
    }
    // Rows run from 0 to kCellCount / kColumns - 1 and columns from 0 to kColumns - 1.
    cursorMover_.Step(MenuInputWord, row_, kCellCount / kColumns - 1, column_, kColumns - 1);

    const bool decide = CommonUse::IsFirstButtonDown();
    const bool cancel = CommonUse::IsSecondButtonDown();
    // Decide wins over cancel. Each acts only on a fresh press, because the latch holds whether
    // either key was down on the last frame.
    if (!decide) {
        if (cancel && !decideLatch_) {
            RemoveTexts();
            CloseAndRemove();
        }
    } else if (!decideLatch_) {
        Decide();
    }
    decideLatch_ = decide || cancel;

    ++cursorFrame_;
    if (IsAnimationEnd(kCursor, static_cast<uint32_t>(cursorFrame_))) {
        cursorFrame_ = 0;
    }
}

void ShopWindow::Decide() {
    // Cells are counted row by row, so row 1, column 2 is cell kColumns + 2.
    selectedIndex_ = kColumns * row_ + column_;
    ItemBase* good = GoodAt(selectedIndex_);
    if (!good) {
        return;
    }
    // A counted reference to the chosen good, so the menu answer and the purchase callbacks can
    // still reach it later.
    selected_ = *std::next(stock_.begin(), selectedIndex_);
    // The duplicate check runs only for goods whose info forbids a second copy.
    if (!DescribeShopGood(*good).allowDuplicate && OwnsSameItem(*good)) {
        ShowMessage(u"すでに持っている");
        return;
    }
    const ShopKind& kind = KindOf(kind_);
    const std::vector<CommandItem> items = {{kBuyCommand, kind.accept},
                                            {kLeaveCommand, kind.decline}};
    // The menu opens at the cursor position from the last draw, its x held to at most 600.
    auto* menu = new CommandWindow(this, items, true, true, std::min(cursorX_, 600), cursorY_,
                                   GetZ() - kMenuDepth);
    if (MapBase* map = GetMap()) {
        map->AddSprite(RefObj<Sprite>(menu));
    } else {
        delete menu;
        return;
    }
    // Set only once the menu is really on the map; otherwise the window keeps taking keys.
    menuOpen_ = true;
}

bool ShopWindow::OwnsSameItem(const ItemBase& good) const {
    // With no heroine nothing counts as owned.
    if (!heroine_) {
        return false;
    }
    const std::u16string id = ItemIdOf(good);
    for (const RefObj<ItemBase>& owned : HeroineItemList(*heroine_)) {
        if (const ItemBase* item = owned.Get(); item && ItemIdOf(*item) == id) {
            return true;
        }
    }
    return false;
}

void ShopWindow::ShowMessage(const std::u16string& text) {
    // The scene's single message window is reused. When the scene has none, the text is logged and
    // dropped.
    MessageWindow* window = CurrentMessageWindow.Get();
    if (!window) {
        LogError(u"ShopWindow::ShowMessage  the scene has no message window for \"%s\"",
                 text.c_str());
        return;
    }
    window->SetText(text);
    window->Open();
}

void ShopWindow::OnCommandSelected(bool cancelled, int32_t id) {
    // Cleared first, so any answer other than a completed inn stay gives the keys back.
    menuOpen_ = false;
    ItemBase* good = selected_.Get();
    if (cancelled || id != kBuyCommand || !good || !heroine_) {
        return;
    }
    const ShopGoodInfo info = DescribeShopGood(*good);
    // Checked for both the inn and the shops; the coins stay unchanged when they fall short.
    if (HeroineCoins(*heroine_) < info.price) {
        ShowMessage(u"お金が足りません");
        return;
    }
    if (kind_ == kInn) {
        // The inn takes the price at once, before the night.
        AddHeroineCoins(*heroine_, -info.price);
        if (MapBase* map = GetMap()) {
            map->AddSprite(RefObj<Sprite>(
                new FadeInOut(FadeInOut::kOut, &OnInnFadedOut, this, kFadeStep, {})));
        }
        // The inn takes no key until it has closed itself.
        menuOpen_ = true;
        return;
    }
    // A shop takes the coins only in OnBought, so a full bag costs nothing.
    HeroineAddItem(*heroine_, &OnBought, &OnBagFull, this, MakeOwnedItem(info.id));
}

void ShopWindow::OnBought(void* context) {
    auto* self = static_cast<ShopWindow*>(context);
    ItemBase* good = self->selected_.Get();
    if (!good) {
        return;
    }
    const ShopGoodInfo info = DescribeShopGood(*good);
    // The price is read again from the chosen good, the same one the menu answered for.
    AddHeroineCoins(*self->heroine_, -info.price);
    ShowMessage(info.name + u"\nを手に入れた");
    PlaySoundOnce(SETable.Get(u"cashier"));
}

// Only shows a message; the coins and the stock are left unchanged.
void ShopWindow::OnBagFull(void* /*context*/) {
    ShowMessage(u"持ち物が一杯です");
}

void ShopWindow::OnInnFadedOut(void* context, RefObj<SendValue> /*value*/) {
    // Every party member is fully healed while the screen is dark.
    for (const RefObj<Heroine>& member : PartyList) {
        if (Heroine* heroine = member.Get()) {
            HeroineFullRecovery(*heroine);
        }
    }
    PlaySoundOnce(SETable.Get(u"inn"));
    // The night: the dark picture stands still. Waited in frame-sized steps through the kit, so
    // window events keep flowing and the clock is the kit's.
    for (int32_t step = 0; step < kNightSteps; ++step) {
        // Each step waits the difference of two rounded-down shares, so the steps add up to
        // kInnNightMilliseconds exactly. At 1000 ms, kNightSteps is 30 and the waits run 33, 33,
        // 34 and so on.
        WaitMilliseconds((step + 1) * kInnNightMilliseconds / kNightSteps -
                         step * kInnNightMilliseconds / kNightSteps);
    }
    if (MapBase* map = CurrentMap.Get()) {
        // The fade in is added to the current map and carries the window along as context for
        // OnInnFadedIn.
        map->AddSprite(
            RefObj<Sprite>(new FadeInOut(FadeInOut::kIn, &OnInnFadedIn, context, kFadeStep, {})));
    }
}

void ShopWindow::OnInnFadedIn(void* context, RefObj<SendValue> /*value*/) {
    auto* self = static_cast<ShopWindow*>(context);
    // The window's texts go before the window itself, as on a cancel.
    self->RemoveTexts();
    self->CloseAndRemove();
}

void ShopWindow::DrawContents(int32_t x, int32_t y) {
    if (!itemCharacter_) {
        // Looked up again on each draw until it is found, then kept.
        itemCharacter_ = FindSpriteCharacter(u"item");
    }
    const int32_t none = PictureHandle(itemCharacter_, u"なし");
    const int32_t border = PictureHandle(itemCharacter_, u"アイテムの枠線");
    const ItemBase* first = GoodAt(0);
    int32_t width = 0, height = 0;
    // The grid pitch is twice the first good's icon size, or the empty picture's size when there
    // are no goods, matching the 2.0 drawing scale. A 16 by 16 icon gives a 32-pixel pitch.
    GetGraphSize(first ? ItemIconHandle(*first) : none, &width, &height);
    const int32_t pitchX = 2 * width, pitchY = 2 * height;

    for (int32_t cell = 0; cell < kCellCount; ++cell) {
        const int32_t cx = x + 40 + cell % kColumns * pitchX;
        const int32_t cy = y + 100 + cell / kColumns * pitchY;
        const ItemBase* good = GoodAt(cell);
        const int32_t icon = good ? ItemIconHandle(*good) : none;
        // A good whose icon is the empty picture is drawn as an empty cell, without the border.
        if (good && icon != none) {
            DrawImageRotated(cx, cy, 2.0, 0.0, border, 1, 0);
            DrawImageRotated(cx, cy, 2.0, 0.0, icon, 1, 0);
        } else {
            DrawImageRotated(cx, cy, 2.0, 0.0, none, 1, 0);
        }
    }

    // Kept for Decide, which opens the menu at this spot.
    cursorX_ = x + 40 + column_ * pitchX;
    cursorY_ = y + 100 + row_ * pitchY;
    const DXLImgIDTable* cursor =
        AnimationPicture(GetCharacter(), kCursor, static_cast<size_t>(cursorFrame_));
    DrawImageRotated(cursorX_, cursorY_, 2.0, 0.0, cursor ? cursor->handle : -1, 1, 0);

    std::u16string description;
    if (const ItemBase* good = GoodAt(kColumns * row_ + column_)) {
        const ShopGoodInfo info = DescribeShopGood(*good);
        // The price line is cut to 19 units, its line feed included.
        std::u16string price = FormatWide(u"価格：%d\n", info.price);
        TruncateUnits(price, 19);
        // The table's written "\n" pairs become line feeds before the text is broken into
        // 18-character lines.
        description =
            u"[" + info.name + u"]\n" + price +
            InsertLineBreaks(ReplaceAll(info.description, u"\\n", u"\n"), kDescriptionLine);
    }
    if (MessageDrawer* drawer = GetDrawer()) {
        // Both texts are placed again on every draw, so they follow the window as it moves.
        drawer->SetPosition(descriptionId_, x + 20, y + 292, kTextZ);
        drawer->SetText(descriptionId_, description);
        drawer->SetPosition(nameId_, x + 20, y + 20, kTextZ);
        drawer->SetText(nameId_, shopName_);
    }
}

std::list<RefObj<ItemBase>> ReadShopStock(const std::u16string& shopName) {
    std::list<RefObj<ItemBase>> stock;
    std::vector<ParamMap> rows;
    // Only rows whose shop_name matches are taken, in the table's order.
    SelectTableRows(kStockTable, u"#item", {{u"shop_name", shopName}}, rows, false);
    for (ParamMap& row : rows) {
        const std::u16string id = GetParamOrDefault(row, u"item_name", u"").GetString();
        // A misspelt good is left off the shelf rather than ending the game.
        if (!ItemIdExists(id)) {
            LogError(u"ReadShopStock  %s: no item \"%s\" in the item table", shopName.c_str(),
                     id.c_str());
            continue;
        }
        // Each good is a new item made from its id.
        stock.push_back(MakeOwnedItem(id));
    }
    return stock;
}

ShopWindow* OpenShopWindow(const std::u16string& shopName, Heroine* heroine, int32_t kind) {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        LogError(u"OpenShopWindow  no map for the shop %s", shopName.c_str());
        // Without a map no window is made and the caller gets null.
        return nullptr;
    }
    auto* window = new ShopWindow(kind, heroine, ReadShopStock(shopName), shopName);
    // The title comes from the kind, and falls back to entry 0 for a kind outside the table.
    window->SetTitle(KindOf(kind).title);
    map->AddSprite(RefObj<Sprite>(window));
    return window;
}

ShopWindow* OpenGeneralStore(Heroine* heroine) {
    // Each shortcut opens a fixed shop name with its kind.
    return OpenShopWindow(u"雑貨屋", heroine, ShopWindow::kGeneralStore);
}

ShopWindow* OpenFoodStore(Heroine* heroine) {
    return OpenShopWindow(u"食料品店", heroine, ShopWindow::kFoodStore);
}

ShopWindow* OpenInn(Heroine* heroine) {
    return OpenShopWindow(u"宿屋", heroine, ShopWindow::kInn);
}
