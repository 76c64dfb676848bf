// The player heroine's inventory: the owned items as icons in a grid of 8 columns and 7 visible
// rows (scrolling when her bag holds more), the equipped weapon and protector marked, the name and
// description of the item under the cursor, and on decide a menu of the commands the item allows.
// The chosen command is carried out here (equip, heal, drop), then the item's own behaviour runs.
// While it is open the scenario map updates only windows.
#pragma once

#include "base/RefObj.h"
#include "framework/HeroineServices.h"
#include "ui/CommandWindow.h"
#include "ui/GeneralWindow.h"
#include "ui/MenuCursor.h"

#include <cstdint>
#include <string>
#include <vector>

class Heroine;
class ItemBase;
class SpriteCharacter;

class ItemWindow : public GeneralWindow, public CommandWindow::CommandReceiver {
public:
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kRows = 7;
    static constexpr int32_t kVisibleCells = kColumns * kRows;

    // ItemWindowCommandDefClass values.
    enum Command : int32_t {
        kEquip = 1,
        kUse = 2,
        kEat = 4,
        kDrink = 8,
        kDrop = 16,
        kSave = 32,
        kLoad = 64,
    };

    // On the current map with the scene's drawer; pauses a scenario map until it closes. The
    // opener adds it to the map.
    explicit ItemWindow(Heroine* heroine);
    ~ItemWindow() override;

    void Update() override;
    void DrawContents(int32_t x, int32_t y) override;
    void GetFramePictureName(std::u16string& name) override;
    void OnClosed() override;
    // The description goes at once, then the window closes and leaves the map.
    void CloseAndRemove() override;
    // The menu's answer: ExecuteItemCommand.
    void OnCommandSelected(bool cancelled, int32_t command) override;

    // The menu entries of the command bits, in ItemWindowCommandDefClass order.
    virtual void OpenCommandMenu(int32_t bits, std::vector<CommandItem>& items);

    int32_t GetColumn() const { return column_; }
    int32_t GetRow() const { return row_; }
    int32_t GetScroll() const { return scroll_; }
    int32_t GetCapacity() const { return capacity_; }
    bool IsMenuOpen() const { return menuOpen_; }
    ItemBase* GetSelectedItem() const { return selected_.Get(); }
    RefObjId GetListId() const { return listId_; }
    // The owned item in the slot (column + row x 8 from the top of the bag), or null.
    ItemBase* ItemAt(int32_t slot) const;
    int32_t CursorSlot() const { return column_ + (scroll_ + row_) * kColumns; }

protected:
    Heroine* GetHeroine() const { return heroine_; }
    void SetMenuOpen(bool open) { menuOpen_ = open; }
    void ExecuteItemCommand(bool cancelled, int32_t command);

private:
    void MoveCursor(int32_t input);
    void Decide();
    void Heal(const ItemWindowFacts& facts);
    void Drop(const ItemWindowFacts& facts);
    void DrawText(int32_t x, int32_t y);

    Heroine* heroine_;
    int32_t column_ = 0;
    int32_t row_ = 0;
    int32_t cursorX_ = 0, cursorY_ = 0;
    bool decideLatch_ = true;
    MenuCursor cursorMover_;
    bool menuOpen_ = false;
    int32_t cursorFrame_ = 0;
    RefObjId listId_;
    // Held, not only pointed at: a used or dropped item must outlive its command.
    RefObj<ItemBase> selected_;
    SpriteCharacter* itemCharacter_ = nullptr;
    bool itemCharacterLooked_ = false;
    ItemAfterCloseAction afterClose_ = nullptr;
    int32_t scroll_ = 0;
    int32_t capacity_ = 0;
};

// The heroine's item key: a new item window for her, added to the current map. Null (and
// logged) when the scene has no map.
ItemWindow* OpenItemWindow(Heroine* heroine);
