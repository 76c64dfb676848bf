// A small scenario map with a floor on its bottom row, the sample items, the default keys and a
// store that holds the scripts a test gives; heroines enter it as the generators would place
// them and restore themselves in their first frame.
#pragma once

#include "ItemTestSupport.h"
#include "PlainHeroine.h"
#include "ScenarioFixture.h"
#include "characters/Heroine.h"
#include "framework/ChipShapeBitmap.h"
#include "framework/CommonUse.h"
#include "framework/InstanceGenerator.h"
#include "framework/SceneChange.h"

#include <string>
#include <vector>

class FloorHeroine : public PlainHeroine, public InstanceGenerator {
public:
    FloorHeroine() : PlainHeroine(true) {}
};

class FloorMember : public PlainHeroine, public InstanceGenerator {};

class FloorWorld : public ScenarioWorld {
protected:
    // The floor's top row is y 112, so a heroine standing on it has her foot at y 111.
    static constexpr double kFloorY = 111.0;

    void SetUp() override {
        ScenarioWorld::SetUp();
        UseSceneWithoutHud(); // the players here build no HUD of their own
        InstanceGenerator::Initialize();
        InstanceGenerator::Register<FloorHeroine>(u"FloorHeroine");
        InstanceGenerator::Register<FloorMember>(u"FloorMember");
        CommonUse::SetDefaultKeyConfig();
        LoadTestItems();
        RegisterTestItemCharacter();
    }
    void TearDown() override {
        kit::headless::ReleaseAllKeys();
        SceneChangePending = false;
        SceneChangeState = SceneChangeStateRecord();
        PartyList.clear();
        PlayerHeroine = nullptr;
        ForgetTestItems();
        ScenarioWorld::TearDown();
    }

    // The map of 40 x 8 cells with the given store entries (scripts, tables); named chips, when
    // given, on layer 4.
    void Build(std::vector<writers::TextEntry> entries = {},
               const std::vector<std::pair<std::u16string, std::pair<int, int>>>& chips = {}) {
        writers::MapSource m = EmptyMap(40, 8, 5);
        for (int c = 0; c < 40; ++c) {
            m.attributes[7 * 40 + c] = 1;
        }
        // The i-th name is chip (i, 0) of the picture, shown on its cell of layer 4.
        for (size_t i = 0; i < chips.size(); ++i) {
            const ChipPosition chip{static_cast<int32_t>(i), 0};
            m.namedChips.push_back({chips[i].first, chip});
            const auto [column, row] = chips[i].second;
            m.cells[static_cast<size_t>((4 * 8 + row) * 40 + column)] = chip;
        }
        map_ = MakeScenarioMap(m, u"0/0/640/128", std::move(entries));
        RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(map_));
        bitmap.Get()->Build();
        CommonUse::SetChipShapeBitmap(bitmap);
        Frame(map_); // the map's first run
    }

    // A script entry of the statements, each without its "\\".
    static writers::TextEntry Script(const std::u16string& name,
                                     const std::vector<std::u16string>& statements) {
        std::u16string body;
        for (const std::u16string& s : statements) {
            body += s + u"\\\\\n";
        }
        return {name, body};
    }

    // A heroine of class T at (x, y), restored by her first frame.
    template <class T = FloorHeroine> T* Enter(double x = 100.0, double y = kFloorY) {
        T* heroine = new T;
        heroine->SetX(x);
        heroine->SetY(y);
        heroine->SetZ(0.5);
        RefObj<Sprite> handle(heroine);
        entered_ = handle.CastToHeroine();
        map_->AddSprite(handle);
        Frame(map_);
        return heroine;
    }
    void Frames(int count, int32_t input = 0) {
        for (int i = 0; i < count; ++i) {
            Frame(map_, input);
        }
    }

    MapScenarioCommon* map_ = nullptr;
    // The handle of the heroine that entered last.
    RefObj<Heroine> entered_;
};
