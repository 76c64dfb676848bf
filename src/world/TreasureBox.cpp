/*
 * Builds treasure boxes from generator rows and runs them each frame. ReadTreasureBoxParams turns
 * a row into a flag, an item, hit points and the at-once switch, and Create applies them to a new
 * box. Strikes count the hit points down and shake the box while it is drawn. The last strike
 * opens the box and drops its item, and the open box blinks for kOpenFrames updates before it
 * removes itself from the current map. Update checks the flag first, so a box whose flag is
 * already set, other than the "Nothing" flag, leaves on its first update.
 */
#include "world/TreasureBox.h"

#include "base/Log.h"
#include "data/AnimationUses.h"
#include "data/GameFlagDef.h"
#include "data/Sound.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/MapItemServices.h"
#include "framework/SpriteGeneratorInfo.h"

#include <cstdint>
#include <utility>

namespace {

const AnimationUses kBox(u"item", {u"宝箱"}, AnimationUses::kTouching);
constexpr int32_t kShakeOffset = 2;

void RegisterTreasureBox() {
    InstanceGenerator::Register<TreasureBox>(u"TreasureBox", &TreasureBox::Create);
}
// Hands RegisterTreasureBox to the generator registry, which ties the name "TreasureBox" to
// Create.
const InstanceGenerator::Registrar registrar(&RegisterTreasureBox);

} // namespace

TreasureBox::TreasureBox(int32_t flagId, RefObj<ItemBase> item)
    : item_(std::move(item)), flag_(flagId) {
    SetCharacter(FindSpriteCharacter(u"item"));
}

TreasureBox::~TreasureBox() = default;

RefObj<InstanceGenerator> TreasureBox::Create(RefObj<SendValue> value) {
    TreasureBoxParams params = ReadTreasureBoxParams(value);
    auto* box = new TreasureBox(params.flag, std::move(params.item));
    box->SetHitPoints(params.hitPoints);
    box->SetAppearAtOnce(params.appearAtOnce);
    // The cast picks the InstanceGenerator base, since the box is also a Mover.
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(box));
}

TreasureBoxParams ReadTreasureBoxParams(const RefObj<SendValue>& value) {
    const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get());
    TreasureBoxParams out;
    if (!info) {
        // Made by name alone, without a generator's row: an empty box tied to no flag.
        LogError(u"TreasureBox  made without a generator row: no item and no flag");
        out.flag = -1;
        return out;
    }
    const ParamMap& params = info->params;
    // Yields the row's value for name, or the given default text when the row lacks it, so every
    // later read goes through GetString or GetInt on a holder.
    const auto text = [&params](const char16_t* name, const char16_t* missing) {
        const ThreeTypesHolder* holder = FindParam(params, name);
        return holder ? *holder : ThreeTypesHolder(std::u16string(missing));
    };
    // A box must name its flag; "Nothing" is the box without one.
    out.flag = FlagInfo::GetSceneFlagID(text(u"flag", u"").GetString());
    const std::u16string id = text(u"item", u"").GetString();
    if (id.empty()) {
        LogError(u"TreasureBox  a box without an item: it opens and drops nothing");
    } else {
        out.item = MakeOwnedItem(id);
    }
    // hp defaults to 3, and immediately_appear_item counts only when it reads exactly 1.
    out.hitPoints = text(u"hp", u"3").GetInt();
    out.appearAtOnce = text(u"immediately_appear_item", u"0").GetInt() == 1;
    return out;
}

void TreasureBox::Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                       double angle, int32_t handle, int32_t transparent, int32_t turn) {
    if (shake_ > 0) {
        // Alternates sides on each drawn frame: starting from kShakeFrames 6, the offsets run +2,
        // -2, +2, -2, +2, -2, and then shake_ is 0 and the box is drawn in place.
        x += shake_ % 2 == 0 ? kShakeOffset : -kShakeOffset;
        --shake_;
    }
    Mover::Draw(x, y, centerX, centerY, scale, angle, handle, transparent, turn);
}

void TreasureBox::Update() {
    if (flag_ != FlagInfo::GetSceneFlagID(u"Nothing") && IsFlagOn(GameFlags, flag_)) {
        // Its item was taken on an earlier visit.
        LeaveMap();
        return;
    }
    // An at-once box drops its item on its first update and leaves without being struck.
    if (appearAtOnce_) {
        DropItem();
        LeaveMap();
        return;
    }
    if (state_ == kClosed) {
        SetImage(u"宝箱", 0);
        return;
    }
    SetImage(u"宝箱", 1);
    // Shown on even counts only: counter_ 0, 2, …, 28 are visible, and the 30th open update brings
    // counter_ to kOpenFrames and removes the box.
    SetVisible(counter_ % 2 == 0);
    ++counter_;
    if (counter_ >= kOpenFrames) {
        LeaveMap();
    }
}

bool TreasureBox::OnDammaged(Sprite*, int32_t) {
    const int32_t before = hitPoints_;
    // Stops at INT32_MIN, so repeated strikes never overflow the count.
    if (before > INT32_MIN) {
        --hitPoints_;
    }
    // Opening depends on the count before this strike: with 3 hit points the third strike opens
    // the box and the first two shake it, while a count that starts at 0 or below never meets 1,
    // so the box only shakes.
    if (before == 1) {
        state_ = kOpened;
        DropItem();
        PlaySoundOnce(SETable.Get(u"treasurebox_open"));
    } else {
        shake_ = kShakeFrames;
        PlaySoundOnce(SETable.Get(u"enemy_dammage"));
    }
    return true;
}

void TreasureBox::DropItem() {
    const ItemBase* item = item_.Get();
    if (!item) {
        return;
    }
    // A duplicate the heroine refuses is not dropped at all.
    if (PlayerHeroine && IsRefusedDuplicate(*item, *PlayerHeroine)) {
        return;
    }
    // The box's flag goes with the item.
    DropItemAt(item_, GetX(), GetY(), flag_);
}

void TreasureBox::LeaveMap() {
    // With no current map there is nothing to leave.
    if (MapBase* map = CurrentMap.Get()) {
        map->RemoveSprite(this);
    }
}
