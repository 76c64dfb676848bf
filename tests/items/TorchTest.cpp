/*
 * Tests for the thrown torch, a WeaponTorch that flies from the player's hand and, on meeting a
 * wall, a branch or the ground, is removed and leaves a chain of TorchFire entities along the
 * ground. The fixture's Watch advances the world frame by frame and records each live fire on the
 * first frame it is seen, keyed by serial. Fires returns those records ordered by serial. Tests
 * then compare the fires' places and frames, the torch's removal, the sounds played and the blows
 * an enemy receives.
 */
#include "LobbedWorld.h"

#include "framework/MemPoolFactory.h"
#include "items/WeaponTorch.h"
#include "world/FacilityWoodBrunch.h"

#include <array>
#include <map>
#include <vector>

namespace {

class TorchTest : public LobbedWorld {
protected:
    using Fire = WeaponTorch::TorchFire;

    // Each fire as it first showed: its frame and place, by serial.
    struct Seen {
        // The fixture's frame_ as it stood on the Advance in which the fire was first live.
        int frame = 0;
        double x = 0, y = 0;
    };
    void Watch(int frames) {
        for (int i = 0; i < frames; ++i) {
            Advance();
            for (Fire* fire : Live<Fire>()) {
                // emplace leaves an existing entry untouched, so only a fire's first frame and
                // place are kept while it stays live over many frames.
                fires_.emplace(fire->GetSerial(), Seen{frame_, fire->GetX(), fire->GetY()});
            }
        }
    }
    std::vector<Seen> Fires() const {
        std::vector<Seen> out;
        for (const auto& [serial, seen] : fires_) {
            out.push_back(seen);
        }
        return out;
    }

    // A std::map, so Fires lists fires in ascending serial, not in the order Watch met them.
    std::map<uint64_t, Seen> fires_;
};

TEST_F(TorchTest, AgainstAnAdjacentWallItIgnitesInItsFirstUpdate) {
    // The torch meets the wall 12 pixels ahead in its first update. After that update's 3-pixel
    // step, the fire stands at handX_ + 3.
    PutWall(handX_ + 12);
    Step();
    auto* torch = Throw<WeaponTorch>(u"ItemTorch", *player_, 0);
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(torch->GetPower(), 7) << "the torch item's own power";
    // Only the throw sound is heard before the world advances.
    EXPECT_EQ(Played(), std::vector<std::string>{"throw2"});
    Advance();
    EXPECT_TRUE(torch->IsRemoved());
    const std::vector<Fire*> fires = Live<Fire>();
    ASSERT_EQ(fires.size(), 1u);
    EXPECT_EQ(fires[0]->GetX(), handX_ + 3.0) << "at the wall";
    EXPECT_EQ(fires[0]->GetSpread(), WeaponTorch::kSpread);
}

TEST_F(TorchTest, SixFiresRunEightyPixelsAlongTheGroundOneEverySecondFrame) {
    auto* torch = Throw<WeaponTorch>(u"ItemTorch", *player_, 0);
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(torch->GetVy(), -4.0);
    Advance();
    EXPECT_EQ(torch->GetX(), handX_ + 3.0) << "3 pixels a frame the way she faces";
    Watch(60);
    const std::vector<Seen> fires = Fires();
    ASSERT_EQ(fires.size(), 6u);
    for (size_t i = 1; i < fires.size(); ++i) {
        // Each fire stands one 16-pixel cell past the one before it and appears two frames after
        // it.
        EXPECT_EQ(fires[i].x - fires[i - 1].x, 16.0);
        EXPECT_EQ(fires[i].frame - fires[i - 1].frame, 2);
        EXPECT_EQ(fires[i].y, kGround - 1) << "on the ground";
    }
    // Six fires make five gaps, and 5 × 16 = 80 pixels from the first fire to the last.
    EXPECT_EQ(fires.back().x - fires.front().x, 80.0);
    EXPECT_TRUE(Live<Fire>().empty()) << "each burns one pass of its animation";
}

TEST_F(TorchTest, ThrownOverADropItLeavesTheMapPastItsBottom) {
    // The ground opens from just in front of her to the right edge.
    std::vector<std::array<int32_t, 3>> hole;
    // Starts at the column after the one holding her hand. With the hand at x 50 that is column 4,
    // so columns 4 to 19 of rows 8 and 9 become attribute 0, which is no wall.
    for (int32_t column = static_cast<int32_t>(handX_) / 16 + 1; column < 20; ++column) {
        hole.push_back({column, 8, 0});
        hole.push_back({column, 9, 0});
    }
    SetCells(hole);
    auto* torch = Throw<WeaponTorch>(u"ItemTorch", *player_, 0);
    ASSERT_NE(torch, nullptr);
    const RefObjId id = torch->GetId();
    int gone = 0;
    // gone holds the first frame on which the torch is no longer on the map and stays 0 while it
    // still is. The loop ends on the first nonzero value.
    for (int frame = 1; frame <= 60 && !gone; ++frame) {
        Advance();
        gone = map_->ContainsSprite(id, true) ? 0 : frame;
    }
    EXPECT_GT(gone, 0) << "still falling after 60 frames, at y " << torch->GetY();
    EXPECT_TRUE(torch->IsRemoved());
    Watch(30);
    EXPECT_TRUE(Fires().empty()) << "nothing to set alight down there";
}

TEST_F(TorchTest, AFireInsideAWallEndsTheChainAndThrowsStraightUpHaveNoSidewaysSpeed) {
    PutWall(handX_ + 10);
    // Facing direction 0 with a 270 throw sends the torch straight up, so its x never changes and
    // the first fire lands at handX_.
    player_->SetDirection(0);
    auto* torch = Throw<WeaponTorch>(u"ItemTorch", *player_, 270);
    ASSERT_NE(torch, nullptr);
    Advance();
    EXPECT_EQ(torch->GetX(), handX_);
    Watch(60);
    const std::vector<Seen> fires = Fires();
    ASSERT_EQ(fires.size(), 2u) << "the second stands in the wall";
    EXPECT_EQ(fires[0].x, handX_);
    // The chain moves 16 pixels per fire. handX_ + 16 lies past the wall's edge at handX_ + 10, so
    // this fire is inside the wall and no third one follows.
    EXPECT_EQ(fires[1].x, handX_ + 16.0);
}

TEST_F(TorchTest, AFireStartedInTheAirFalls8PixelsAFrameUntilItFindsTheGround) {
    // A fire made straight from the memory pool, with no torch, and placed at y 60 in the air.
    RefObj<Fire> handle = CommonUse::GetMemPoolFactory()->New<Fire>();
    Fire* fire = handle.Get();
    fire->Kindle(0, 0, 7);
    fire->SetX(handX_);
    fire->SetY(60);
    map_->AddSprite(handle.CopyAsBase<Sprite>());
    std::vector<double> ys;
    // From 60 it drops 8 a frame through 68, 76 and on to 116. On the eighth frame it is within a
    // cell of the ground and is set to kGround - 1.
    for (int i = 0; i < 8; ++i) {
        Advance();
        ys.push_back(fire->GetY());
    }
    // Within a cell of the ground it is found and the fire stands on it.
    EXPECT_EQ(ys, (std::vector<double>{68, 76, 84, 92, 100, 108, 116, kGround - 1}));
}

TEST_F(TorchTest, EachFireStrikesOnceWithTheTablePowerWhateverHerAttackAndItems) {
    // Big enough to lie in two of the hit checker's cells, which list it twice.
    StruckEnemy* enemy = PutEnemy(handX_ + 40, kGround - 61, u"bigbox");
    // Attack ×50, a blade whose hook adds 100 and a charm that doubles held damage are all set up,
    // yet each fire's blow stays at the torch's 7.
    player_->SetAttackMultiplier(50.0);
    RefObj<ItemBase> blade = MakeOwnedItem(u"ItemTestBlade");
    player_->AddItem(nullptr, nullptr, nullptr, blade);
    player_->SetWeapon(blade.Get());
    player_->AddItem(nullptr, nullptr, nullptr, MakeOwnedItem(u"ItemTestCharm"));
    Step();
    Throw<WeaponTorch>(u"ItemTorch", *player_, 90);
    Watch(60);
    EXPECT_EQ(Fires().size(), 6u);
    // Six fires give six blows of 7, even though the enemy lies in two hit cells.
    EXPECT_EQ(enemy->Powers(), std::vector<int32_t>(6, 7)) << "one blow from each fire";
    for (const Blow& blow : enemy->blows) {
        EXPECT_EQ(blow.attribute, 1) << "Fire";
    }
    EXPECT_TRUE(ItemTestCharm::seen.empty()) << "no item's hook runs";
}

TEST_F(TorchTest, AFireSetsTheBranchAlight) {
    auto* branch = Add<FacilityWoodBrunch>(map_, handX_ + 30, kGround - 1);
    Step();
    auto* torch = Throw<WeaponTorch>(u"ItemTorch", *player_, 0);
    ASSERT_NE(torch, nullptr);
    // Discards the throw sound so the later read holds only the sounds from the burning.
    Played();
    Watch(14);
    EXPECT_TRUE(torch->IsRemoved()) << "the branch stops it like a wall";
    EXPECT_TRUE(branch->IsBurning());
    const std::vector<std::string> sounds = Played();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "fire2"), sounds.end());
    // After kBurnFrames more frames the branch is no longer among the live entities.
    Watch(FacilityWoodBrunch::kBurnFrames);
    EXPECT_TRUE(Live<FacilityWoodBrunch>().empty()) << "burnt away";
}

} // namespace
