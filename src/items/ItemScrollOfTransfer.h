// The scroll of transfer: Use opens a menu of the dungeon floors reached so far, and choosing
// one starts the item event that takes the party there; the scroll is spent only then.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"
#include "ui/CommandWindow.h"

#include <cstdint>
#include <string>
#include <vector>

class ItemScrollOfTransfer : public ItemExtensionProc,
                             public InstanceGenerator,
                             public CommandWindow::CommandReceiver {
public:
    static constexpr int32_t kUse = 2;
    // Floors 1 to 10 have destinations; the menu lists no deeper floor.
    static constexpr int32_t kLastFloor = 10;
    static constexpr int32_t kStayId = -1;
    static constexpr const char16_t* kStayLabel = u"移動しない";
    static constexpr const char16_t* kQuestion = u"どのフロアに移動しますか？";

    ~ItemScrollOfTransfer() override;

    // Closes the item window; the menu opens once it has closed.
    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;
    // The menu closed: a floor chosen starts the transfer and spends the scroll.
    void OnCommandSelected(bool cancelled, int32_t id) override;

    // Pushes the Info map mode and adds the floor menu and its caption to the current map.
    void OpenFloorMenu();

    // Every floor from 1 to the deepest reached (at most 10) but the one she is on, or the one
    // entry "移動しない" when there is none.
    static std::vector<CommandItem> FloorEntries(int32_t floor, int32_t deepest);
    // The scene of the floor, empty for a floor outside 1 to 10.
    static std::u16string Destination(int32_t floor);

    // The caption of the open menu, or null.
    Sprite* GetTitleWindow() const;

private:
    RefObj<Sprite> titleWindow_;
};
