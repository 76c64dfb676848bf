/*
 * Runs the save/load window over the ten slots. The constructor reads every slot and registers two
 * hidden texts with the drawer: the slot list and the detail of the slot under the cursor.
 * OnOpened shows them. Each frame Update moves the cursor, and a fresh decide opens a confirmation
 * menu that turns the window's own input off. The menu answers through OnCommandSelected, which
 * saves, loads or gives input back. Closing removes the window and its texts, and OnClosed pops
 * the map mode pushed by the constructor and tells the close callback whether a save was written.
 */
#include "ui/SaveLoadWindow.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/AnimationUses.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/MapModes.h"
#include "framework/MessageWindowServices.h"
#include "framework/SceneChange.h"
#include "kit/kit.h"
#include "ui/MessageDrawer.h"

namespace {

const AnimationUses kAnimations(u"info", {u"アイテムウィンドウ", u"コマンドウィンドウ_カーソル"});

constexpr const char16_t* kCursor = u"コマンドウィンドウ_カーソル";
constexpr const char16_t* kNoDate = u"----/--/-- --:--:--";
constexpr const char16_t* kDamagedDate = u"破損データ";
constexpr const char16_t* kDamagedDetail = u"このデータは壊れています。";
constexpr const char16_t* kSaveFailed = u"セーブに失敗しました。";
// A save made at the ending's save prompt is refused, as the scene of that name would end the
// game again; the load window says so on its slot.
constexpr const char16_t* kEndingSaveCheck = u"EventEndingSaveCheck";
constexpr const char16_t* kEndingDetail = u"冒険を終えたデータです。\nロードできません。";

// The sprite group of both texts and the map mode pushed for the window's lifetime.
constexpr int32_t kInfoGroup = 16;
constexpr int32_t kFontSize = 16;
constexpr int32_t kThickness = 6;
// Subtracted from the window's z for its texts and its confirmation menu, so all three share one
// depth just off the window's.
constexpr double kTextDepth = 0.0001;

// The last write of the file as "YYYY/MM/DD hh:mm"; false when its times cannot be read.
bool GetSaveFileTimeText(const std::u16string& fileName, std::u16string& created,
                         std::u16string& accessed, std::u16string& written) {
    FileDateTime creation, lastAccess, lastWrite;
    // All three outputs are left untouched when the times cannot be read.
    if (!GetFileTimes(fileName, creation, lastAccess, lastWrite)) {
        return false;
    }
    auto text = [](const FileDateTime& t) {
        // Each field is zero-padded, so month 3 and minute 5 come out as "03" and "05".
        return FormatWide(u"%04d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    };
    created = text(creation);
    accessed = text(lastAccess);
    written = text(lastWrite);
    return true;
}

} // namespace

SaveLoadWindow::SaveLoadWindow(int32_t mode, bool useKeyConfig)
    : GeneralWindow(CurrentMap.Get(), GetMessageDrawer(), 400, 10, -0.1, u"DATA"), mode_(mode),
      useKeyConfig_(useKeyConfig) {
    UseInfoCharacter();
    for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
        // Every slot is read up front, so the list, the detail and the load check all work from
        // these records and not from the files.
        loadData(slot, slots_[static_cast<size_t>(slot)]);
    }
    // Without a drawer no texts are added and the window shows only its frame and cursor.
    if (MessageDrawer* drawer = GetDrawer()) {
        const double z = GetZ() - kTextDepth;
        drawer->AddText(listId_, MakeSaveSlotList(slots_), this, kInfoGroup, GetMap(), kFontSize,
                        255, 255, 255, kThickness, GetX(), GetY(), z);
        drawer->AddText(detailId_, u"", this, kInfoGroup, GetMap(), kFontSize, 255, 255, 255,
                        kThickness, GetX(), GetY(), z);
        // Hidden until OnOpened, so nothing is drawn while the window is still opening.
        drawer->SetShown(listId_, false);
        drawer->SetShown(detailId_, false);
    }
    PushMapMode(kInfoGroup);
}

SaveLoadWindow::~SaveLoadWindow() {
    // Texts are removed here only when RefObjCleaner::IsBegun reports true; on the normal path
    // CloseWindow has already removed them.
    if (RefObjCleaner::IsBegun()) {
        if (MessageDrawer* drawer = GetMessageDrawer()) {
            drawer->RemoveText(listId_);
            drawer->RemoveText(detailId_);
        }
    }
}

std::u16string
SaveLoadWindow::MakeSaveSlotList(const std::array<SaveSlotRecord, kSaveSlotCount>& slots) {
    std::u16string list;
    for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
        std::u16string date = kNoDate;
        const std::u16string name = MakeSaveFileName(slot);
        std::u16string created, accessed, written;
        // A damaged slot shows its mark even though its file exists.
        if (slots[static_cast<size_t>(slot)].damaged) {
            date = kDamagedDate;
        } else if (FileExists(name)) {
            // A file whose times cannot be read shows no date at all.
            date = GetSaveFileTimeText(name, created, accessed, written) ? written : u"";
        }
        // Slots are numbered from 1, so slot 0 reads "データ01". Each line is cut to 127 units before
        // its line feed.
        std::u16string line = FormatWide(u"データ%02d [%s]", slot + 1, date.c_str());
        TruncateUnits(line, 127);
        list += line + u"\n";
    }
    return list;
}

void SaveLoadWindow::GetFramePictureName(std::u16string& name) {
    name = u"アイテムウィンドウ";
}

bool SaveLoadWindow::IsDecideDown() const {
    // The configured first and second buttons are used when useKeyConfig_ is set, otherwise the
    // raw decide and cancel bits of the menu input.
    return useKeyConfig_ ? CommonUse::IsFirstButtonDown()
                         : (MenuInputWord & MenuInput::kDecide) != 0;
}

bool SaveLoadWindow::IsCancelDown() const {
    return useKeyConfig_ ? CommonUse::IsSecondButtonDown()
                         : (MenuInputWord & MenuInput::kCancel) != 0;
}

void SaveLoadWindow::Update() {
    GeneralWindow::Update();
    // Off while the confirmation menu is up and after a cancel, so the window ignores keys until
    // OnCommandSelected gives input back.
    if (!inputEnabled_) {
        return;
    }
    // Keeps the cursor in 0 to kSaveSlotCount - 1.
    cursorMover_.Step(MenuInputWord, cursor_, kSaveSlotCount - 1);

    const bool decide = IsDecideDown();
    const bool cancel = IsCancelDown();
    if (decide) {
        const SaveSlotRecord& slot = slots_[static_cast<size_t>(cursor_)];
        // An empty or damaged slot has nothing to load.
        if (!decideLatch_ && (mode_ == kSave || !slot.characterRecords.empty())) {
            OpenConfirmation();
        }
    } else if (cancel && !decideLatch_) {
        inputEnabled_ = false;
        CloseWindow();
    }
    // Holds whether either key was down this frame, so a held key acts only once. While decide is
    // held, cancel is ignored.
    decideLatch_ = decide || cancel;

    ++cursorFrame_;
    // Loops the cursor animation.
    if (IsAnimationEnd(kCursor, static_cast<uint32_t>(cursorFrame_))) {
        cursorFrame_ = 0;
    }
}

void SaveLoadWindow::OpenConfirmation() {
    // Stays off until the menu answers through OnCommandSelected.
    inputEnabled_ = false;
    std::vector<CommandItem> items;
    if (mode_ == kSave) {
        items.emplace_back(kSaveCommand, u"セーブ");
    } else {
        items.emplace_back(kLoadCommand, u"ロード");
    }
    items.emplace_back(kCancelCommand, u"キャンセル");
    // The menu answers this window. It stands left of the list, level with the cursor line: y + 35
    // + 24 * cursor against the cursor picture's y + 48 + 24 * cursor.
    auto* menu = new CommandWindow(this, items, true, useKeyConfig_, GetX() + kConfirmationOffsetX,
                                   ConfirmationY(GetY(), cursor_), GetZ() - kTextDepth);
    if (MapBase* map = GetMap()) {
        map->AddSprite(RefObj<Sprite>(menu));
    } else {
        delete menu;
    }
    PlaySoundOnce(SETable.Get(u"click"));
}

void SaveLoadWindow::DrawContents(int32_t x, int32_t y) {
    const SaveSlotRecord& slot = slots_[static_cast<size_t>(cursor_)];
    if (MessageDrawer* drawer = GetDrawer()) {
        const double z = GetZ() - kTextDepth;
        drawer->SetPosition(listId_, x + 40, y + 40, z);
        // The ending notice applies only in load mode. The save window still shows such a slot's
        // summary, since overwriting it is allowed.
        const bool finished = mode_ == kLoad && IsEndingSave(slot);
        // The damaged notice comes first, then the ending notice, then the slot's own summary.
        drawer->SetText(detailId_, slot.damaged ? kDamagedDetail
                                   : finished   ? kEndingDetail
                                                : slot.summary);
        drawer->SetPosition(detailId_, x + 40, y + 300, z);
    }
    const DXLImgIDTable* cursor =
        AnimationPicture(GetCharacter(), kCursor, static_cast<size_t>(cursorFrame_));
    // The cursor picture steps 24 pixels per slot: slot 2 is drawn at y + 96.
    DrawImageRotated(x + 20, y + 48 + 24 * cursor_, 2.0, 0.0, cursor ? cursor->handle : -1, 1, 0);
}

void SaveLoadWindow::OnOpened() {
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->SetShown(listId_, true);
        drawer->SetShown(detailId_, true);
    }
}

void SaveLoadWindow::CloseWindow() {
    // The texts are removed with the window, as the drawer holds them apart from it.
    CloseAndRemove();
    if (MessageDrawer* drawer = GetDrawer()) {
        drawer->RemoveText(listId_);
        drawer->RemoveText(detailId_);
    }
}

void SaveLoadWindow::OnClosed() {
    // Pairs with the PushMapMode in the constructor.
    PopMapMode();
    if (closeCallback_) {
        closeCallback_(saved_, this, closeContext_);
    }
}

void SaveLoadWindow::OnCommandSelected(bool cancelled, int32_t id) {
    // Both a cancelled menu and the cancel item give input back, so another slot can be chosen.
    if (cancelled || id == kCancelCommand) {
        inputEnabled_ = true;
    } else if (id == kSaveCommand) {
        SaveSelected();
    } else if (id == kLoadCommand) {
        LoadSelected();
    }
}

void SaveLoadWindow::SaveSelected() {
    // The window closes whether or not the write succeeded.
    const bool written = saveData(cursor_);
    CloseWindow();
    if (!written) {
        // The slot keeps its previous save; the player is told and plays on.
        MessageWindowRequest request;
        request.text = kSaveFailed;
        OpenMessageWindow(request);
        return;
    }
    PlaySoundOnce(SETable.Get(u"decision"));
    // Set only on success, so OnClosed reports false after a failed write.
    saved_ = true;
}

void SaveLoadWindow::LoadSelected() {
    // On failure the window takes keys again and stays open. On success the scene change starts
    // and the window is not closed here.
    if (!LoadSlotIntoGame(slots_[static_cast<size_t>(cursor_)])) {
        inputEnabled_ = true;
        return;
    }
    PlaySoundOnce(SETable.Get(u"decision"));
}

bool SaveLoadWindow::IsEndingSave(const SaveSlotRecord& slot) {
    return slot.eventClassName == kEndingSaveCheck;
}

bool SaveLoadWindow::LoadSlotIntoGame(const SaveSlotRecord& slot) {
    std::vector<std::u16string> classNames;
    for (const DataHangar<unsigned char>& record : slot.characterRecords) {
        // The class names are read in the order of the records and passed alongside them to the
        // scene change.
        classNames.push_back(ReadRecordClassName(record));
    }
    // Checked before any game state changes, so a refused load leaves flags and floor untouched.
    if (IsEndingSave(slot)) {
        LogError(u"SaveLoadWindow::CommandSelectedEvent データ不正");
        return false;
    }
    // The flags and the deepest floor are put in place before the scene change begins.
    CopyFlagArray(GameFlags, slot.gameFlags);
    DeepestFloorReached = slot.deepestFloor;
    CommonUse::SceneChangeParameters parameters;
    parameters.keepPositions = true;
    parameters.showLoadingText = true;
    parameters.nextEvent = slot.eventClassName;
    CommonUse::StartSceneChange(&classNames, &slot.characterRecords, 0, parameters);
    return true;
}
