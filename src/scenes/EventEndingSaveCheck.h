// The quiet scene after the ending: Zivoz on the blank map, the question whether to save, the
// save window when the answer is "セーブする", and a fade back to the title.
#pragma once

#include "data/ThreeTypesHolder.h"
#include "framework/InstanceGenerator.h"
#include "scenes/EventScenarioCommon.h"

#include <cstdint>
#include <string>

class SaveLoadWindow;

class EventEndingSaveCheck : public EventScenarioCommon, public InstanceGenerator {
public:
    static constexpr char16_t kMapName[] = u"blank";
    static constexpr char16_t kMessageKey[] = u"エンディング_イベント_メッセージ一覧";
    static constexpr char16_t kMessageLabel[] = u"*セーブチェック";
    static constexpr char16_t kSaveAnswer[] = u"セーブする";
    static constexpr double kZivozX = 130.0;
    static constexpr double kZivozY = 250.0;

    EventEndingSaveCheck() : EventScenarioCommon(u"EventEndingSaveCheck") {}

    void Update(RefObj<SendValue> value) override;
    // Nothing is loaded before the first frame: Start builds everything.
    void Init() override {}
    void Start() override;
    // No hits and no music in this scene.
    HitChecker* GetHitChecker() override { return nullptr; }
    SoundController* GetSoundController() override { return nullptr; }

    void OpenSaveCheckMessage();
    static void OnAnswer(const std::u16string& key, const std::u16string& label,
                         const ThreeTypesHolder& exitCode, void* scene);
    static void OnSaveWindowClosed(bool saved, SaveLoadWindow* window, void* scene);

    int32_t GetFrameCount() const { return frameCount_; }

private:
    int32_t frameCount_ = 0;
};

// A fade-out over the whole screen whose end brings back the title.
void FadeToTitle();
