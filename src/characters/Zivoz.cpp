/*
 * Zivoz's heroine behaviour. She is built with Heroine(true), counts down an attack cooldown each
 * update, and plays animations through Play, which on a mode's first frame also removes her melee
 * entity. At a need limit she starts the game-over script at a label chosen by the need. She loads
 * her starting coins and items from a table and handles two script commands that jump the running
 * script by her own toilet needs or another member's.
 */
#include "characters/Zivoz.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/AnimationUses.h"
#include "data/ClassUses.h"
#include "data/GameFlagDef.h"
#include "data/SpriteCharacter.h"
#include "data/StringEnum.h"
#include "data/TaskListFactory.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "kit/kit.h"
#include "ui/InfoStatusBalloon.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

void RegisterZivoz() {
    InstanceGenerator::Register<Zivoz>(u"Zivoz");
}

const InstanceGenerator::Registrar registrar(&RegisterZivoz);
// A party that names no one starts with her (PlayerClassName).
const ClassUses kPlayer(u"Zivoz");

const AnimationUses kAnimations(u"zivoz",
                                {u"立ち", u"立ち(疲労)", u"立ち(渇き)", u"立ち(空腹)",
                                 u"立ち(尿意)", u"立ち(便意)", u"走る", u"ジャンプ", u"しゃがむ",
                                 u"しゃがみ→立ち", u"ダメージ", u"ダウン1", u"ダウン2", u"立ち攻撃",
                                 u"しゃがみ攻撃", u"対空攻撃", u"ジャンプ攻撃", u"対地攻撃",
                                 u"ジャンプ対空攻撃"},
                                AnimationUses::kTouching);

constexpr double kWalkSpeed = 5.0;
constexpr double kJumpSpeed = 10.0;
// Script key started by NeedLimitDown, at a label chosen by the need that hit its limit.
constexpr char16_t kGameoverScript[] = u"エリー_ゲームオーバー処理";

} // namespace

Zivoz::Zivoz() : Heroine(true) {
    SetCharacter(FindSpriteCharacter(u"zivoz"));
}

Zivoz::~Zivoz() = default;

void Zivoz::Update() {
    Heroine::Update();
    // The cooldown stops at 0 rather than going negative.
    if (attackCooldown_ > 0) {
        --attackCooldown_;
    }
}

void Zivoz::ResetPoo() {
    Heroine::ResetPoo();
    // Besides the heroine's reset, the game flag named by Zivoz_Drunk_MysteryLiquid is cleared to
    // 0.
    GameFlags[FlagInfo::getFlagID(SpecificGameFlagDef.GetValue(u"Zivoz_Drunk_MysteryLiquid", 0))] =
        0;
}

void Zivoz::GetMoveSpeeds(double& walk, double& jump) {
    walk = kWalkSpeed;
    jump = kJumpSpeed;
    // Asked only when no record came with the scene change: a new game.
    LoadInitialItems();
}

void Zivoz::GetEventListName(std::u16string& name) {
    name = u"エリーのイベント一覧";
}

bool Zivoz::Play(const std::u16string& animation, int32_t framesPerImage, AtEnd atEnd, bool first) {
    if (first) {
        animCounter_ = 0;
        RemoveMeleeEntity();
    }
    // Without her character every animation has ended at once.
    if (GetCharacter() && !Animate(animation, animCounter_, framesPerImage, true)) {
        return false;
    }
    // At the end a loop restarts at 0 and a hold steps back one so the last picture stays; either
    // way it returns true, which the squat hooks report as done.
    animCounter_ = atEnd == AtEnd::kLoop ? 0 : animCounter_ - 1;
    return true;
}

void Zivoz::OnStand(bool first) {
    // The picture follows the meter her warning balloon shows, by its kind.
    static const std::u16string kStands[] = {u"立ち",       u"立ち(疲労)", u"立ち(渇き)",
                                             u"立ち(空腹)", u"立ち(尿意)", u"立ち(便意)"};
    const InfoStatusBalloon* balloon = GetStatusBalloon();
    const int32_t kind = balloon ? balloon->GetShownKind() : 0;
    // A kind outside 1 to 5, or no balloon, falls back to the plain stand.
    const std::u16string& animation = kStands[kind >= 1 && kind <= 5 ? kind : 0];
    // A change to a shorter animation starts it over.
    if (GetCharacter() && IsAnimationEnd(animation, static_cast<uint32_t>(animCounter_ / 5))) {
        animCounter_ = 0;
    }
    Play(animation, 5, AtEnd::kLoop, first);
}

void Zivoz::OnMove(bool first) {
    Play(u"走る", 3, AtEnd::kLoop, first);
}

void Zivoz::OnJump(bool first) {
    Play(u"ジャンプ", 2, AtEnd::kLoop, first);
}

void Zivoz::OnSquat(bool first, bool& done) {
    done = Play(u"しゃがむ", 1, AtEnd::kHold, first);
}

void Zivoz::OnSquatStand(bool first, bool& done) {
    done = Play(u"しゃがみ→立ち", 1, AtEnd::kHold, first);
}

void Zivoz::OnDammage(bool first) {
    Play(u"ダメージ", 3, AtEnd::kHold, first);
}

void Zivoz::OnHp0Down1(bool first) {
    Play(u"ダウン1", 3, AtEnd::kHold, first);
}

void Zivoz::OnHp0Down2(bool, bool& done) {
    // The fall's counter runs on into the second picture: nothing restarts.
    done = Play(u"ダウン2", 3, AtEnd::kHold, false);
}

// The first frame starts the game-over script at the label, and the next call reports done, so the
// mode ends one frame later.
void Zivoz::NeedLimitDown(bool first, const std::u16string& label, bool& done) {
    if (first) {
        StartEvent(kGameoverScript, label);
    } else {
        done = true;
    }
}

void Zivoz::OnHungryDown(bool first, bool waterEmpty, bool, bool& done) {
    if (first) {
        animCounter_ = 0;
        RemoveMeleeEntity();
    }
    NeedLimitDown(first, waterEmpty ? u"*渇きマックス時" : u"*飢えマックス時", done);
}

void Zivoz::OnPeePooDown(bool first, bool bladderFull, bool, bool& done) {
    // Unlike hunger, the picture and the melee entity stay as they were.
    NeedLimitDown(first, bladderFull ? u"*尿意マックス時" : u"*便意マックス時", done);
}

// Walks the initial item table. #coin sets her coins from holding, and #item makes an item by id
// and adds it, equipping it as weapon or protector when equipment is 1 and its type matches. Other
// commands and unreadable statements are skipped.
void Zivoz::LoadInitialItems() {
    const std::u16string table = u"初期所持アイテム";
    const int32_t weaponType = ItemTypeDef.GetValue(u"Weapon", -1);
    const int32_t protectorType = ItemTypeDef.GetValue(u"Protector", -1);
    const int count = CommonStore.GetStatementCount(table);
    std::u16string command;
    ParamMap row;
    for (int i = 0; i < count; ++i) {
        if (!CommonStore.GetCommand(table, i, command, row)) {
            continue;
        }
        if (command == u"#coin") {
            SetCoins(GetParamOrDefault(row, u"holding", u"0").GetInt());
            continue;
        }
        if (command != u"#item") {
            continue;
        }
        RefObj<ItemBase> item = MakeOwnedItem(GetParamOrDefault(row, u"id", u"").GetString());
        // The pointer is taken before item is moved into AddItem, so equipping does not read the
        // moved-from item.
        ItemBase* added = item.Get();
        const size_t before = GetItemList().size();
        AddItem(nullptr, nullptr, nullptr, std::move(item));
        // A refused item (she is down, or her list is full) is not equipped either.
        if (GetItemList().size() == before ||
            GetParamOrDefault(row, u"equipment", u"0").GetInt() != 1) {
            continue;
        }
        const int32_t type = ItemTypeOf(*added);
        if (type == weaponType) {
            SetWeapon(added);
        } else if (type == protectorType) {
            SetProtector(added);
        }
    }
}

bool Zivoz::DoPersonalCmd(TextFactoryCmdInfo& info) {
    // The heroine's own commands come first. Each toilet check runs before FetchNextCommand, so a
    // jump it writes into cmdInfo_ is in place when the next command is fetched.
    if (Heroine::DoPersonalCmd(info)) {
        return true;
    }
    if (info.command == u"#check_necessary_toilet") {
        CheckNecessaryToilet(info.arguments);
    } else if (info.command == u"#check_other_member_toilet") {
        CheckOtherMemberToilet(info.arguments);
    } else {
        return false;
    }
    FetchNextCommand();
    return false;
}

void Zivoz::CheckNecessaryToilet(ParamMap& arguments) {
    // Each need counts at half its maximum or more. Bladder 60 of 100 with bowel 40 of 100 picks
    // necessary_pee; with neither, or an empty label, the script goes on.
    const bool bladder = GetBladder() >= GetMaxBladder() * 0.5;
    const bool bowel = GetBowel() >= GetMaxBowel() * 0.5;
    const char16_t* argument = bladder && bowel ? u"necessary_pee_poo"
                               : bladder        ? u"necessary_pee"
                               : bowel          ? u"necessary_poo"
                                                : nullptr;
    if (!argument) {
        return;
    }
    const std::u16string label = GetParamOrDefault(arguments, argument, u"").GetString();
    if (label.empty()) {
        return;
    }
    const int index = GetStore().FindLabel(cmdInfo_.scriptKey, label);
    if (index < 0) {
        // Going on after the command beats starting the script over.
        LogError(u"Zivoz #check_necessary_toilet: %s has no label %s; the script goes on",
                 cmdInfo_.scriptKey.c_str(), label.c_str());
        return;
    }
    cmdInfo_.index = index;
}

void Zivoz::CheckOtherMemberToilet(ParamMap& arguments) {
    const ThreeTypesHolder* cases = FindParam(arguments, u"case");
    if (!cases) {
        LogError(u"Zivoz #check_other_member_toilet: %s has no case; the script goes on",
                 cmdInfo_.scriptKey.c_str());
        return;
    }
    // Candidates are the other members whose bowel is at its maximum; Zivoz herself is left out by
    // class name.
    std::vector<Heroine*> candidates;
    for (const RefObj<Heroine>& member : PartyList) {
        Heroine* heroine = member.Get();
        if (heroine && heroine->GetClassName() != u"Zivoz" &&
            heroine->GetBowel() >= heroine->GetMaxBowel()) {
            candidates.push_back(heroine);
        }
    }
    if (candidates.empty()) {
        return;
    }
    const int last = static_cast<int>(candidates.size()) - 1;
    const Heroine* chosen =
        candidates[static_cast<size_t>(std::clamp(GetRandomUpTo(last), 0, last))];
    // Cases split on "/". "Krista eq scr->*lab" gives eq 6 and arrow 13, so class "Krista", key
    // "scr" (3 characters from 10) and label "*lab". Only the first case naming the chosen
    // member's class is used.
    for (const std::u16string& pair : SplitString(cases->GetString(), u"/")) {
        const size_t eq = pair.find(u" eq ");
        const size_t arrow = pair.find(u"->", eq == std::u16string::npos ? 0 : eq);
        if (eq == std::u16string::npos || arrow == std::u16string::npos) {
            LogError(
                u"Zivoz #check_other_member_toilet: the case %s is not \"class eq key->label\"",
                pair.c_str());
            continue;
        }
        if (pair.substr(0, eq) != chosen->GetClassName()) {
            continue;
        }
        const std::u16string key = pair.substr(eq + 4, arrow - eq - 4);
        const std::u16string label = pair.substr(arrow + 2);
        cmdInfo_.scriptKey = key;
        cmdInfo_.index = GetStore().FindLabel(key, label);
        if (cmdInfo_.index < 0) {
            LogError(u"Zivoz #check_other_member_toilet: %s has no label %s", key.c_str(),
                     label.c_str());
        }
        return;
    }
}

// The name the generator registered for Zivoz, found through typeid.
std::u16string PlayerClassName() {
    return InstanceGenerator::GetClassName(typeid(Zivoz));
}
