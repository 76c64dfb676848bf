// A small floor for the party members' tests: a 60 x 8 cell map with a floor on its bottom row,
// the scene's pools and hit checker, a player heroine who leads the line, and enemies that note
// the blows they take. Characters are made from text sources by the sample-data builder.
#pragma once

#include "CharacterGen.h"
#include "PlainHeroine.h"
#include "ScenarioFixture.h"
#include "characters/Heroine.h"
#include "framework/ChipShapeBitmap.h"
#include "framework/HitChecker.h"
#include "framework/InstanceGenerator.h"
#include "framework/MemPoolFactory.h"
#include "framework/SceneChange.h"

#include <string>
#include <utility>
#include <vector>

class MemberLeader : public PlainHeroine, public InstanceGenerator {
public:
    MemberLeader() : PlainHeroine(true) {}
};

// An enemy that notes every blow; its picture is the "的" animation of the character given.
class MemberTarget : public Mover {
public:
    bool OnDammaged(Sprite*, int32_t power) override {
        taken.push_back(power);
        return true;
    }
    void Update() override { SetImage(u"的", 0); }
    int32_t GetSpriteGroup() const override { return 0x88; } // Mover | Enemy
    std::vector<int32_t> taken;
};

// The small hit areas that free-standing attacks use.
inline constexpr const char* kMemberWeaponCharacter = R"(anim 独立判定
frame picture=fill size=8x8 colour=ffffff anchor=4,4 body1=-4,-4,8,8 attack1=-4,-4,8,8 flags=11
)";

class MemberWorld : public ScenarioWorld {
protected:
    static constexpr double kFloorY = 111.0;
    static constexpr int kColumns = 60;

    // The 60 x 8 cells with a floor on the bottom row.
    static writers::MapSource FloorMap() {
        writers::MapSource m = EmptyMap(kColumns, 8, 5);
        for (int c = 0; c < kColumns; ++c) {
            m.attributes[static_cast<size_t>(7 * kColumns + c)] = 1;
        }
        return m;
    }

    // characters: name and text source of each character the test needs; entries: the store's
    // further entries, such as event scripts.
    void SetUpWorld(const std::vector<std::pair<std::u16string, const char*>>& characters,
                    const std::u16string& extraFlags, const writers::MapSource& m = FloorMap(),
                    std::vector<writers::TextEntry> entries = {}) {
        UseSceneWithoutHud();
        for (const auto& [name, text] : characters) {
            contentgen::CharacterModel model;
            std::string error;
            ASSERT_TRUE(contentgen::ParseCharacter(text, "test", model, error)) << error;
            Register(name, contentgen::ToCharacterSource(model));
        }
        InstanceGenerator::Initialize();
        InstanceGenerator::Register<MemberLeader>(u"MemberLeader");
        extraFlags_ = extraFlags;
        map_ = MakeScenarioMap(m, u"0/0/960/128", std::move(entries));
        RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(map_));
        bitmap.Get()->Build();
        CommonUse::SetChipShapeBitmap(bitmap);
        pools_ = RefObj<MemPoolFactory>(new MemPoolFactory);
        pools_.Get()->ConfigurePools();
        CommonUse::SetMemPoolFactory(pools_);
        checker_ = RefObj<HitChecker>(new HitChecker(0, 0, 1, 1));
        CommonUse::SetHitChecker(checker_);
        map_->SetCameraX(320);
        Frame(); // the map's first run
    }
    void TearDown() override {
        SceneChangeState = SceneChangeStateRecord();
        PartyList.clear();
        PlayerHeroine = nullptr;
        CurrentMemPoolFactory.Release();
        ScenarioWorld::TearDown();
    }

    // One frame as the main loop runs it: the map, then the hits.
    void Frame() {
        map_->Run();
        checker_.Get()->Collect(*map_);
        checker_.Get()->Resolve();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    template <class T> std::vector<T*> OnMap() {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, false);
        std::vector<T*> out;
        for (Sprite* s : found) {
            out.push_back(static_cast<T*>(s));
        }
        return out;
    }
    void SetFlag(const char16_t* name, bool on) {
        GameFlags[static_cast<size_t>(CommonUse::GetGameFlagDef()->GetFlagID(name))] = on ? 1 : 0;
    }

    // The player at leaderX and the member behind her at memberX, both on the floor and in the
    // party, restored by their first frame.
    template <class Member>
    std::pair<MemberLeader*, Member*> Party(double leaderX, double memberX) {
        auto* leader = new MemberLeader;
        auto* member = new Member;
        for (Heroine* h : {static_cast<Heroine*>(leader), static_cast<Heroine*>(member)}) {
            h->SetX(h == leader ? leaderX : memberX);
            h->SetY(kFloorY);
            h->SetZ(0.5);
            RefObj<Sprite> sprite(h);
            map_->AddSprite(sprite);
            PartyList.push_back(sprite.CastToHeroine());
        }
        Frame();
        return {leader, member};
    }
    // Before the jump's flagged image an air attack shows the first picture of "ジャンプ攻撃1",
    // past it that of "ジャンプ攻撃2"; a new jump starts over. Held, the attack stops on its last
    // picture.
    template <class Member>
    void ExpectAirAttackPictures(Member* member, const std::u16string& characterName) {
        SpriteCharacter* character = FindSpriteCharacter(characterName);
        const auto picture = [&](const char16_t* animation) {
            return character->GetDefinition(
                character->GetAnimation(animation).definitionNumbers[0]);
        };
        bool cancel = false;
        for (bool pastTurn : {false, true}) {
            SCOPED_TRACE(pastTurn);
            member->OnJump(true);
            for (int frame = 1; frame < (pastTurn ? 4 : 3); ++frame) {
                member->OnJump(false);
            }
            EXPECT_EQ(member->IsSecondJumpPhase(), pastTurn);
            member->OnJumpAttack(true, cancel);
            EXPECT_EQ(member->GetCurrentDefinition(),
                      picture(pastTurn ? u"ジャンプ攻撃2" : u"ジャンプ攻撃1"));
        }
        for (int frame = 1; frame < 10; ++frame) {
            member->OnJumpAttack(false, cancel);
        }
        EXPECT_EQ(member->GetAnimCounter(), 5) << "held on the last picture";
    }
    MemberTarget* AddTarget(double x, double y, const std::u16string& character) {
        auto* target = Add<MemberTarget>(map_, x, y);
        target->SetCharacter(FindSpriteCharacter(character));
        target->SetZ(0.5);
        return target;
    }

    MapScenarioCommon* map_ = nullptr;
    RefObj<MemPoolFactory> pools_;
    RefObj<HitChecker> checker_;
};
