// The window of the ten save slots: in save mode it writes the running game into the chosen
// slot, in load mode it reads the slot back and changes to the saved scene with the saved party.
// A confirmation menu stands between the choice and the deed; a damaged slot is shown as such
// and cannot be loaded, nor can a slot saved at the ending, which the window tells in load mode.
#pragma once

#include "framework/SaveFile.h"
#include "ui/CommandWindow.h"
#include "ui/GeneralWindow.h"
#include "ui/MenuCursor.h"

#include <array>
#include <cstdint>
#include <string>

class SaveLoadWindow : public GeneralWindow, public CommandWindow::CommandReceiver {
public:
    enum Mode : int32_t { kSave = 0, kLoad = 1 };
    enum Command : int32_t { kSaveCommand = 1, kLoadCommand = 2, kCancelCommand = 9 };
    using CloseCallback = void (*)(bool saved, SaveLoadWindow* window, void* context);

    // On the current map with the scene's drawer; reads all ten slots and, on a scenario map,
    // lets only windows update until it closes. The opener adds it to the map.
    SaveLoadWindow(int32_t mode, bool useKeyConfig);
    ~SaveLoadWindow() override;

    void Update() override;
    void DrawContents(int32_t x, int32_t y) override;
    void GetFramePictureName(std::u16string& name) override;
    void OnOpened() override;
    void OnClosed() override;
    // The confirmation menu's answer.
    void OnCommandSelected(bool cancelled, int32_t id) override;

    // Called once when the window has closed.
    void SetCloseCallback(CloseCallback callback, void* context) {
        closeCallback_ = callback;
        closeContext_ = context;
    }

    // The confirmation menu stands left of the list, its first line level with the chosen slot's
    // line, so the slot being confirmed stays in view.
    static constexpr int32_t kConfirmationOffsetX = -136;
    static double ConfirmationY(double windowY, int32_t cursor) {
        return windowY + 35 + 24 * cursor;
    }

    // The ten lines "データ01 [date]" to "データ10 [date]": the last write of the slot's file,
    // a placeholder for an empty slot, a mark for a damaged one.
    static std::u16string MakeSaveSlotList(const std::array<SaveSlotRecord, kSaveSlotCount>& slots);

    // Puts the slot's flags and deepest floor into the game and starts the change to its scene
    // with its party, as loading it does; false (logged) for a save the ending wrote.
    static bool LoadSlotIntoGame(const SaveSlotRecord& slot);
    // Whether the slot was saved at the ending, after the adventure: it cannot be loaded, and
    // the load window says so in its place of the slot's summary.
    static bool IsEndingSave(const SaveSlotRecord& slot);

    int32_t GetMode() const { return mode_; }
    int32_t GetCursor() const { return cursor_; }
    bool IsInputEnabled() const { return inputEnabled_; }
    bool IsSaved() const { return saved_; }
    const SaveSlotRecord& GetSlot(int32_t slot) const { return slots_[static_cast<size_t>(slot)]; }
    RefObjId GetListId() const { return listId_; }
    RefObjId GetDetailId() const { return detailId_; }

private:
    bool IsDecideDown() const;
    bool IsCancelDown() const;
    void OpenConfirmation();
    void CloseWindow();
    void SaveSelected();
    void LoadSelected();

    int32_t mode_;
    bool useKeyConfig_;
    int32_t cursor_ = 0;
    bool inputEnabled_ = true;
    bool saved_ = false;
    bool decideLatch_ = true;
    MenuCursor cursorMover_;
    int32_t cursorFrame_ = 0;
    RefObjId listId_;
    RefObjId detailId_;
    std::array<SaveSlotRecord, kSaveSlotCount> slots_;
    CloseCallback closeCallback_ = nullptr;
    void* closeContext_ = nullptr;
};
