/*
 * Runs the key configuration screen. The constructor turns kRows into rows_, each row pointing at
 * a keyboard code in KeyConfigKeys or a joypad mask in KeyConfigPadMasks. Start shows the help
 * text, the labels and the current keys, and lays out one chart of key caps for the keyboard and
 * one for the joypad. Each update moves a cursor between selectable rows, with a repeat while a
 * direction is held. Deciding on a key row opens a chart pointer that reports the new key to
 * OnCapture; Reset restores the defaults; Back or cancel writes the config file and fades out
 * through QueueOptionAfterFade. While capturing_ is set, this screen reads no input.
 */
#include "scenes/EventKeyConfig.h"

#include "base/WideFormat.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "scenes/EventOption.h"
#include "scenes/MenuSceneInit.h"
#include "ui/MenuCursor.h"
#include "ui/MessageDrawer.h"

#include <algorithm>
#include <array>

namespace {

struct RowDefinition {
    const char16_t* label;
    int32_t type;
    bool selectable;
    // 0 to 3 the keyboard codes, 4 to 7 the joypad masks of the actions; -1 none.
    int32_t slot;
};

// rows_ is built from this table in the same order, and NextSelectableRow reads kRows by the same
// index that selects from rows_, so the two must keep the same length and order.
constexpr std::array<RowDefinition, EventKeyConfig::kRowCount> kRows = {{
    {u"<キーボード>", EventKeyConfig::kKeyboard, false, -1},
    {u"攻撃/決定：", EventKeyConfig::kKeyboard, true, 0},
    {u"ジャンプ/キャンセル：", EventKeyConfig::kKeyboard, true, 1},
    {u"アイテム表示：", EventKeyConfig::kKeyboard, true, 2},
    {u"「？」確認：", EventKeyConfig::kKeyboard, true, 3},
    {u"", EventKeyConfig::kBlank, false, -1},
    {u"<ジョイパッド>", EventKeyConfig::kJoypad, false, -1},
    {u"攻撃/決定：", EventKeyConfig::kJoypad, true, 4},
    {u"ジャンプ/キャンセル：", EventKeyConfig::kJoypad, true, 5},
    {u"アイテム表示：", EventKeyConfig::kJoypad, true, 6},
    {u"「？」確認：", EventKeyConfig::kJoypad, true, 7},
    {u"", EventKeyConfig::kBlank, false, -1},
    {u"リセット", EventKeyConfig::kReset, true, -1},
    {u"", EventKeyConfig::kBlank, false, -1},
    {u"BACK", EventKeyConfig::kBack, true, -1},
}};

struct KeyNameEntry {
    int32_t code;
    const char16_t* name;
};

// In chart order: the three keyboard lines one after the other.
constexpr std::array<KeyNameEntry, 27> kKeyboardNames = {{
    {0x10, u"Qキー"}, {0x11, u"Wキー"},        {0x12, u"Eキー"}, {0x13, u"Rキー"}, {0x14, u"Tキー"},
    {0x15, u"Yキー"}, {0x16, u"Uキー"},        {0x17, u"Iキー"}, {0x18, u"Oキー"}, {0x19, u"Pキー"},
    {0x1E, u"Aキー"}, {0x1F, u"Sキー"},        {0x20, u"Dキー"}, {0x21, u"Fキー"}, {0x22, u"Gキー"},
    {0x23, u"Hキー"}, {0x24, u"Jキー"},        {0x25, u"Kキー"}, {0x26, u"Lキー"}, {0x2C, u"Zキー"},
    {0x2D, u"Xキー"}, {0x2E, u"Cキー"},        {0x2F, u"Vキー"}, {0x30, u"Bキー"}, {0x31, u"Nキー"},
    {0x32, u"Mキー"}, {0x39, u"スペースキー"},
}};

constexpr int32_t kJoypadButtons = 16;
constexpr int32_t kFirstButtonMask = 0x10;

// The codes are kept in the same order as kKeyboardNames, so the chart's subspans line up with the
// names.
constexpr std::array<int32_t, kKeyboardNames.size()> KeyboardCodes() {
    std::array<int32_t, kKeyboardNames.size()> codes{};
    for (size_t i = 0; i < codes.size(); ++i) {
        codes[i] = kKeyboardNames[i].code;
    }
    return codes;
}

// Button n + 1 gets kFirstButtonMask shifted left by n, so button 1 is 0x10 and button 3 is 0x40.
constexpr std::array<int32_t, kJoypadButtons> JoypadCodes() {
    std::array<int32_t, kJoypadButtons> codes{};
    for (int32_t n = 0; n < kJoypadButtons; ++n) {
        codes[static_cast<size_t>(n)] = kFirstButtonMask << n;
    }
    return codes;
}

constexpr std::array<int32_t, kKeyboardNames.size()> kKeyboardCodes = KeyboardCodes();
constexpr std::array<int32_t, kJoypadButtons> kJoypadCodes = JoypadCodes();

// The 27 keyboard codes split 10, 9 and 8 over the three lines; the subspans must end within
// kKeyboardNames.
const std::array<EventKeyConfig::ChartLine, 3> kKeyboardChart = {{
    {u"キーボード1", std::span(kKeyboardCodes).subspan(0, 10)},
    {u"キーボード2", std::span(kKeyboardCodes).subspan(10, 9)},
    {u"キーボード3", std::span(kKeyboardCodes).subspan(19, 8)},
}};
// The sixteen buttons are split into two lines of eight.
const std::array<EventKeyConfig::ChartLine, 2> kJoypadChart = {{
    {u"ジョイパッド1", std::span(kJoypadCodes).subspan(0, 8)},
    {u"ジョイパッド2", std::span(kJoypadCodes).subspan(8, 8)},
}};

constexpr double kChartTop = 140.0;
constexpr double kKeyboardChartLeft = -280.0;
constexpr double kJoypadChartLeft = 60.0;
// The caps' pictures at twice their size.
constexpr double kChipPitch = 32.0;
constexpr int32_t kRepeatDelay = 10;
constexpr int32_t kFadeStep = 10;

constexpr char16_t kHelpText[] = u"　- キーコンフィグ -"
                                 u"\nゲーム中の操作方法を変更できます。"
                                 u"\nこの画面、タイトル画面、回想画面では、"
                                 u"\n決定：Zキー(ジョイパッドでは1ボタン)、"
                                 u"\nキャンセル：Xキー(ジョイパッドでは2"
                                 u"\nボタン)固定です。";

// The fade-in's end callback does nothing and only lets its value go.
void ReleaseOnly(void* /*context*/, RefObj<SendValue> /*value*/) {}

// Slots 0 to 3 point into KeyConfigKeys, and slots 4 to 7 into KeyConfigPadMasks at slot - 4. A
// negative slot gives null, which marks a row with no key.
int32_t* SlotTarget(int32_t slot) {
    if (slot < 0) {
        return nullptr;
    }
    return slot < 4 ? &KeyConfigKeys[slot] : &KeyConfigPadMasks[slot - 4];
}

// A row without a target asks for code -1, which has no name, so its value text is empty.
std::u16string ValueText(const EventKeyConfig::Row& row) {
    return EventKeyConfig::KeyName(row.target ? *row.target : -1, row.type);
}

} // namespace

EventKeyConfig::EventKeyConfig() {
    BuildRows();
}

// Rows hold pointers into the global key tables, so ValueText shows the current settings whenever
// it is read.
void EventKeyConfig::BuildRows() {
    rows_.clear();
    for (const RowDefinition& row : kRows) {
        rows_.push_back({row.label, row.type, row.selectable, SlotTarget(row.slot)});
    }
}

// Keyboard codes are looked up in kKeyboardNames. A joypad mask matching button n + 1 is named ボタン
// and the button number, so 0x20 gives ボタン2. Any other code or type gives an empty name.
std::u16string EventKeyConfig::KeyName(int32_t code, int32_t type) {
    if (type == kKeyboard) {
        for (const KeyNameEntry& entry : kKeyboardNames) {
            if (entry.code == code) {
                return entry.name;
            }
        }
    } else if (type == kJoypad) {
        for (int32_t n = 0; n < kJoypadButtons; ++n) {
            if (kJoypadCodes[static_cast<size_t>(n)] == code) {
                return FormatWide(u"ボタン%d", static_cast<int>(n + 1));
            }
        }
    }
    return u"";
}

// A code is choosable exactly when KeyName has a name for it in that device's list.
bool EventKeyConfig::IsChoosable(int32_t code, bool joypad) {
    return !KeyName(code, joypad ? kJoypad : kKeyboard).empty();
}

// At an end in the direction of travel it stays put; otherwise it steps past unselectable rows.
// For example, going down from row 4 passes the blank row 5 and the heading row 6 and lands on row
// 7.
int32_t EventKeyConfig::NextSelectableRow(int32_t selected, int32_t direction) {
    if ((direction < 0 && selected <= kFirstRow) || (direction > 0 && selected >= kLastRow)) {
        return selected;
    }
    int32_t i = selected + direction;
    // The scan stops at row 0 or at kLastRow whatever that row's selectable flag is.
    while (0 < i && i < kLastRow && !kRows[static_cast<size_t>(i)].selectable) {
        i += direction;
    }
    return i;
}

std::span<const EventKeyConfig::ChartLine> EventKeyConfig::KeyboardChart() {
    return kKeyboardChart;
}

std::span<const EventKeyConfig::ChartLine> EventKeyConfig::JoypadChart() {
    return kJoypadChart;
}

void EventKeyConfig::Init() {
    MenuSceneInit();
}

// CurrentScene is set first because OnCapture finds this scene through it.
void EventKeyConfig::Start() {
    CurrentScene = this;
    MapBase* map = GetRootMap();
    if (!map) {
        return;
    }
    cursor_ = new Cursor;
    map->AddSprite(RefObj<Sprite>(cursor_));
    MessageDrawer* drawer = GetMessageDrawer();
    if (drawer) {
        RefObjId helpId;
        drawer->AddText(helpId, kHelpText, cursor_, 16, map, 14, 200, 200, 255, 6, 460.0, 40.0,
                        -0.01);
    }
    // Each row gets one label id and one value id; ResetKeys and OnCapture later rewrite the value
    // texts through these ids.
    labelTextIds_.assign(rows_.size(), RefObjId{});
    valueTextIds_.assign(rows_.size(), RefObjId{});
    for (size_t i = 0; i < rows_.size() && drawer; ++i) {
        // Rows are 20 apart starting at y 60, so row 7 sits at y 200.
        const double y = 60.0 + 20.0 * static_cast<double>(i);
        drawer->AddText(labelTextIds_[i], rows_[i].label, cursor_, 16, map, 20, 255, 255, 255, 6,
                        80.0, y, -0.01);
        drawer->AddText(valueTextIds_[i], ValueText(rows_[i]), cursor_, 16, map, 20, 255, 255, 255,
                        6, 320.0, y, -0.01);
    }
    // The chart areas filled here are the bounds that OpenChart hands to the chart pointer.
    BuildChart(kKeyboardChart, kKeyboardChartLeft, keyboardArea_);
    BuildChart(kJoypadChart, kJoypadChartLeft, joypadArea_);
    map->AddSprite(
        RefObj<Sprite>(new FadeInOut(FadeInOut::kIn, &ReleaseOnly, nullptr, kFadeStep, {})));
}

// Caps sit kChipPitch apart from startX, one line per ChartLine going down from kChartTop. area
// grows to cover every cap position, not the full pictures. With all pictures present the keyboard
// area is left -280, top 140, right -280 + 9 × 32 = 8, bottom 140 + 2 × 32 = 204.
void EventKeyConfig::BuildChart(std::span<const ChartLine> lines, double startX, WorldRect& area) {
    MapBase* map = GetRootMap();
    SpriteCharacter* character = FindSpriteCharacter(u"key_conf");
    bool first = true;
    double y = kChartTop;
    for (const ChartLine& line : lines) {
        // A cap for each picture that has a code: extra pictures get none.
        const size_t frames = character ? character->GetAnimation(line.animation).FrameCount() : 0;
        const size_t count = std::min(frames, line.codes.size());
        double x = startX;
        for (size_t k = 0; k < count; ++k) {
            auto* chip = new KeyChip(line.animation, static_cast<int32_t>(k), line.codes[k]);
            chip->SetX(x);
            chip->SetY(y);
            map->AddSprite(RefObj<Sprite>(chip));
            const auto cx = static_cast<int32_t>(x), cy = static_cast<int32_t>(y);
            if (first) {
                // The first cap seeds the rectangle, so min and max start from a real position
                // rather than from zero.
                area = {cx, cy, cx, cy};
                first = false;
            }
            area = {std::min(area.left, cx), std::min(area.top, cy), std::max(area.right, cx),
                    std::max(area.bottom, cy)};
            x += kChipPitch;
        }
        // y moves on even for a line that got no caps.
        y += kChipPitch;
    }
}

void EventKeyConfig::Update(RefObj<SendValue> value) {
    CommonUse::StoreInputWords();
    // capturing_ covers both an open chart pointer and the fade-out after Leave.
    if (!capturing_ && cursor_) {
        StepInput();
        PlaceCursor();
    }
    value.Release();
}

void EventKeyConfig::StepInput() {
    const int32_t input = MenuInputWord;
    const bool up = (input & MenuInput::kUp) != 0, down = (input & MenuInput::kDown) != 0;
    // Held down, the cursor moves on the first frame, again on the eleventh, then every second
    // frame, because the counter is pulled back from 11 to 9.
    const bool moveAllowed = !latch_ || repeatCounter_ >= kRepeatDelay;
    if (up && moveAllowed && selectedRow_ > kFirstRow) {
        selectedRow_ = NextSelectableRow(selectedRow_, -1);
    } else if (down && moveAllowed && selectedRow_ < kLastRow) {
        selectedRow_ = NextSelectableRow(selectedRow_, 1);
    } else if ((input & MenuInput::kDecide) && !latch_) {
        switch (rows_[static_cast<size_t>(selectedRow_)].type) {
        case kKeyboard:
        case kJoypad:
            OpenChart(rows_[static_cast<size_t>(selectedRow_)].type);
            break;
        case kBack:
            Leave();
            break;
        case kReset:
            ResetKeys();
            break;
        default:
            break;
        }
    } else if ((input & MenuInput::kCancel) && !latch_) {
        Leave();
    }
    latch_ = (input &
              (MenuInput::kCancel | MenuInput::kDecide | MenuInput::kUp | MenuInput::kDown)) != 0;
    if (up || down) {
        if (++repeatCounter_ > kRepeatDelay) {
            repeatCounter_ = kRepeatDelay - 1;
        }
    } else {
        repeatCounter_ = 0;
    }
}

void EventKeyConfig::OpenChart(int32_t type) {
    MapBase* map = GetRootMap();
    if (!map) {
        return;
    }
    // Any type other than kKeyboard uses the joypad area.
    const WorldRect* area = type == kKeyboard ? &keyboardArea_ : &joypadArea_;
    auto* pointer = new Cursor2(area, type, &OnCapture);
    pointer->SetX(area->left);
    pointer->SetY(area->top);
    map->AddSprite(RefObj<Sprite>(pointer));
    // Input stays with the pointer until OnCapture clears capturing_.
    capturing_ = true;
}

void EventKeyConfig::ResetKeys() {
    // The defaults go into the global tables that the rows point at, so the texts only need to be
    // read again.
    CommonUse::SetDefaultKeyConfig();
    MessageDrawer* drawer = GetMessageDrawer();
    for (size_t i = 0; i < rows_.size() && drawer; ++i) {
        drawer->SetText(valueTextIds_[i], ValueText(rows_[i]));
    }
}

void EventKeyConfig::Leave() {
    if (MapBase* map = GetRootMap()) {
        map->AddSprite(RefObj<Sprite>(
            new FadeInOut(FadeInOut::kOut, &QueueOptionAfterFade, this, kFadeStep, {})));
    }
    // The file is written as the screen leaves, and setting capturing_ stops input from being read
    // during the fade.
    CommonUse::WriteKeyConfigFile();
    capturing_ = true;
    PlaySoundOnce(SETable.Get(u"cancel"));
}

void EventKeyConfig::PlaceCursor() {
    int width = 0, height = 0, depth = 0;
    GetScreenState(&width, &height, &depth);
    int w = 0, h = 0;
    if (cursor_->GetImageHandle() != -1) {
        GetGraphSize(cursor_->GetImageHandle(), &w, &h);
    }
    // Positions are relative to the screen's centre, and the cursor lines up with row i's label at
    // y 60 + 20 × i. On a 640 × 480 screen with a 32 × 32 cursor, row 1 puts it at x 80 - 16 - 320
    // = -256 and y 16 + 80 - 240 = -144.
    cursor_->SetX(80 - w / 2 - width / 2);
    cursor_->SetY(h / 2 + 20 * (selectedRow_ + 3) - height / 2);
}

void EventKeyConfig::OnCapture(int32_t code, int32_t type) {
    // The callback carries no context, so the scene is found through CurrentScene; with another
    // scene current it does nothing.
    auto* scene = dynamic_cast<EventKeyConfig*>(CurrentScene);
    if (!scene) {
        return;
    }
    Row& row = scene->rows_[static_cast<size_t>(scene->selectedRow_)];
    // selectedRow_ still names the row that opened the chart. A negative code leaves the key
    // unchanged, but capture ends in every case.
    if (code >= 0 && row.target) {
        *row.target = code;
        if (MessageDrawer* drawer = GetMessageDrawer()) {
            drawer->SetText(scene->valueTextIds_[static_cast<size_t>(scene->selectedRow_)],
                            KeyName(code, type));
        }
    }
    scene->capturing_ = false;
}

MapBase* EventKeyConfig::GetRootMap() {
    return CurrentMap.Get();
}

HitChecker* EventKeyConfig::GetHitChecker() {
    return CommonUse::GetHitChecker();
}

SoundController* EventKeyConfig::GetSoundController() {
    return &GlobalSoundController;
}

void CreateKeyConfigScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* /*sendValue*/,
                          SendValue* /*argument*/) {
    // Only the rows are built in the constructor; the texts, charts and cursor come in Start.
    scene = RefObj<EventExecuter>(new EventKeyConfig);
}

// Used as a fade's end callback: it queues the switch to a scene made by CreateKeyConfigScene.
void QueueKeyConfigAfterFade(void* /*context*/, RefObj<SendValue> /*value*/) {
    QueueSceneSwitch(&CreateKeyConfigScene, nullptr);
}
