// A play test of the lobbed weapons, the bomb and the torch on the sample data: a test slot that
// holds all nine special weapons is loaded from the title, and on the field Zivoz throws each of
// these to the right (equipped and attacking by direct calls), and each one's sounds are heard;
// then at the west end she throws the torch at the branch that shuts it: the fire chain burns it
// away, more fire strikes the box behind it open, and she walks to the bag it drops, which sets
// Field_Treasure2. Screenshots of each weapon and of the branch and the box are probed; with
// QM_PLAY_SHOTS set they are also kept in that folder for review.
#include "../kit/ScanCodes.h"
#include "FieldScene.h"
#include "SlotLoad.h"
#include "base/WideFormat.h"
#include "characters/Zivoz.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "framework/HeroineServices.h"
#include "items/ItemBase.h"
#include "items/ItemBomb.h"
#include "items/ItemEntity.h"
#include "items/ItemSteelHammer.h"
#include "items/ItemWaterBalloon.h"
#include "items/ItemWoodHammer.h"
#include "items/WeaponTorch.h"
#include "world/FacilityWoodBrunch.h"
#include "world/TreasureBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Frames given to each throw: the weapon's flight, its blast or fire, and its wait.
constexpr int kThrowFrames = 50;
constexpr int kFirstThrow = 70;

// How many sprites of exactly that class the running map holds, queued ones included.
template <class T> size_t Live() {
    std::vector<Sprite*> found;
    if (MapBase* map = CurrentMap.Get()) {
        map->CollectSpritesByType(found, typeid(T), true, false);
    }
    return found.size();
}

struct Weapon {
    const char16_t* id;
    std::vector<std::string> sounds;
    // When its picture is kept: the hammer in flight, the splash, the blasts, the fire chain.
    bool (*showing)();
};

const Weapon kWeapons[] = {
    {u"ItemWoodHammer",
     {"slash", "hammer"},
     [] { return Live<ItemWoodHammer::WoodHammerEntity>() > 0; }},
    {u"ItemSteelHammer",
     {"slash", "hammer"},
     [] { return Live<ItemSteelHammer::SteelHammerEntity>() > 0; }},
    {u"ItemWaterBalloon",
     {"throw2"},
     [] { return Live<ItemWaterBalloon::WaterBalloonSplash>() > 0; }},
    {u"ItemBomb", {"throw2", "bomb1"}, [] { return Live<ItemBomb::BombBlast>() >= 4; }},
    {u"ItemTorch", {"throw2"}, [] { return Live<WeaponTorch::TorchFire>() >= 5; }},
};

class WeaponsPlay : public ArsenalSlotPlay {
protected:
    // The sound names of the log's plays.
    static std::set<std::string> PlayedNames() {
        std::map<int, std::string> names;
        for (const char16_t* name :
             {u"slash", u"hammer", u"throw2", u"bomb1", u"fire2", u"treasurebox_open"}) {
            if (const Sound* sound = SETable.Get(name)) {
                names[sound->GetHandle()] = ToUtf8(name);
            }
        }
        std::set<std::string> played;
        for (const std::string& line : kit::headless::TakeSoundLog()) {
            int handle = 0;
            if (std::sscanf(line.c_str(), "play %d", &handle) == 1 && names.count(handle)) {
                played.insert(names[handle]);
            }
        }
        return played;
    }
    static void Attack(Zivoz& zivoz) {
        zivoz.SetActionMode(Heroine::kStandAttack);
        zivoz.SetFirstFrame(true);
    }
    static ItemBase* Owned(Zivoz& zivoz, const std::u16string& id) {
        for (const RefObj<ItemBase>& item : zivoz.GetItemList()) {
            if (item.Get() && ItemIdOf(*item.Get()) == id) {
                return item.Get();
            }
        }
        return nullptr;
    }
};

TEST_F(WeaponsPlay, EachWeaponIsHeardAndTheTorchBurnsTheBranchToTheBagBehindIt) {
    bool isZivoz = false;
    std::vector<std::set<std::string>> heard(std::size(kWeapons));
    std::vector<int> shown;
    int westAt = -1, burningAt = -1, branchGoneAt = -1, openedAt = -1, pickedAt = -1;
    int lastHp = TreasureBox::kDefaultHitPoints;
    std::vector<int> strikes;
    bool flagBefore = true, flagAfter = false;
    EventController::SetFrameHook([&](int frame) {
        const int t = slot_.Step(frame);
        if (t < 0) {
            return frame < 600;
        }
        auto* zivoz = dynamic_cast<Zivoz*>(PlayerHeroine);
        if (t == 60) {
            isZivoz = zivoz != nullptr;
            if (!zivoz) {
                return false;
            }
            for (const Weapon& weapon : kWeapons) {
                EXPECT_NE(Owned(*zivoz, weapon.id), nullptr)
                    << ToUtf8(weapon.id) << " is not in the slot";
            }
            flagBefore = GameFlags[static_cast<size_t>(
                             CommonUse::GetGameFlagDef()->GetFlagID(u"Field_Treasure2"))] == 1;
            Shot("0_west_end.png");
            kit::headless::RecordSoundLog();
        }
        if (t < kFirstThrow || !zivoz) {
            return t <= 60 || zivoz;
        }
        // Each weapon in turn, thrown to the right where the field is open.
        const int k = (t - kFirstThrow) / kThrowFrames;
        const int since = (t - kFirstThrow) % kThrowFrames;
        if (k < static_cast<int>(std::size(kWeapons))) {
            if (since == 0) {
                zivoz->SetDirection(0);
                zivoz->SetWeapon(Owned(*zivoz, kWeapons[k].id));
                Attack(*zivoz);
            }
            // Two frames after it shows, so what the map has just queued is drawn.
            if (since > 5 && shown.size() == static_cast<size_t>(k) && kWeapons[k].showing()) {
                shown.push_back(since);
            }
            if (shown.size() == static_cast<size_t>(k) + 1 && since == shown.back() + 2) {
                Shot(std::to_string(k + 1) + "_" + ToUtf8(kWeapons[k].id) + ".png");
            }
            if (since == kThrowFrames - 1) {
                heard[static_cast<size_t>(k)] = PlayedNames();
            }
            return true;
        }
        // Then west: she walks to the branch and throws the torch at it until it burns away,
        // and on at the box behind it until it opens.
        if (westAt < 0) {
            westAt = t;
            zivoz->SetWeapon(Owned(*zivoz, u"ItemTorch"));
        }
        const int w = t - westAt;
        auto* branch = FirstOnMap<FacilityWoodBrunch>();
        TreasureBox* box = FirstOnMap<TreasureBox>();
        // Once the bag has landed she walks to it.
        ItemEntity* bag = FirstOnMap<ItemEntity>();
        const bool toBag = openedAt >= 0 && bag && bag->GetState() == ItemEntity::kLanded;
        kit::headless::SetKey(kScanLeft, w < 20 || (toBag && bag->GetX() < zivoz->GetX()));
        kit::headless::SetKey(kScanRight, toBag && bag->GetX() > zivoz->GetX());
        if (w >= 25 && openedAt < 0 && zivoz->GetActionMode() == Heroine::kStand) {
            zivoz->SetDirection(1);
            Attack(*zivoz);
        }
        if (branch && branch->IsBurning() && burningAt < 0) {
            burningAt = w;
        }
        if (burningAt >= 0 && w == burningAt + 6) {
            Shot("6_branch_burning.png");
        }
        if (burningAt >= 0 && !branch && branchGoneAt < 0) {
            branchGoneAt = w;
        }
        // Fires go on striking the open box until it leaves: the strikes up to its opening.
        if (box && openedAt < 0 && box->GetHitPoints() < lastHp) {
            strikes.push_back(lastHp - box->GetHitPoints());
            lastHp = box->GetHitPoints();
        }
        if (box && box->GetState() != TreasureBox::kClosed && openedAt < 0) {
            openedAt = w;
            Shot("7_box_open.png");
        }
        if (openedAt >= 0 && pickedAt < 0 && w > openedAt + 10 && !FirstOnMap<ItemEntity>()) {
            pickedAt = w;
        }
        if (pickedAt >= 0 && w == pickedAt + 20) {
            kit::headless::ReleaseAllKeys();
            flagAfter = GameFlags[static_cast<size_t>(
                            CommonUse::GetGameFlagDef()->GetFlagID(u"Field_Treasure2"))] == 1;
            Shot("8_bag_taken.png");
            return false;
        }
        return w < 600;
    });
    {
        EventControllerEx controller;
        controller.Start(&CreateFirstScene);
    }
    ASSERT_TRUE(slot_.Entered()) << "the field never loaded";
    ASSERT_TRUE(isZivoz) << "the field's player is Zivoz";
    for (size_t k = 0; k < std::size(kWeapons); ++k) {
        for (const std::string& sound : kWeapons[k].sounds) {
            EXPECT_TRUE(heard[k].count(sound)) << ToUtf8(kWeapons[k].id) << " without " << sound;
        }
    }
    EXPECT_EQ(shown.size(), std::size(kWeapons)) << "each weapon was seen at work";
    EXPECT_FALSE(flagBefore);
    ASSERT_GE(burningAt, 0) << "the torch's fire never reached the branch";
    EXPECT_GT(branchGoneAt, burningAt);
    ASSERT_GE(openedAt, 0) << "the box behind the branch never opened";
    EXPECT_EQ(std::accumulate(strikes.begin(), strikes.end(), 0), 3) << "three strikes open it";
    EXPECT_GE(strikes.size(), 2u) << "more than one fire";
    ASSERT_GE(pickedAt, 0) << "the bag was never picked up";
    EXPECT_TRUE(flagAfter) << "Field_Treasure2";

    // The branch's brown (0x6a4a20) shuts the west end at first and is gone at the end; the
    // torch's orange fires run along the ground right of her, the blasts' yellow flares there.
    const auto branchBrown = [](Rgb p) {
        return p.r > 90 && p.r < 120 && p.g > 60 && p.g < 90 && p.b < 50;
    };
    EXPECT_GT(Count("0_west_end.png", 0, 290, 300, 462, branchBrown), 500);
    EXPECT_EQ(Count("8_bag_taken.png", 0, 290, 800, 462, branchBrown), 0);
    const auto orange = [](Rgb p) { return p.r > 230 && p.g > 100 && p.g < 200 && p.b < 90; };
    EXPECT_GT(Count("5_ItemTorch.png", 280, 400, 800, 462, orange), 20);
    const auto flare = [](Rgb p) { return p.r > 230 && p.g > 200 && p.b < 170; };
    EXPECT_GT(Count("4_ItemBomb.png", 280, 400, 800, 500, flare), 20);
    EXPECT_EQ(Count("3_ItemWaterBalloon.png", 280, 400, 800, 500, flare), 0);

    std::istringstream log(TempDir::Read("gamelog.txt"));
    for (std::string line; std::getline(log, line);) {
        EXPECT_EQ(line.find("error:"), std::string::npos) << line;
    }
}

} // namespace
