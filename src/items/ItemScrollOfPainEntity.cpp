/*
 * A full-screen strike made by the scroll of pain's event. For kLifetime frames it damages every
 * hittable enemy mover on the map on each frame, and it flashes the screen in its attribute's
 * colour every other frame. The attribute comes from the "attribute" parameter the generator
 * passes to CreateStrike, and it picks the entry of kFlashes that Draw uses.
 */
#include "items/ItemScrollOfPainEntity.h"

#include "base/Log.h"
#include "base/WideNumber.h"
#include "data/Sound.h"
#include "data/SpriteGroup.h"
#include "data/StringEnum.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SpriteGeneratorInfo.h"
#include "framework/WeaponServices.h"
#include "kit/kit.h"
#include "world/SimpleEffect.h"
#include "world/TreasureBox.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr double kDepth = -0.1;

// Dark darkens the screen; every other attribute lights it up.
constexpr std::array<ItemScrollOfPainEntity::Flash, 7> kFlashes = {{
    {0, 255, 0, 0, kBlendAdd},      // Nothing
    {1, 255, 0, 0, kBlendAdd},      // Fire
    {2, 0, 0, 255, kBlendAdd},      // Water
    {4, 255, 255, 0, kBlendAdd},    // Thunder
    {8, 100, 255, 100, kBlendAdd},  // Wood
    {16, 255, 255, 255, kBlendAdd}, // Light
    {32, 255, 255, 255, kBlendSub}, // Dark
}};

RefObj<InstanceGenerator> CreateStrike(RefObj<SendValue> value) {
    int32_t attribute = 0;
    // If the value is not generator info or has no "attribute" parameter, the attribute stays at
    // 0; an unknown name also gives 0, through AttributeDef's default.
    if (const auto* info = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(value.Get())) {
        if (const ThreeTypesHolder* name = FindParam(info->params, u"attribute")) {
            attribute = AttributeDef.GetValue(name->GetString(), 0);
        }
    }
    // The factory owns value and releases it before returning.
    value.Release();
    return RefObj<InstanceGenerator>(
        static_cast<InstanceGenerator*>(new ItemScrollOfPainEntity(attribute)));
}

void RegisterStrike() {
    InstanceGenerator::Register<ItemScrollOfPainEntity>(u"ItemScrollOfPainEntity", &CreateStrike);
}
const InstanceGenerator::Registrar registrar(&RegisterStrike);

} // namespace

ItemScrollOfPainEntity::ItemScrollOfPainEntity(int32_t attribute) : attribute_(attribute) {
    // With no "thunder" sound in the table, the strike is still made, just without the sound.
    if (Sound* thunder = SETable.Get(u"thunder")) {
        PlaySoundOnce(thunder);
    }
}

int32_t ItemScrollOfPainEntity::StrikePower(double attack) {
    // Her attack is read from the save as it stands: out of range or not a number, the cast
    // would be undefined.
    return std::max(ClampToInt32(attack * 0.5), 1);
}

const ItemScrollOfPainEntity::Flash& ItemScrollOfPainEntity::FlashOf(int32_t attribute) {
    const auto found = std::find_if(kFlashes.begin(), kFlashes.end(), [attribute](const Flash& f) {
        return f.attribute == attribute;
    });
    // An attribute missing from the table, such as 3, draws with the first entry.
    return found == kFlashes.end() ? kFlashes.front() : *found;
}

void ItemScrollOfPainEntity::Update() {
    SetZ(kDepth);
    MapBase* map = CurrentMap.Get();
    if (map) {
        // Power is recomputed on every frame from her current attack; with no player it is 1.
        const int32_t power = StrikePower(PlayerHeroine ? HeroineAttackValue(*PlayerHeroine) : 0.0);
        // Enemies that are invincible, down or defeated report no Enemy bit and are passed over.
        std::vector<Sprite*> enemies;
        map->CollectSpritesByGroup(enemies, SpriteGroup::kEnemy, false);
        for (Sprite* sprite : enemies) {
            auto* mover = dynamic_cast<Mover*>(sprite);
            // Treasure boxes are left out even when they are collected with the enemies.
            if (mover && sprite->IsHittable() && !dynamic_cast<TreasureBox*>(sprite)) {
                // Each enemy is hit again on every frame of the strike, not just once.
                mover->OnDammaged(this, power);
            }
        }
    }
    // The strike is removed on the frame counter_ reaches kLifetime, after that frame's damage has
    // already been dealt.
    if (++counter_ >= kLifetime) {
        Effects::RemoveFromMap(*this);
    }
}

void ItemScrollOfPainEntity::Draw(int32_t, int32_t, int32_t, int32_t, double, double, int32_t,
                                  int32_t, int32_t) {
    // The flash shows only on frames where counter_ is even, which makes it flicker.
    if (counter_ % 2 != 0) {
        return;
    }
    const Flash& flash = FlashOf(attribute_);
    // The current blend mode is saved so that the fill does not change how later sprites are
    // drawn.
    int savedMode = 0, savedParam = 0;
    if (GetDrawBlendMode(&savedMode, &savedParam) == -1) {
        LogError(u"ItemScrollOfPainEntity::Draw GetDrawBlendMode error");
    }
    if (SetDrawBlendMode(flash.blendMode, kFlashParameter) == -1) {
        LogError(u"ItemScrollOfPainEntity::Draw SetDrawBlendMode error");
    }
    // The fill covers 800 by 600 from the origin, whatever area Draw is given; a blend error is
    // logged and drawing goes on.
    FillRectangle(0, 0, 800, 600, PackColor(flash.red, flash.green, flash.blue));
    if (SetDrawBlendMode(savedMode, savedParam) == -1) {
        LogError(u"ItemScrollOfPainEntity::Draw SetDrawBlendMode error 2");
    }
}
