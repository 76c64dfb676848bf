/*
 * Runs the evil spirit boss. Create reads its mode flags, and MoveStep plays whichever action
 * ChooseBattleAction picks. The warps hand control to scripts that call back into DoPersonalCmd to
 * fade, move and turn the spirit. RaiseHands reads the frame flags of 手を上げる to cast curses from
 * four body parts or, for thunder, to light both hands and then call three lightning sources above
 * the heroine. After dying, the spirit blinks and stays on the map. It then sets its action to
 * Dead, so GetStore serves the common store, and starts its defeat script at a fixed frame.
 */
#include "enemies/EnemyEvilSpirit.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/BattleActions.h"
#include "data/FrameFlagNeeds.h"
#include "data/ScriptUses.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "enemies/EnemyEvilSpiritShots.h"
#include "framework/Globals.h"
#include "framework/MemPoolFactory.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"

#include <cmath>
#include <numbers>

namespace {

void RegisterEvilSpirit() {
    InstanceGenerator::Register<EnemyEvilSpirit>(u"EnemyEvilSpirit", &EnemyEvilSpirit::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterEvilSpirit);

const AnimationUses kShown(u"evil_spirit", {u"待機", u"手を上げる", u"魔力", u"雷発生源",
                                            u"雷(打ち消し)", u"雷地面"});
const AnimationUses kShots(u"evil_spirit", {u"呪い", u"雷"}, AnimationUses::kTouching);
const BattleActions kActions(u"EnemyEvilSpirit", {u"Wait", u"WarpApproach", u"WarpLeave",
                                                  u"CurseAttack", u"ThunderAttack"});
const FrameFlagNeeds kThunderFlag(u"evil_spirit", u"手を上げる", FrameFlagNeed::kAnyImage, 4);
const ScriptUses kWarpApproach(u"悪霊(アクション)", u"*ワープ接近", ScriptUse::kSelfAction);
const ScriptUses kWarpLeave(u"悪霊(アクション)", u"*ワープ離れる", ScriptUse::kSelfAction);
const ScriptUses kDefeatScript(u"ボス_悪霊", u"*ボスを倒した", ScriptUse::kSelf);

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int32_t kDammageFrames = 2;
constexpr int32_t kFadeStep = 10;
constexpr double kThunderHeight = 400.0;
constexpr int32_t kThunderSpread = 160;
constexpr int32_t kThunderColumns = 3;

// The image flags of "手を上げる" that cast a curse, and the part it leaves from.
struct CursePart {
    int32_t flag;
    int32_t part;
};
constexpr CursePart kCurseParts[] = {{1, SpritePart::kRhand},
                                     {2, SpritePart::kLhand},
                                     {3, SpritePart::kBody},
                                     {4, SpritePart::kHip}};

} // namespace

EnemyEvilSpirit::EnemyEvilSpirit() {
    SetCharacter(FindSpriteCharacter(u"evil_spirit"));
    SetDirection(1);
}

RefObj<InstanceGenerator> EnemyEvilSpirit::Create(RefObj<SendValue> value) {
    auto* spirit = new EnemyEvilSpirit;
    // Both flags stay false unless the value is a SpriteGeneratorInfo.
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        ReadGeneratorFlag(info->params, u"wait_mode", spirit->waitMode_);
        ReadGeneratorFlag(info->params, u"boss_mode", spirit->bossMode_);
    }
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(spirit));
}

const TaskListFactory& EnemyEvilSpirit::GetStore() const {
    return action_ == u"Dead" || IsIgnoringMovableArea() ? CommonStore : BattleStore;
}

void EnemyEvilSpirit::BackToWait() {
    action_ = u"Wait";
    counter_ = 0;
}

void EnemyEvilSpirit::OpeningStep(bool first, bool& done) {
    if (first) {
        SetAlpha(kShownAlpha);
        // In wait mode the spirit cannot be hit from its first frame, and ChooseBattleAction also
        // receives waitMode_.
        if (waitMode_) {
            SetHittable(false);
        }
    }
    done = true;
    action_ = u"Wait";
}

void EnemyEvilSpirit::MoveStep(bool first) {
    if (first) {
        counter_ = 0;
    }
    if (action_ == u"Wait") {
        SetAlpha(kShownAlpha);
        AnimateLoop(u"待機", counter_, 1);
    } else if (action_ == u"WarpApproach") {
        StartEvent(u"悪霊(アクション)", u"*ワープ接近");
    } else if (action_ == u"WarpLeave") {
        StartEvent(u"悪霊(アクション)", u"*ワープ離れる");
    } else if (action_ == u"CurseAttack") {
        RaiseHands(false);
    } else if (action_ == u"ThunderAttack") {
        RaiseHands(true);
    }
    ChooseBattleAction(action_, counter_, true, waitMode_);
}

void EnemyEvilSpirit::RaiseHands(bool thunder) {
    SetAlpha(kShownAlpha);
    FaceHeroine();
    if (Animate(u"手を上げる", counter_, 1, true)) {
        BackToWait();
        return;
    }
    // Flags are read from the frame just shown. For curses, flags 1 to 4 each cast from the part
    // listed for them in kCurseParts.
    const int32_t flag = ShownFrameFlag(u"手を上げる", counter_, 1);
    if (!thunder) {
        for (const CursePart& curse : kCurseParts) {
            if (curse.flag == flag) {
                CurseAt(curse.part);
            }
        }
        return;
    }
    // For thunder, flag 1 lights both hands, and flag 4 (the flag kThunderFlag asks for) calls the
    // lightning.
    if (flag == 1) {
        for (const int32_t part : {SpritePart::kRhand, SpritePart::kLhand}) {
            double x = 0.0, y = 0.0;
            GetPartPosition(part, x, y);
            EnergyLight* light = Effects::AddAt(RefObj<EnergyLight>(new EnergyLight), x, y, GetZ());
            light->SetDirection(GetDirection());
            light->SetOwner(this);
        }
    } else if (flag == 4) {
        CallThunder();
    }
}

void EnemyEvilSpirit::CurseAt(int32_t part) {
    MemPoolFactory* pools = CommonUse::GetMemPoolFactory();
    if (!pools) {
        return;
    }
    double x = 0.0, y = 0.0;
    GetPartPosition(part, x, y);
    RefObj<Curse> made = pools->New<Curse>();
    made.Get()->SetDirection(GetDirection());
    made.Get()->SetCaster(this);
    Effects::AddAt(std::move(made), x, y, GetZ());
    // Played only when a curse was made, since a missing pool returns early.
    PlaySoundOnce(SETable.Get(u"curse"));
}

void EnemyEvilSpirit::CallThunder() {
    double x = 0.0, y = 0.0;
    HeroinePosition(x, y);
    for (int32_t i = 0; i < kThunderColumns; ++i) {
        // dx is GetRandomUpTo(160) - 80, so a draw of 0 gives -80 and a draw of 160 gives +80.
        // Each source starts 400 above her.
        const double dx = GetRandomUpTo(kThunderSpread) - kThunderSpread / 2;
        Effects::AddAt(RefObj<GenerateThunder>(new GenerateThunder), x + dx, y - kThunderHeight,
                       GetZ());
    }
    PlaySoundOnce(SETable.Get(u"thunder"));
}

// Steps alpha by 10 a frame while looping 待機. Fading out from 200 goes 190, 180 … 10, and at 10 it
// snaps to 0 and reports done. Fading in stops adding at 190 and then snaps to 200. The snap keeps
// alpha between 0 and kShownAlpha whatever value the fade started from.
bool EnemyEvilSpirit::Fade(int32_t step) {
    if (Animate(u"待機", counter_, 1, true)) {
        counter_ = 0;
    }
    const int32_t alpha = GetAlpha();
    if (step < 0 && alpha > kFadeStep) {
        SetAlpha(static_cast<uint8_t>(alpha + step));
        return false;
    }
    if (step > 0 && alpha < kShownAlpha - kFadeStep) {
        SetAlpha(static_cast<uint8_t>(alpha + step));
        return false;
    }
    SetAlpha(step < 0 ? 0 : kShownAlpha);
    return true;
}

void EnemyEvilSpirit::MissingArgument(const TextFactoryCmdInfo& info) {
    // argumentLogged_ is never reset, so only the first missing argument of this spirit is logged.
    if (!argumentLogged_) {
        argumentLogged_ = true;
        LogError(u"EnemyEvilSpirit  \"%s\" without its argument in \"%s\"; nothing changes",
                 info.command.c_str(), info.scriptKey.c_str());
    }
}

bool EnemyEvilSpirit::DoPersonalCmd(TextFactoryCmdInfo& info) {
    if (EnemyBase::DoPersonalCmd(info)) {
        return true;
    }
    const std::u16string& command = info.command;
    bool complete = true;
    if (command == u"#enable_hit") {
        if (const ThreeTypesHolder* value = FindParam(info.arguments, u"value")) {
            SetHittable(value->GetInt() == 1);
        } else {
            MissingArgument(info);
        }
    } else if (command == u"#alpha_down") {
        // Returns false until the fade is done, so FetchNextCommand is skipped and the command
        // runs again next frame.
        complete = Fade(-kFadeStep);
    } else if (command == u"#alpha_up") {
        complete = Fade(kFadeStep);
    } else if (command == u"#move") {
        if (const ThreeTypesHolder* distance = FindParam(info.arguments, u"distance")) {
            counter_ = 0;
            // When GetRandomUpTo(90) returns 0 to 90, a lies between 225 and 315 degrees. At 270
            // degrees cos is 0 and sin is -1, so the spirit lands at her x and at her y minus
            // distance.
            const double a = (GetRandomUpTo(90) + 225) * kDegree;
            double x = 0.0, y = 0.0;
            HeroinePosition(x, y);
            SetX(x + std::cos(a) * distance->GetDouble());
            SetY(y + std::sin(a) * distance->GetDouble());
        } else {
            MissingArgument(info);
        }
    } else if (command == u"#turn_direction") {
        FaceHeroine();
    } else {
        return false;
    }
    // The base set does not know these commands either, so the frame ends here.
    if (complete) {
        FetchNextCommand();
    }
    return false;
}

void EnemyEvilSpirit::DammageStep(bool first, bool& done) {
    if (first) {
        stepCounter_ = 0;
    }
    ++stepCounter_;
    // The hurt state lasts two frames and changes no picture.
    done = stepCounter_ >= kDammageFrames;
}

void EnemyEvilSpirit::DeadStep(bool first, bool& done, bool& removeAtOnce) {
    if (first) {
        counter_ = 0;
    }
    // Visible on even frames only, giving a 30-frame blink. Setting removeAtOnce to false keeps
    // the spirit on the map for AfterDeadStep.
    SetVisible(counter_ % 2 == 0);
    ++counter_;
    done = counter_ >= kDeadFrames;
    removeAtOnce = false;
}

void EnemyEvilSpirit::AfterDeadStep(bool first) {
    if (first) {
        // With action_ set to Dead, GetStore returns CommonStore, where the defeat script is
        // looked up.
        action_ = u"Dead";
        stepCounter_ = 0;
    }
    SetImage(u"", 0);
    ++stepCounter_;
    // The equality test fires the defeat script only once, on frame 120, while the counter keeps
    // rising.
    if (stepCounter_ == kDefeatScriptFrame) {
        StartEvent(u"ボス_悪霊", u"*ボスを倒した");
    }
}
