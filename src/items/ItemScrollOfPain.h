// The seven scrolls of pain: Use spends the scroll and starts its item event, which makes an
// ItemScrollOfPainEntity of the scroll's attribute.
#pragma once

#include "framework/InstanceGenerator.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>

class ItemScrollOfPain : public ItemExtensionProc, public InstanceGenerator {
public:
    static constexpr int32_t kUse = 2;

    // The scroll leaves the heroine's items, the window closes, and once it has the player
    // starts the scroll's label of "アイテム使用".
    void OnCommand(Heroine* heroine, int32_t command, bool* closeWindow,
                   AfterCloseAction* afterClose) override;

    // The label of the class's item event.
    virtual const char16_t* EventLabel() const = 0;

protected:
    // Starts the label; the after-close action reads nothing of the item, which is already gone.
    virtual AfterCloseAction StartAction() const = 0;
};

// The player starts the label of "アイテム使用".
void StartScrollOfPainEvent(const char16_t* label);

// One scroll: its label, and an after-close action that starts it.
template <const char16_t* Label> class ItemScrollOfPainOf : public ItemScrollOfPain {
public:
    const char16_t* EventLabel() const override { return Label; }

protected:
    AfterCloseAction StartAction() const override { return &Start; }

private:
    static void Start(ItemBase*) { StartScrollOfPainEvent(Label); }
};

namespace ScrollOfPainLabels {
inline constexpr char16_t kDark[] = u"*厄災の巻物(闇)";
inline constexpr char16_t kEarth[] = u"*厄災の巻物(土)";
inline constexpr char16_t kFire[] = u"*厄災の巻物(火)";
inline constexpr char16_t kLight[] = u"*厄災の巻物(光)";
inline constexpr char16_t kNoAttribute[] = u"*厄災の巻物(無属性)";
inline constexpr char16_t kThunder[] = u"*厄災の巻物(雷)";
inline constexpr char16_t kWater[] = u"*厄災の巻物(水)";
} // namespace ScrollOfPainLabels

class ItemScrollOfPain_Dark : public ItemScrollOfPainOf<ScrollOfPainLabels::kDark> {};
class ItemScrollOfPain_Earth : public ItemScrollOfPainOf<ScrollOfPainLabels::kEarth> {};
class ItemScrollOfPain_Fire : public ItemScrollOfPainOf<ScrollOfPainLabels::kFire> {};
class ItemScrollOfPain_Light : public ItemScrollOfPainOf<ScrollOfPainLabels::kLight> {};
class ItemScrollOfPain_NoAttribute : public ItemScrollOfPainOf<ScrollOfPainLabels::kNoAttribute> {};
class ItemScrollOfPain_Thunder : public ItemScrollOfPainOf<ScrollOfPainLabels::kThunder> {};
class ItemScrollOfPain_Water : public ItemScrollOfPainOf<ScrollOfPainLabels::kWater> {};
