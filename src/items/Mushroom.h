// The dungeon mushroom: it grows out of the ground where a map generator places it, and gives
// the player "ItemMushroom" when she touches it standing or walking once it is full grown.
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

#include <vector>

class Mushroom : public Mover, public InstanceGenerator {
public:
    static constexpr double kGrowth = 0.01;
    static constexpr char16_t kItemId[] = u"ItemMushroom";
    static constexpr char16_t kScript[] = u"エリーのイベント実行表";
    static constexpr char16_t kFoundLabel[] = u"*ダンジョン茸を入手した";

    Mushroom();

    void Update() override;
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;

private:
    static void OnAdded(void* context);
    // A full bag leaves it where it is, silently.
    static void OnRefused(void*) {}
};
