// The option screen, reached from the title's "オプション" and from the key configuration's way
// back: the difficulty (normal or easy, changed with left and right) and the way to the key
// configuration. Both ways out write "option.dat".
#pragma once

#include "framework/EventExecuter.h"
#include "framework/Sprite.h"

#include <cstdint>

class EventOption : public EventExecuter {
public:
    // Points at the difficulty or the key configuration and acts on the keys.
    class Cursor : public Sprite {
    public:
        enum Row : int32_t { kDifficulty = 0, kKeyConfig = 1 };

        Cursor();
        void Update() override;

        int32_t GetRow() const { return row_; }
        RefObjId GetValueTextId() const { return valueTextId_; }

    private:
        int32_t animationCounter_ = 0;
        RefObjId valueTextId_;
        int32_t row_ = kDifficulty;
        // Decide or cancel held in the last frame: a key held into the screen does nothing.
        bool latch_ = true;
    };

    void Init() override;
    void Start() override;
    // Reads the input words for the cursor.
    void Update(RefObj<SendValue> value) override;
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override;
    SoundController* GetSoundController() override;

    // The difficulty's name as the screen shows it.
    static const char16_t* DifficultyName(int32_t difficulty);
};

// The option scene's factory.
void CreateOptionScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* sendValue,
                       SendValue* argument);
// A fade-out's completion callback (FadeInOut): the option scene replaces the running scene at
// the start of the next frame.
void QueueOptionAfterFade(void* context, RefObj<SendValue> value);
