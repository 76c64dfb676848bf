/*
 * Tests how a party member follows the player. Each test builds a two-heroine party with Line and
 * then calls the member's FollowLeader or UpdateMemberNeed directly, without running frames. The
 * tests check that she approaches the leader's side and stops short of it, that she rides the
 * leader's platform only while the leader is not jumping, that she stands and waits while the
 * leader runs a script, and how her bowel restarts once it is empty.
 */
#include "HeroineFixture.h"

namespace {

class HeroineFollowing : public HeroineWorld {
protected:
    // The player at (leaderX, 100) and a member behind her at (memberX, 100), both in the party.
    std::pair<TestHeroine*, TestHeroine*> Line(double leaderX, double memberX) {
        RefObj<Sprite> first, second;
        TestHeroine* leader = Put(leaderX, 100, true, &first);
        TestHeroine* member = Put(memberX, 100, false, &second);
        // The party list holds the handles that Put filled in, so each heroine's party index
        // matches her place in the list.
        PartyList = {first.CastToHeroine(), second.CastToHeroine()};
        leader->SetPartyIndex(0);
        member->SetPartyIndex(1);
        // The histories are reset only after both positions are set, so the member's first
        // FollowLeader reads the leader at (leaderX, 100).
        leader->ResetPositionHistory();
        member->ResetPositionHistory();
        return {leader, member};
    }
};

TEST_F(HeroineFollowing, AtTheSameHeightSheStopsShortOfTheLeadersSide) {
    auto [leader, member] = Line(200, 100);
    member->FollowLeader();
    // Her goal is 200 - 32 = 168, so the first step covers a quarter of the 68-pixel gap, 17
    // pixels, and ends at 117.
    EXPECT_DOUBLE_EQ(member->GetX(), 117.0) << "a quarter of the way to 32 short of her";
    for (int i = 0; i < 100; ++i) {
        member->FollowLeader();
    }
    EXPECT_NEAR(member->GetX(), 168.0, 1e-6);
    EXPECT_GT(member->GetZ(), leader->GetZ()) << "drawn just behind";
}

TEST_F(HeroineFollowing, SheRidesTheLeadersPlatformOnlyWhileTheLeaderIsNotJumping) {
    auto [leader, member] = Line(200, 150);
    leader->SetOnRidable(true);
    leader->SetY(80); // the platform rose under her
    // Resetting after the rise puts y 80 into the history that the member reads.
    leader->ResetPositionHistory();
    leader->SetActionMode(Heroine::kJump);
    member->FollowLeader();
    EXPECT_EQ(member->GetY(), 100.0) << "left alone while the leader is airborne";
    leader->SetActionMode(Heroine::kStand);
    member->FollowLeader();
    EXPECT_EQ(member->GetY(), 80.0);
    EXPECT_TRUE(member->GetHistory()[0].onRidable) << "so the one behind her rides too";
}

// While the one ahead runs a script a member stands (her stand hook starts over) and waits; an
// attack she is in runs on untouched.
TEST_F(HeroineFollowing, SheStandsAndWaitsWhileTheOneAheadRunsAScript) {
    struct Case {
        int32_t mode;
        int32_t expected;
        size_t standCalls;
    };
    const Case cases[] = {
        {Heroine::kMove, Heroine::kWait, 1},
        {Heroine::kWait, Heroine::kWait, 1},
        {Heroine::kStandAttack, Heroine::kStandAttack, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto [leader, member] = Line(200, 100);
        leader->SetActionMode(Heroine::kCommandModeExecuting);
        leader->ResetPositionHistory();
        member->SetActionMode(c.mode);
        member->calls.clear();
        member->FollowLeader();
        EXPECT_EQ(member->GetActionMode(), c.expected);
        // The expected log is standCalls copies of {"Stand", true}.
        EXPECT_EQ(member->calls,
                  (std::vector<std::pair<std::string, bool>>(c.standCalls, {"Stand", true})));
        // The party is cleared so that the next case's Line starts a new one.
        PartyList.clear();
    }
}

TEST_F(HeroineFollowing, AMembersEmptyBowelRestartsInTheLowerThird) {
    auto [leader, member] = Line(200, 150);
    // Twenty refills from empty must each land between 0.01 and 33.01.
    for (int i = 0; i < 20; ++i) {
        member->SetBowel(0.0);
        member->UpdateMemberNeed();
        EXPECT_GE(member->GetBowel(), 0.01);
        EXPECT_LE(member->GetBowel(), 33.01);
    }
    const double bowel = member->GetBowel();
    leader->SetActionMode(Heroine::kCommandModeExecuting);
    member->UpdateMemberNeed();
    EXPECT_EQ(member->GetBowel(), bowel) << "still while the player runs a script";
}

} // namespace
