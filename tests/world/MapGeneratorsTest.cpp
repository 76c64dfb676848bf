// The sprite generators a scenario map places from its placement layer and the table
// "各マップのスプライトジェネレータ登録情報".
#include "ScenarioFixture.h"

#include "characters/Heroine.h"
#include "data/EasyModeSetting.h"
#include "framework/InstanceGenerator.h"
#include "framework/SceneChange.h"
#include "framework/SpriteGenerator.h"
#include "framework/SpriteGeneratorInfo.h"
#include "scenes/EventScenarioCommon.h"

#include <memory>

namespace {

// A class the generators make by name; it keeps the parameters it was given.
class Thing : public Mover, public InstanceGenerator {
public:
    // The constructor and destructor keep made to the Thing objects now alive.
    explicit Thing(ParamMap params) : params(std::move(params)) { made.push_back(this); }
    ~Thing() override { std::erase(made, this); }
    int32_t GetSpriteGroup() const override { return 1; }

    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value) {
        const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get());
        // A value that is not generator info gives empty parameters.
        return RefObj<InstanceGenerator>(new Thing(info ? info->params : ParamMap{}));
    }

    ParamMap params;
    static inline std::vector<Thing*> made;
};

using Places = std::vector<std::pair<std::u16string, std::vector<ChipPosition>>>;

class MapGenerators : public ScenarioWorld {
protected:
    void SetUp() override {
        ScenarioWorld::SetUp();
        InstanceGenerator::Initialize();
        // Registered under the name the rows give in sprite_class_name.
        InstanceGenerator::Register<Thing>(u"Thing", &Thing::Create);
        // The scene is named EventTest; rows naming another event are not kept, as the first test
        // shows.
        CurrentScenarioScene = scene_.get();
    }
    void TearDown() override {
        PartyList.clear();
        // Resets the globals the tests change, so no case carries them into the next.
        SceneChangeState = SceneChangeStateRecord();
        GameDifficulty = 0;
        std::fill(std::begin(EasyModeMultipliers), std::end(EasyModeMultipliers), 1.0);
        ScenarioWorld::TearDown();
        // Cleared only after the base teardown.
        CurrentScenarioScene = nullptr;
    }

    // A 10 x 4 map of 16-pixel chips: the i-th named chip is chip (i, 0) and shows on the given
    // cells of the placement layer. The rows are the generator table's statements.
    MapScenarioCommon* MakeGeneratorMap(const Places& places, const std::u16string& rows,
                                        int32_t layers = 5) {
        writers::MapSource source = EmptyMap(10, 4, layers);
        // One row of eight 16-pixel chips.
        source.picture = Solid(128, 16, 0x808080);
        source.pictureWidth = 128;
        for (size_t i = 0; i < places.size(); ++i) {
            const ChipPosition chip{static_cast<int32_t>(i), 0};
            source.namedChips.push_back({places[i].first, chip});
            for (const ChipPosition& cell : places[i].second) {
                if (layers > 4) {
                    // The placement layer is layer 4 of 40 cells each, so cell (7, 2) is (16 + 2)
                    // × 10 + 7 = 187; with four layers nothing is written.
                    source.cells[(4 * 4 + static_cast<size_t>(cell.second)) * 10 + cell.first] =
                        chip;
                }
            }
        }
        return MakeScenarioMap(source, u"0/0/2000/600",
                               {{u"各マップのスプライトジェネレータ登録情報", rows}});
    }

    // A generator row of the test's event; the generate_ columns unless they are given.
    static std::u16string Row(const std::u16string& chip, const std::u16string& className,
                              const std::u16string& more = u"",
                              const std::u16string& event = u"EventTest") {
        std::u16string row = u"#define\\:event_class_name\\=" + event + u"\\,chip_name_def\\=" +
                             chip + u"\\,sprite_class_name\\=" + className + more;
        // Defaults are added unless the row is the party's or more already has generate_rnd; in
        // that case every generate_ column must come from more.
        if (className != u"Heroine" && more.find(u"generate_rnd") == std::u16string::npos) {
            row += u"\\,generate_rnd\\=0\\,generate_span\\=0\\,generate_type\\=Anywhere"
                   u"\\,generate_only_one_time\\=1";
        }
        return row + u"\\\\";
    }

    // Null unless there is exactly one sprite and it is a SpriteGenerator.
    static SpriteGenerator* AsGenerator(const std::vector<RefObj<Sprite>>& sprites) {
        return sprites.size() == 1 ? dynamic_cast<SpriteGenerator*>(sprites[0].Get()) : nullptr;
    }

    static void Frames(MapBase* map, int n) {
        for (int i = 0; i < n; ++i) {
            map->Run();
        }
    }

    std::unique_ptr<EventScenarioCommon> scene_ =
        std::make_unique<EventScenarioCommon>(u"EventTest");
};

TEST_F(MapGenerators, EachCellOfANamedChipGetsTheFirstRowsGenerator) {
    MapScenarioCommon* map = MakeGeneratorMap(
        {{u"tree", {{1, 1}, {4, 1}, {7, 2}}}, {u"rock", {}}},
        Row(u"rock", u"Nobody", u"", u"EventOther") +
            Row(u"tree", u"Thing", u"\\,special_param\\=hp eq 3/item eq potion/bad/hp eq 9") +
            Row(u"tree", u"Nobody"));
    // While a window holds the map the generators wait with the rest of the world.
    map->PushMode(16);
    Frames(map, 3);
    EXPECT_EQ(map->GetGeneratorRows().size(), 2u);
    EXPECT_TRUE(Thing::made.empty());
    map->PopMode();
    Frames(map, 2); // the generators at work; the things enter
    // One Thing per cell of the tree chip.
    ASSERT_EQ(Thing::made.size(), 3u);
    std::vector<std::pair<double, double>> places;
    for (const Thing* thing : Thing::made) {
        places.emplace_back(thing->GetX(), thing->GetY());
        // "bad" has no " eq " and is dropped, and of the two hp entries the first, 3, is kept.
        EXPECT_EQ(thing->params.size(), 2u);
        EXPECT_EQ(thing->params.at(u"hp").GetInt(), 3);
        EXPECT_EQ(thing->params.at(u"item").GetString(), u"potion");
        EXPECT_FALSE(thing->GetSelfId().IsNone());
        EXPECT_TRUE(map->ContainsSprite(const_cast<Thing*>(thing)->GetId(), false));
    }
    // A cell (c, r) gives x = 16c and y = 16r + 15: (1, 1) gives (16, 31) and (7, 2) gives (112,
    // 47).
    EXPECT_EQ(places, (std::vector<std::pair<double, double>>{{16, 31}, {64, 31}, {112, 47}}));
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(MapGenerators, TheRowsColumnsGiveTheGeneratorsRulesAndEasyModeLengthensTheWait) {
    struct Case {
        const char16_t* columns;
        int32_t difficulty;
        double multiplier;
        int32_t period, wait, type;
        bool oneShot;
    };
    // The wait is lengthened only with difficulty 1 and regenerate_control_target 1: 100 × 1.5 =
    // 150 and 100 × 0.333 = 33.3, which comes out as 33.
    const Case cases[] = {
        {u"\\,generate_span\\=100\\,regenerate_control_target\\=1", 1, 1.5, 5, 150, 0, false},
        {u"\\,generate_span\\=100\\,regenerate_control_target\\=1", 1, 0.333, 5, 33, 0, false},
        {u"\\,generate_span\\=100\\,regenerate_control_target\\=1", 0, 1.5, 5, 100, 0, false},
        {u"\\,generate_span\\=100\\,regenerate_control_target\\=0", 1, 1.5, 5, 100, 0, false},
        {u"\\,generate_span\\=100", 1, 1.5, 5, 100, 0, false},
        {u"\\,generate_span\\=0\\,regenerate_control_target\\=1", 1, 1.5, 5, 0, 0, false},
    };
    std::u16string rows;
    Places places;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Chips c0 to c5 are the chips (0, 0) to (5, 0), one per case.
        const std::u16string chip = u"c" + FromUtf8(std::to_string(i));
        places.push_back({chip, {}});
        rows +=
            Row(chip, u"Thing",
                std::u16string(cases[i].columns) + u"\\,generate_rnd\\=5\\,generate_type\\=InArea"
                                                   u"\\,generate_only_one_time\\=0");
    }
    places.push_back({u"other", {}});
    // A rnd of -1 gives period -1, and the lower-case "inarea" is not InArea.
    rows += Row(u"other", u"Thing",
                u"\\,generate_rnd\\=-1\\,generate_span\\=7\\,generate_type\\=inarea"
                u"\\,generate_only_one_time\\=1");
    MapScenarioCommon* map = MakeGeneratorMap(places, rows);
    map->Run();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Set before each call because they are read when the generator is made.
        GameDifficulty = cases[i].difficulty;
        EasyModeMultipliers[kEasyEnemyRegenerateTimingMag] = cases[i].multiplier;
        const auto sprites = map->CreateChipSprites(static_cast<int32_t>(i), 0);
        const SpriteGenerator* generator = AsGenerator(sprites);
        ASSERT_NE(generator, nullptr);
        EXPECT_EQ(generator->GetPeriod(), cases[i].period);
        EXPECT_EQ(generator->GetWait(), cases[i].wait);
        EXPECT_EQ(generator->GetType(), cases[i].type);
        EXPECT_EQ(generator->IsOneShot(), cases[i].oneShot);
    }
    // Only "InArea" itself keeps to the camera.
    const auto others = map->CreateChipSprites(static_cast<int32_t>(std::size(cases)), 0);
    const SpriteGenerator* other = AsGenerator(others);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetType(), SpriteGenerator::kAnywhere);
    EXPECT_EQ(other->GetPeriod(), -1);
    EXPECT_TRUE(other->IsOneShot());
    // A chip no row names, and a chip without a name, get nothing.
    EXPECT_TRUE(map->CreateChipSprites(7, 0).empty());
}

TEST_F(MapGenerators, FlagConditionsAreTestedWhenTheMapLoads) {
    MapScenarioCommon* map = MakeGeneratorMap(
        {{u"a", {}}, {u"b", {}}, {u"c", {}}},
        Row(u"a", u"Thing", u"\\,generate_flag_case\\=Opening eq 1 and Ending eq 0") +
            Row(u"b", u"Thing", u"\\,generate_flag_case\\=Opening") +
            Row(u"c", u"Thing", u"\\,generate_flag_case\\=Unknown eq 1"));
    map->Run();
    struct Case {
        short opening, ending;
        size_t generators;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{1, 1, 0}, Case{0, 0, 0}, Case{2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.opening << " " << c.ending);
        // The test uses flags 1 and 2 for Opening and Ending; only exactly 1 and 0 pass, and 2
        // does not count as 1.
        GameFlags[1] = c.opening;
        GameFlags[2] = c.ending;
        EXPECT_EQ(map->CreateChipSprites(0, 0).size(), c.generators);
    }
    // A condition without its " eq " is logged and fails; a flag that is not defined ends the
    // process.
    EXPECT_TRUE(map->CreateChipSprites(1, 0).empty());
    EXPECT_THROW(map->CreateChipSprites(2, 0), WorldEnded);
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "error: MapScenarioCommon::CreateChipSprites  generate_flag_case Opening is not "
                  "flag eq value",
                  "error: GameFlagDef::GetFlagID フラグ名が不明です(Unknown)"}));
}

TEST_F(MapGenerators, ARowLackingAGenerateColumnIsSkippedWithALogLine) {
    MapScenarioCommon* map = MakeGeneratorMap(
        {{u"tree", {{2, 2}}}, {u"start", {{5, 3}}}},
        Row(u"tree", u"Thing",
            u"\\,generate_rnd\\=0\\,generate_type\\=Any\\,generate_only_one_time\\=1") +
            Row(u"tree", u"Thing", u"\\,special_param\\=n eq 2") + Row(u"start", u"Heroine"));
    Frames(map, 3);
    ASSERT_EQ(Thing::made.size(), 1u);
    EXPECT_EQ(Thing::made[0]->params.at(u"n").GetInt(), 2);
    // The skipped row is not kept: of the three rows, the second tree row and the party's row
    // remain.
    EXPECT_EQ(map->GetGeneratorRows().size(), 2u);
    EXPECT_NE(PlayerHeroine, nullptr) << "the party's row needs no generate_ columns";
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: MapScenarioCommon::LoadGenerators  a row of chip tree "
                              "lacks generate_span; skipped"}));
}

TEST_F(MapGenerators, ThePartyEntersAtTheCarriedChipOrItsRowsChip) {
    struct Case {
        const char16_t* startName;
        double startX, startY;
        bool placed;
        double x, y;
        bool logged;
    };
    const Case cases[] = {
        {u"", 0, 0, true, 32, 47, false},
        {u"door2", 0, 0, true, 96, 31, false},
        {u"door2", 640, 320, true, 640, 320, false},
        // A chip the map lacks: at the start position when there is one, else nowhere.
        {u"nowhere", 640, 320, true, 640, 320, true},
        {u"nowhere", 0, 0, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.startName));
        SceneChangeState.startPositionName = c.startName;
        SceneChangeState.startX = c.startX;
        SceneChangeState.startY = c.startY;
        // A new map for each case, so each case enters afresh.
        MapScenarioCommon* map = MakeGeneratorMap({{u"entrance", {{2, 2}}}, {u"door2", {{6, 1}}}},
                                                  Row(u"entrance", u"Heroine"));
        Frames(map, 3);
        ASSERT_EQ(PartyList.size(), c.placed ? 1u : 0u);
        if (c.placed) {
            EXPECT_EQ(PlayerHeroine, PartyList.front().Get());
            EXPECT_EQ(PlayerHeroine->GetX(), c.x);
            EXPECT_EQ(PlayerHeroine->GetY(), c.y);
        }
        EXPECT_EQ(!LogLines().empty(), c.logged);
        PartyList.clear();
        // Deleted so the next case does not see this case's log lines.
        std::filesystem::remove("gamelog.txt");
    }
}

TEST_F(MapGenerators, AFourLayerMapPlacesNothing) {
    MapScenarioCommon* map = MakeGeneratorMap(
        {{u"tree", {}}, {u"start", {}}}, Row(u"tree", u"Thing") + Row(u"start", u"Heroine"), 4);
    Frames(map, 3);
    EXPECT_TRUE(Thing::made.empty());
    EXPECT_TRUE(PartyList.empty());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(MapGenerators, AClassThatCannotBeMadeEndsTheProcess) {
    MakeGeneratorMap({}, u"");
    // "Nobody" is not registered, so making it logs the failure and throws WorldEnded.
    RefObj<SendValue> info(new CommonUse::SpriteGeneratorInfo(u"Nobody", {}));
    EXPECT_THROW(MapScenarioCommon::CreateGeneratedSprite(info), WorldEnded);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"error: マップスプライト生成失敗。Nobody"});
}

} // namespace
