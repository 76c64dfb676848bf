/*
 * Defines the appraiser, registered with InstanceGenerator under "Appraiser". Create picks his
 * resting pose from the generator's row, and InitOnStage adds a separate Wand sprite to the map.
 * Every Update first shows the pose or, while scripted, runs his script, then moves the wand to
 * his right hand. StartEvent puts him in scripted mode and EndEvent returns him to waiting,
 * whatever pose he was created with. His script's "#show_appraisal_window" either opens an
 * AppraisalWindow or jumps to a label.
 */
#include "items/Appraiser.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/ScriptUses.h"
#include "data/SpriteCharacter.h"
#include "data/SpritePart.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/SpriteGeneratorInfo.h"
#include "items/AppraisalWindow.h"
#include "world/SimpleEffect.h"

namespace {

const AnimationUses kAnimations(u"line", {u"待機", u"立つ0", u"杖"});
const std::u16string kScriptKey = u"鑑定人_イベント実行表";
// Started on himself once an item is appraised; his script ends with "#exit_command_mode".
const ScriptUses kAppraisedScript(kScriptKey, u"*鑑定してもらった", ScriptUse::kSelf);

// Just behind him.
constexpr double kWandDepth = 0.0001;

void RegisterAppraiser() {
    InstanceGenerator::Register<Appraiser>(u"Appraiser", &Appraiser::Create);
}
const InstanceGenerator::Registrar registrar(&RegisterAppraiser);

} // namespace

Appraiser::Wand::Wand() {
    SetCharacter(FindSpriteCharacter(u"line"));
}

void Appraiser::Wand::Update() {
    // Sets the same picture each frame; the wand's position comes from its owner's PlaceWand, not
    // from here.
    SetImage(u"杖", 0);
}

Appraiser::Appraiser(int32_t standingMode) : standingMode_(standingMode) {
    SetCharacter(FindSpriteCharacter(u"line"));
}

Appraiser::~Appraiser() = default;

RefObj<InstanceGenerator> Appraiser::Create(RefObj<SendValue> value) {
    const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get());
    // A null value, or one that is not a SpriteGeneratorInfo, gives a waiting appraiser.
    const bool standing = info && HasParam(info->params, u"standing_mode");
    return RefObj<InstanceGenerator>(
        static_cast<InstanceGenerator*>(new Appraiser(standing ? kStanding : kWaiting)));
}

void Appraiser::InitOnStage() {
    wand_ = RefObj<Wand>(new Wand);
    Effects::AddToMap(wand_.CopyAsBase<Sprite>());
    // Placed at once so the wand is in his hand before his first Update.
    PlaceWand();
}

void Appraiser::Update() {
    switch (standingMode_) {
    case kWaiting:
        SetImage(u"待機", 0);
        SetDirection(1);
        break;
    case kStanding:
        SetImage(u"立つ0", 0);
        SetDirection(1);
        break;
    case kScripted:
        DoTFCmd();
        break;
    default:
        break;
    }
    // Runs after the pose or script step in every mode, so the wand follows the picture he has
    // this frame.
    PlaceWand();
}

void Appraiser::PlaceWand() {
    Wand* wand = wand_.Get();
    if (!wand) {
        return;
    }
    // Without a picture he has no hand: the wand goes to (0, 0) with his angle.
    wand->AttachToPart(*this, SpritePart::kRhand, true, true, false);
    wand->SetZ(GetZ() + kWandDepth);
}

void Appraiser::StartEvent(const std::u16string& key, const std::u16string& label) {
    // The mode changes before the script starts, so his next Update runs DoTFCmd instead of
    // holding a pose.
    standingMode_ = kScripted;
    StartScript(key, label);
}

void Appraiser::EndEvent() {
    standingMode_ = kWaiting;
}

bool Appraiser::DoPersonalCmd(TextFactoryCmdInfo& info) {
    // Commands the base class handles take precedence; only what it declines is checked here.
    if (TFCommandMoverCommon::DoPersonalCmd(info)) {
        return true;
    }
    if (info.command == u"#show_appraisal_window") {
        return ShowAppraisalWindow(info);
    }
    return false;
}

bool Appraiser::ShowAppraisalWindow(TextFactoryCmdInfo& info) {
    Heroine* player = PlayerHeroine;
    MapBase* map = CurrentMap.Get();
    if (!player || !map) {
        LogError(
            u"Appraiser  #show_appraisal_window without a player or a map; the script goes on");
        FetchNextCommand();
        return true;
    }
    // With 49 coins the label branch is taken; with 50 the window opens.
    if (HeroineCoins(*player) < kPrice) {
        const ThreeTypesHolder* label = FindParam(info.arguments, u"case_not_enough_money");
        const std::u16string target = label ? label->GetString() : u"";
        if (target.empty() || GetStore().FindLabel(kScriptKey, target) < 0) {
            // Starting a missing label would run the entry from its top.
            LogError(u"Appraiser  no label \"%s\" in %s for too few coins; the script goes on",
                     target.c_str(), kScriptKey.c_str());
            FetchNextCommand();
        } else {
            // No FetchNextCommand here: the script goes on from the label instead.
            StartEvent(kScriptKey, target);
        }
        return true;
    }
    // The window goes on the map and his script moves on to its next command at once.
    map->AddSprite(RefObj<Sprite>(new AppraisalWindow(player)));
    FetchNextCommand();
    return true;
}
