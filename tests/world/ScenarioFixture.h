// A scenario world for the world and window tests: the World fixture with a common store that
// holds "マップ定義" and "フラグ一覧", the scene's flag definitions, a text drawer and the "info"
// character with small window frames, all made in the test's folder.
#pragma once

#include "GameKeys.h"
#include "WorldFixture.h"
#include "base/StringUtility.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/TaskListFactory.h"
#include "framework/CommonUse.h"
#include "scenes/EventScenarioCommon.h"
#include "ui/MessageDrawer.h"
#include "world/MapScenarioCommon.h"
#include "writers/ContainerWriter.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ScenarioWorld : public World {
public:
    void SetUp() override {
        World::SetUp();
        std::filesystem::create_directories("data");
    }
    void TearDown() override {
        if (sceneWithoutHud_ && CurrentScenarioScene == sceneWithoutHud_.get()) {
            CurrentScenarioScene = nullptr;
        }
        CurrentScenarioMap = nullptr;
        CurrentMessageDrawer.Release();
        CurrentGameFlagDef.Release();
        ResetFlagArray(GameFlags);
        MenuInputWord = 0;
        PadInputWord = 0;
        CommonStore.Clear();
        SETable = SoundEffectTable();
        CommonUse::ForgetNumberCharacter();
        World::TearDown();
    }

    // The store with the map rows given (statements of "マップ定義") and the first nine flags;
    // the flag definitions are published as the scene's.
    void LoadStore(const std::u16string& mapRows, std::vector<writers::TextEntry> extra = {}) {
        const std::u16string flags =
            u"#define\\:flag_name\\=Nothing\\,event_class_name\\=\\\\"
            u"#define\\:flag_name\\=Opening\\,event_class_name\\=\\\\"
            u"#define\\:flag_name\\=Ending\\,event_class_name\\=\\\\"
            u"#define\\:flag_name\\=DungeonBreaking\\,event_class_name\\=\\\\"
            u"#define\\:flag_name\\=PeeValueIncrease\\,event_class_name\\=\\\\"
            u"#define\\:flag_name\\=PooValueIncrease\\,event_class_name\\=\\\\"
            u"#define\\:flag_name\\=WaterHungryPermanentCount\\,event_class_name\\=\\\\"
            u"#define\\:flag_name\\=FoodHungryPermanentCount\\,event_class_name\\=\\\\"
            u"#define\\:flag_name\\=Zivoz_Drunk_MysteryLiquid\\,event_class_name\\=";
        extra.push_back({u"マップ定義", mapRows});
        extra.push_back({u"フラグ一覧", flags + extraFlags_});
        ASSERT_TRUE(writers::WriteContainer("data/common.dat", extra));
        CommonStore.Clear();
        CommonStore.Load(u"data\\common.dat", HexToString(kDataKeyHex));
        CommonStore.Convert(1);
        RefObj<GameFlagDef> def(new GameFlagDef);
        def.Get()->Load();
        CommonUse::SetGameFlagDef(def);
    }

    // A scenario map "test" of w x h cells and the given layers on "data\test.mpda", published
    // as the current map and the current scenario map, with the scene's drawer on it.
    MapScenarioCommon* MakeScenarioMap(const writers::MapSource& source,
                                       const std::u16string& movableArea = u"0/0/2000/600",
                                       std::vector<writers::TextEntry> extra = {}) {
        LoadStore(u"#define\\:map_name\\=test\\,file_path\\=data\\test.mpda\\,movable_area\\=" +
                      movableArea,
                  std::move(extra));
        std::string error;
        EXPECT_TRUE(writers::WriteMapFile("data/test.mpda", source, error)) << error;
        RefObj<MapScenarioCommon> map(new MapScenarioCommon(u"test"));
        CommonUse::SetCurrentMap(map.CopyAsBase<MapBase>());
        CurrentScenarioMap = map.Get();
        RefObj<MessageDrawer> drawer(new MessageDrawer);
        map.Get()->AddSprite(drawer.CopyAsBase<Sprite>());
        CommonUse::SetMessageDrawer(drawer);
        return map.Get();
    }

    // "info" with the frames the windows name: every frame picture is w x h in one colour, the
    // cursor has two pictures of 7 x 9.
    static SpriteCharacter* RegisterInfo() {
        writers::CharacterSource s;
        const std::vector<std::pair<std::u16string, std::pair<int, int>>> frames = {
            {u"コマンドウィンドウ", {64, 64}},
            {u"コマンドウィンドウ(大)", {100, 100}},
            {u"コイン", {60, 12}},
            {u"装備表示", {75, 30}},
            {u"顔ウィンドウ", {48, 48}},
            {u"フロア表示ウィンドウ", {150, 20}},
            {u"タイトルウィンドウ", {100, 16}},
            {u"アイテムウィンドウ", {190, 150}},
            {u"メッセージウィンドウ", {190, 70}},
            {u"メッセージウィンドウ(小)", {150, 60}},
            {u"fade", {16, 16}},
        };
        for (const auto& [name, size] : frames) {
            const auto number = static_cast<int16_t>(s.definitions.size());
            s.definitions.emplace_back();
            s.pictures.push_back(Solid(size.first, size.second, 0x203060));
            s.animations.push_back({name, {number}, {}});
        }
        const auto cursor = static_cast<int16_t>(s.definitions.size());
        s.definitions.resize(s.definitions.size() + 2);
        s.pictures.push_back(Solid(7, 9, 0xFFE070));
        s.pictures.push_back(Solid(7, 9, 0xE0C050));
        s.animations.push_back({u"コマンドウィンドウ_カーソル",
                                {cursor, cursor, cursor, cursor, static_cast<int16_t>(cursor + 1),
                                 static_cast<int16_t>(cursor + 1), static_cast<int16_t>(cursor + 1),
                                 static_cast<int16_t>(cursor + 1)},
                                {}});
        // Digits for the coin window: 5 x 7 each.
        std::vector<int16_t> digits;
        for (int d = 0; d < 10; ++d) {
            digits.push_back(static_cast<int16_t>(s.definitions.size()));
            s.definitions.emplace_back();
            s.pictures.push_back(Solid(5, 7, 0xFFFFFF));
        }
        s.animations.push_back({u"数字", digits, {}});
        // The player's HUD: the six meters' pictures and the balloons.
        std::vector<std::u16string> hud = {u"イベントアテンション", u"吹き出し_hp",
                                           u"吹き出し_渇き",        u"吹き出し_空腹",
                                           u"吹き出し_尿意",        u"吹き出し_便意"};
        for (const char16_t* meter : {u"lv", u"hp", u"水", u"食料", u"尿意", u"便意"}) {
            for (const char16_t* stage : {u"1", u"2", u"3", u"4", u"5"}) {
                hud.push_back(std::u16string(meter) + u"メーター" + stage);
            }
        }
        for (const std::u16string& name : hud) {
            s.animations.push_back({name, {static_cast<int16_t>(s.definitions.size())}, {}});
            s.definitions.emplace_back();
            s.pictures.push_back(Solid(16, 8, 0x40A040));
        }
        return Register(u"info", s);
    }

    // A running scenario scene without a status window, so that the players a test makes build
    // no HUD (which would outlive a heroine the test takes off the map).
    void UseSceneWithoutHud() {
        sceneWithoutHud_ = std::make_unique<EventScenarioCommon>(u"EventTest");
        CurrentScenarioScene = sceneWithoutHud_.get();
    }

    // Runs the map once as the main loop does, with the frame's menu input.
    static void Frame(MapBase* map, int32_t input = 0) {
        MenuInputWord = input;
        map->Run();
    }

    static MessageDrawer* Drawer() { return GetMessageDrawer(); }

protected:
    // Rows of "フラグ一覧" after the first four, each starting with the row end.
    std::u16string extraFlags_;
    std::unique_ptr<EventScenarioCommon> sceneWithoutHud_;
};
