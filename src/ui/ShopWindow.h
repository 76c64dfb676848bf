// The window of the town's shops and the inn: the shop's name, up to 32 goods in a grid, the
// name, price and description of the good under the cursor, and on decide a small menu that buys
// the good (or, at the inn, takes the night). The goods come from the table "ショップ品揃え".
#pragma once

#include "base/RefObj.h"
#include "framework/SendValue.h"
#include "ui/CommandWindow.h"
#include "ui/GeneralWindow.h"
#include "ui/MenuCursor.h"

#include <cstdint>
#include <list>
#include <string>

class Heroine;
class ItemBase;
class SpriteCharacter;

class ShopWindow : public GeneralWindow, public CommandWindow::CommandReceiver {
public:
    enum Kind : int32_t { kWeaponShop = 0, kGeneralStore = 1, kFoodStore = 2, kInn = 3 };
    enum Command : int32_t { kBuyCommand = 1, kLeaveCommand = 2 };
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kCellCount = 32;
    // The night at the inn: the screen stays dark this long.
    static constexpr int32_t kInnNightMilliseconds = 3000;

    // On the current map with the scene's drawer; pauses a scenario map until it closes. The
    // opener adds it to the map.
    ShopWindow(int32_t kind, Heroine* heroine, std::list<RefObj<ItemBase>> stock,
               std::u16string shopName);
    ~ShopWindow() override;

    void Update() override;
    void DrawContents(int32_t x, int32_t y) override;
    void GetFramePictureName(std::u16string& name) override;
    void OnOpened() override;
    void OnClosed() override;
    // The buy menu's answer.
    void OnCommandSelected(bool cancelled, int32_t id) override;

    // The text in the scene's shared message window, opened again.
    static void ShowMessage(const std::u16string& text);
    // Whether the heroine owns an item of exactly the good's id.
    bool OwnsSameItem(const ItemBase& good) const;

    int32_t GetKind() const { return kind_; }
    int32_t GetColumn() const { return column_; }
    int32_t GetRow() const { return row_; }
    bool IsMenuOpen() const { return menuOpen_; }
    const std::list<RefObj<ItemBase>>& GetStock() const { return stock_; }
    const std::u16string& GetShopName() const { return shopName_; }
    RefObjId GetNameId() const { return nameId_; }
    RefObjId GetDescriptionId() const { return descriptionId_; }

private:
    void Decide();
    void RemoveTexts();
    // The good in the slot, null for an empty one.
    ItemBase* GoodAt(int32_t index) const;
    static void OnBought(void* context);
    static void OnBagFull(void* context);
    static void OnInnFadedOut(void* context, RefObj<SendValue> value);
    static void OnInnFadedIn(void* context, RefObj<SendValue> value);

    Heroine* heroine_;
    int32_t column_ = 0;
    int32_t row_ = 0;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    bool decideLatch_ = true;
    MenuCursor cursorMover_;
    bool menuOpen_ = false;
    int32_t cursorFrame_ = 0;
    RefObjId descriptionId_;
    RefObjId nameId_;
    std::u16string shopName_;
    int32_t selectedIndex_ = 0;
    RefObj<ItemBase> selected_;
    std::list<RefObj<ItemBase>> stock_;
    SpriteCharacter* itemCharacter_ = nullptr;
    int32_t kind_;
};

// The goods of the shop: a new owned item for each "#item" row of "ショップ品揃え" whose
// "shop_name" is the name, in table order.
std::list<RefObj<ItemBase>> ReadShopStock(const std::u16string& shopName);
// The shop's window with its goods, titled "INN" for the inn and "SHOP" otherwise, added to the
// current map; null (logged) without a map.
ShopWindow* OpenShopWindow(const std::u16string& shopName, Heroine* heroine, int32_t kind);
ShopWindow* OpenGeneralStore(Heroine* heroine);
ShopWindow* OpenFoodStore(Heroine* heroine);
ShopWindow* OpenInn(Heroine* heroine);
