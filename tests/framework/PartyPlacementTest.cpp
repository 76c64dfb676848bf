/*
 * Checks how party members are rebuilt from the carried scene-change state. CreatePartyGenerators
 * turns each carried class name into one generator, or records the player's class when nothing is
 * carried. CreatePartyMember builds the member, usually away from her final spot: her own place is
 * the carried start position minus the named start chip's cell, and the generator standing at that
 * cell adds its place back. The fixture resets the global PartyList and SceneChangeState after
 * each test so none leaks into the next.
 */
#include "framework/PartyPlacement.h"

#include "WorldFixture.h"
#include "characters/Heroine.h"
#include "framework/HeroineServices.h"
#include "framework/InstanceGenerator.h"
#include "framework/SceneChange.h"
#include "framework/SpriteGenerator.h"
#include "framework/SpriteGeneratorInfo.h"

namespace {

class PartyPlacement : public World {
protected:
    void SetUp() override {
        World::SetUp();
        // Runs after World::SetUp so the generator's class table is ready before any test creates
        // a member by name.
        InstanceGenerator::Initialize();
    }
    void TearDown() override {
        // Cleared before World::TearDown so the party's references are given up while the world
        // still exists.
        PartyList.clear();
        SceneChangeState = SceneChangeStateRecord();
        World::TearDown();
    }

    // A map of 20 x 20 cells of the chip size whose placement cell (96 / size, 288 / size)
    // shows the chip named "door", published as the current map.
    static MapBase* MakeEntryMap(int32_t chipSize) {
        writers::MapSource source = EmptyMap(20, 20, 5);
        source.chipSize = chipSize;
        source.picture = Solid(chipSize * 4, chipSize, 0x808080);
        source.pictureWidth = chipSize * 4;
        source.pictureHeight = chipSize;
        const int32_t column = 96 / chipSize;
        const int32_t row = 288 / chipSize;
        // Column and row come from the pixel place, e.g. chip 32 gives column 3, row 9 and chip 16
        // gives column 6, row 18. The index picks that cell in the fifth block of 400 cells.
        source.cells[(4 * 20 + static_cast<size_t>(row)) * 20 + column] = {1, 0};
        source.namedChips.push_back({u"door", {1, 0}});
        return MakeMap(source);
    }

    static RefObj<SendValue> Info(const std::u16string& className) {
        // The class name with an empty parameter list, in the form CreatePartyMember takes.
        return RefObj<SendValue>(new CommonUse::SpriteGeneratorInfo(className, {}));
    }
};

TEST_F(PartyPlacement, ACarriedStartPositionIsReachedFromTheEntryCell) {
    struct Case {
        int32_t chipSize;
        double ownX, ownY;
    };
    // Own place is the start minus the entry cell's bottom-left pixel. For chip 32 that is (640 -
    // 96, 320 - (288 + 31)) = (544, 1). For chip 16 it is (544, 320 - 303) = (544, 17).
    for (const Case& c : {Case{32, 544, 1}, Case{16, 544, 17}}) {
        SCOPED_TRACE(c.chipSize);
        MapBase* map = MakeEntryMap(c.chipSize);
        SceneChangeState.startPositionName = u"door";
        SceneChangeState.startX = 640;
        SceneChangeState.startY = 320;
        RefObj<Sprite> member = CommonUse::CreatePartyMember(Info(u"Zivoz"));
        ASSERT_NE(member.Get(), nullptr);
        EXPECT_EQ(member.Get()->GetX(), c.ownX);
        EXPECT_EQ(member.Get()->GetY(), c.ownY);
        // Emptied so that only the generator's member can be counted below.
        PartyList.clear();

        // The generator stands at the entry cell's bottom-left pixel and adds its place.
        std::vector<RefObj<Sprite>> generators = CommonUse::CreatePartyGenerators();
        ASSERT_EQ(generators.size(), 1u);
        generators[0].Get()->SetX(96);
        generators[0].Get()->SetY(288 + c.chipSize - 1);
        map->AddSprite(generators[0]);
        map->Run();
        map->Run();
        ASSERT_EQ(PartyList.size(), 1u);
        const Heroine* heroine = PartyList.front().Get();
        EXPECT_EQ(heroine, PlayerHeroine);
        EXPECT_EQ(heroine->GetX(), 640);
        EXPECT_EQ(heroine->GetY(), 320);
        // The generator makes its member once and then leaves the map.
        EXPECT_FALSE(map->ContainsSprite(generators[0].GetId(), true)) << "one shot";
        PartyList.clear();
        // Released so the next case's MakeEntryMap publishes a fresh current map.
        CurrentMap.Release();
    }
}

TEST_F(PartyPlacement, WithoutACarriedPartyThePlayerEntersAloneAndIsCarriedFromNowOn) {
    MakeEntryMap(16);
    std::vector<RefObj<Sprite>> generators = CommonUse::CreatePartyGenerators();
    ASSERT_EQ(generators.size(), 1u);
    // Nothing was carried, so the player's class becomes the carried party for later scene
    // changes.
    EXPECT_EQ(SceneChangeState.partyClassNames, std::vector<std::u16string>{u"Zivoz"});
    auto* generator = dynamic_cast<SpriteGenerator*>(generators[0].Get());
    ASSERT_NE(generator, nullptr);
    // A period and wait of zero, anywhere and one shot: the member appears at once and only once.
    EXPECT_EQ(generator->GetPeriod(), 0);
    EXPECT_EQ(generator->GetWait(), 0);
    EXPECT_EQ(generator->GetType(), SpriteGenerator::kAnywhere);
    EXPECT_TRUE(generator->IsOneShot());
    auto* info = dynamic_cast<CommonUse::SpriteGeneratorInfo*>(generator->GetValue().Get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->className, u"Zivoz");
    EXPECT_TRUE(info->params.empty());

    // With no start position the member keeps her own place, (0, 0).
    RefObj<Sprite> member = CommonUse::CreatePartyMember(Info(u"Zivoz"));
    ASSERT_NE(member.Get(), nullptr);
    EXPECT_EQ(member.Get()->GetX(), 0);
    EXPECT_EQ(member.Get()->GetY(), 0);
    // Creating the member also adds her to the party.
    EXPECT_EQ(PartyList.size(), 1u);
}

TEST_F(PartyPlacement, TheCarriedPartyIsRebuiltInOrderAndHoldsOnlyHeroines) {
    MakeEntryMap(16);
    // A member left from before is released first.
    PartyList.push_back(HeroineOf(InstanceGenerator::Create(u"Zivoz")));
    SceneChangeState.partyClassNames = {u"Zivoz", u"EventTitle", u"Nobody"};
    std::vector<RefObj<Sprite>> generators = CommonUse::CreatePartyGenerators();
    // Building the generators empties the party before any member is made again.
    EXPECT_TRUE(PartyList.empty());
    ASSERT_EQ(generators.size(), 3u);
    for (const RefObj<Sprite>& generator : generators) {
        dynamic_cast<SpriteGenerator*>(generator.Get())->Generate();
    }
    // Only the registered heroine class becomes a member, and each unknown name logs one error
    // line.
    ASSERT_EQ(PartyList.size(), 1u);
    EXPECT_NE(PartyList.front().Get(), nullptr);
    EXPECT_EQ(
        LogLines(),
        (std::vector<std::string>{
            "error: CommonUse::CreatePartyMember  no heroine class is registered as "
            "EventTitle",
            "error: CommonUse::CreatePartyMember  no heroine class is registered as Nobody"}));
}

// The carried chip is not on this map: the member still comes, and ends at the start position
// from a generator at (0, 0).
TEST_F(PartyPlacement, AMissingStartChipLeavesTheStartPositionAsHerOwn) {
    // With no chip of the carried name, the start position itself becomes her own place, so a
    // generator at (0, 0) leaves her there.
    MakeEntryMap(16);
    SceneChangeState.startPositionName = u"nowhere";
    SceneChangeState.startX = 640;
    SceneChangeState.startY = 320;
    RefObj<Sprite> member = CommonUse::CreatePartyMember(Info(u"Zivoz"));
    ASSERT_NE(member.Get(), nullptr);
    EXPECT_EQ(member.Get()->GetX(), 640);
    EXPECT_EQ(member.Get()->GetY(), 320);
}

TEST_F(PartyPlacement, ThePlayerHeroineIsTheLatestZivozWhileSheLives) {
    RefObj<Sprite> first = CommonUse::CreatePartyMember(Info(u"Zivoz"));
    RefObj<Sprite> second = CommonUse::CreatePartyMember(Info(u"Zivoz"));
    EXPECT_EQ(PlayerHeroine, PartyList.back().Get());
    // Cleared so that first and second hold the only remaining references.
    PartyList.clear();
    first.Release(); // not the player: she stays
    EXPECT_NE(PlayerHeroine, nullptr);
    second.Release();
    EXPECT_EQ(PlayerHeroine, nullptr);
}

} // namespace
