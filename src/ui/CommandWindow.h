// The game's vertical menu: labelled commands one under another, a cursor moved with up and
// down, and on decide or cancel the menu closes itself and tells its receiver the choice.
#pragma once

#include "ui/GeneralWindow.h"
#include "ui/MenuCursor.h"

#include <cstdint>
#include <string>
#include <vector>

struct CommandItem {
    CommandItem(int32_t id, std::u16string label) : id(id), label(std::move(label)) {}

    int32_t id;
    std::u16string label;
};

class CommandWindow : public GeneralWindow {
public:
    class CommandReceiver {
    public:
        virtual ~CommandReceiver() = default;
        // Runs when the menu has closed, with the id of the item under the cursor (-1 for a
        // menu without items).
        virtual void OnCommandSelected(bool cancelled, int32_t id) = 0;
    };

    // On the current map with the scene's drawer; the creator adds it to the map. A menu
    // without items is logged and can only be cancelled.
    CommandWindow(CommandReceiver* receiver, const std::vector<CommandItem>& items,
                  bool cancellable, bool useKeyConfig, double x, double y, double z);
    ~CommandWindow() override;

    void Update() override;
    void DrawContents(int32_t x, int32_t y) override;
    void GetFramePictureName(std::u16string& name) override;
    void OnClosed() override;

    // Closes the menu without an answer: its receiver is going away.
    void Dismiss();
    // Nobody hears the answer any more; the menu stays until it is closed.
    void DetachReceiver() { receiver_ = nullptr; }

    // The large frame; set before the first update.
    void SetLarge(bool large) { large_ = large; }
    int32_t GetCursor() const { return cursor_; }
    bool IsCancelled() const { return cancelled_; }
    RefObjId GetListId() const { return listId_; }

    static std::u16string BuildListText(const std::vector<CommandItem>& items);

private:
    CommandReceiver* receiver_;
    std::vector<CommandItem> items_;
    std::u16string listText_;
    int32_t cursor_ = 0;
    RefObjId listId_;
    bool decideLatch_ = true;
    MenuCursor cursorMover_;
    bool cancelled_ = false;
    int32_t cursorFrame_ = 0;
    bool cancellable_;
    bool large_ = false;
    bool useKeyConfig_;
};
