#include "data/Sound.h"
#include "DataTestSupport.h"
#include "framework/EventExecuter.h"
#include "framework/Globals.h"
#include "framework/InstanceGenerator.h"
#include "framework/WideFormat.h"
#include "kit/headless.h"
#include "kit/kit.h"

namespace {

// A scene that the class registry can name.
struct NamedScene : EventExecuter, InstanceGenerator {
    void Start() override {}
    MapBase* GetRootMap() override { return nullptr; }
    HitChecker* GetHitChecker() override { return nullptr; }
    SoundController* GetSoundController() override { return nullptr; }
};

// The sound tests run on the headless kit and read back the calls it received.
class SoundTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        kit::headless::Use(1000);
        ASSERT_EQ(SetGraphMode(800, 600, 32, 60), 0);
        ASSERT_EQ(DxLib_Init(), 0);
    }
    void TearDown() override {
        GlobalSoundController.StopBGM();
        if (RefObjCleaner::IsBegun()) {
            RefObjCleaner::End();
        }
        kit::headless::ClearFailures();
        kit::headless::StopRecording();
        kit::headless::TakeCallLog();
        DxLib_End();
        DataTest::TearDown();
    }
};

TEST_F(SoundTest, AFileThatDoesNotLoadThrowsAndHoldsNoHandle) {
    kit::headless::FailCall("LoadSoundMem");
    Sound sound;
    EXPECT_THROW(sound.Load(u"sound\\missing.ogg", 90), Sound::SoundClassException);
    EXPECT_EQ(sound.GetHandle(), -1);
    EXPECT_EQ(sound.GetBaseVolume(), 90);
    EXPECT_EQ(LogLines(),
              std::vector<std::string>{
                  "error: Sound::Sound LoadSoundMem error  filename=\"sound\\missing.ogg\""});
}

TEST_F(SoundTest, ControllerWithoutMusic) {
    SoundController& controller = GlobalSoundController;
    // A null music changes nothing, and a fade-out needs music to begin.
    controller.SetBGM(nullptr, true);
    controller.StartFadeOut();
    EXPECT_EQ(controller.GetCurrentBGM(), nullptr);
    EXPECT_EQ(controller.GetFadeState(), SoundController::FadeState::None);
    controller.StopBGM();
    controller.bgmFadeOut();
    EXPECT_EQ(controller.GetFadeState(), SoundController::FadeState::None);
    EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));
}

TEST_F(SoundTest, EffectTableLooksUpWithoutInserting) {
    SoundEffectTable table;
    EXPECT_EQ(table.Get(u"click"), nullptr);
    EXPECT_TRUE(table.Empty());
    Sound& click = table.GetOrCreate(u"click");
    EXPECT_EQ(&table.GetOrCreate(u"click"), &click);
    EXPECT_EQ(table.Get(u"click"), &click);
    EXPECT_EQ(table.Get(u"Click"), nullptr);
    EXPECT_EQ(table.Find(u"cancel"), table.End());
    EXPECT_EQ(table.Size(), 1u);
    PlaySoundOnce(nullptr); // plays nothing
}

TEST_F(SoundTest, SceneWithoutMusicGetsAnEmptyHandle) {
    LoadCommonStore({
        {u"イベントクラス定義", Rows({u"#define\\:event_class_name\\=EventA\\,bgm_name\\=",
                                      u"#define\\:event_class_name\\=EventB\\,bgm_name\\=nothing",
                                      u"#define\\:event_class_name\\=EventC\\,bgm_name\\=nofile",
                                      u"#define\\:event_class_name\\=EventD"})},
        {u"BGM情報", Rows({u"#define\\:bgm_name\\=nofile\\,volume\\=90"})},
    });
    RefObjCleaner::Begin();
    NamedScene scene;
    for (const char16_t* name : {u"EventA", u"EventB", u"EventC", u"EventD", u"EventE", u""}) {
        InstanceGenerator::Initialize();
        if (*name) {
            InstanceGenerator::Register<NamedScene>(name);
        }
        RefObj<Sound> music;
        SelectEventBGM(music, &scene);
        EXPECT_EQ(music.Get(), nullptr) << ToUtf8(name);
    }
    InstanceGenerator::Initialize();
    EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));
}

} // namespace
