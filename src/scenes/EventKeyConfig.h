// The key configuration: for each of the four game actions one keyboard key and one joypad
// button. Choosing a key row opens a chart of key caps over which a pointer is moved and a cap
// picked; "リセット" restores the defaults; "BACK" or cancel writes "key_config.dat" and goes back
// to the option screen. This screen's own keys are fixed: decide 0x10 and cancel 0x20 of the
// merged keyboard-and-joypad word.
#pragma once

#include "framework/EventExecuter.h"
#include "framework/Sprite.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class EventKeyConfig : public EventExecuter {
public:
    enum RowType : int32_t { kBlank = -1, kKeyboard = 0, kJoypad = 1, kReset = 8, kBack = 9 };
    static constexpr int32_t kRowCount = 15;
    static constexpr int32_t kFirstRow = 1;
    static constexpr int32_t kLastRow = 14;

    struct Row {
        std::u16string label;
        int32_t type = kBlank;
        bool selectable = false;
        // The key configuration's slot this row sets, or null.
        int32_t* target = nullptr;
    };

    // One line of a chart: its animation of "key_conf" and the codes of its caps, in order.
    struct ChartLine {
        const char16_t* animation;
        std::span<const int32_t> codes;
    };

    // Called by the chart pointer with the picked code (-1: cancelled) and the row type.
    using CaptureCallback = void (*)(int32_t code, int32_t type);

    // The row cursor.
    class Cursor : public Sprite {
    public:
        Cursor();
        void Update() override;
    };

    // The chart pointer: moves 6 pixels a frame within the chart and picks the cap under it.
    class Cursor2 : public Sprite {
    public:
        Cursor2(const WorldRect* area, int32_t rowType, CaptureCallback callback);
        void Update() override;

    private:
        const WorldRect* area_;
        // Held at the start: the decide that opened the chart is not a pick.
        bool latch_ = true;
        int32_t animationCounter_ = 0;
        int32_t rowType_;
        CaptureCallback callback_;
    };

    // One key cap of a chart.
    class KeyChip : public Sprite {
    public:
        // The bit by which the pointer finds caps.
        static constexpr int32_t kGroup = 1;

        KeyChip(const char16_t* animation, int32_t frame, int32_t code);
        int32_t GetSpriteGroup() const override { return kGroup; }
        void Update() override;

        int32_t GetCode() const { return code_; }

    private:
        std::u16string animation_;
        int32_t frame_;
        int32_t code_;
    };

    EventKeyConfig();

    void Init() override;
    void Start() override;
    void Update(RefObj<SendValue> value) override;
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override;
    SoundController* GetSoundController() override;

    // The name the value column and the charts give a code of a row type; empty for a code the
    // type has no name for.
    static std::u16string KeyName(int32_t code, int32_t type);
    // Whether a chart offers the code: a keyboard key, or a joypad button's mask.
    static bool IsChoosable(int32_t code, bool joypad);
    // The row a move from the selected row reaches (direction +1 down, -1 up): blanks and
    // headings are skipped, and the first and last selectable rows stop the cursor.
    static int32_t NextSelectableRow(int32_t selected, int32_t direction);
    static std::span<const ChartLine> KeyboardChart();
    static std::span<const ChartLine> JoypadChart();

    const std::vector<Row>& GetRows() const { return rows_; }
    const std::vector<RefObjId>& GetValueTextIds() const { return valueTextIds_; }
    int32_t GetSelectedRow() const { return selectedRow_; }
    bool IsCapturing() const { return capturing_; }
    const WorldRect& GetKeyboardArea() const { return keyboardArea_; }
    const WorldRect& GetJoypadArea() const { return joypadArea_; }

private:
    void BuildRows();
    // Places the caps of a chart and sets its area to the range of their positions.
    void BuildChart(std::span<const ChartLine> lines, double startX, WorldRect& area);
    void StepInput();
    void OpenChart(int32_t type);
    void ResetKeys();
    // Fades out to the option screen and writes the keys; no input is taken any more.
    void Leave();
    void PlaceCursor();
    static void OnCapture(int32_t code, int32_t type);

    std::vector<Row> rows_;
    std::vector<RefObjId> labelTextIds_;
    std::vector<RefObjId> valueTextIds_;
    // Owned by the map, which lives as long as the scene.
    Cursor* cursor_ = nullptr;
    int32_t selectedRow_ = kFirstRow;
    bool latch_ = true;
    int32_t repeatCounter_ = 0;
    WorldRect keyboardArea_;
    WorldRect joypadArea_;
    // A chart pointer is out, or the screen is being left.
    bool capturing_ = false;
};

// The key-configuration scene's factory.
void CreateKeyConfigScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* sendValue,
                          SendValue* argument);
// A fade-out's completion callback (FadeInOut): the key configuration replaces the running scene
// at the start of the next frame.
void QueueKeyConfigAfterFade(void* context, RefObj<SendValue> value);
