// An owned item lying on the map: it pops up, falls until it lands, and is handed to the player
// when she touches it standing or walking; a full bag throws it up again. Coins are the pooled
// kind of it (ItemCoin.h).
#pragma once

#include "base/RefObj.h"
#include "framework/Mover.h"
#include "items/ItemExtensionProc.h"

#include <cstdint>
#include <vector>

class Heroine;
class ItemBase;
struct ItemDefinition;

class ItemEntity : public Mover {
public:
    static constexpr int32_t kAirborne = 0;
    static constexpr int32_t kLanded = 1;
    static constexpr double kPopSpeed = -8.0;
    static constexpr double kGravity = 0.75;

    // Reads the player's rod, so she should exist; without her nothing is attracted.
    ItemEntity();
    ~ItemEntity() override;

    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override;
    void Update() override;
    virtual void AnimateAirborne(bool firstFrame);
    virtual void AnimateLanded(bool firstFrame);
    virtual void PickUp(Heroine* heroine);

    double GetSpeedX() const { return speedX_; }
    void SetSpeedX(double speed) { speedX_ = speed; }
    double GetSpeedY() const { return speedY_; }
    void SetSpeedY(double speed) { speedY_ = speed; }
    int32_t GetState() const { return state_; }
    bool IsPickableInAir() const { return pickableInAir_; }
    void SetPickableInAir(bool on) { pickableInAir_ = on; }
    bool IsAttracted() const { return attracted_; }
    void SetAttracted(bool on) { attracted_ = on; }
    const ItemDefinition* GetDefinition() const { return definition_; }
    void SetDefinition(const ItemDefinition* definition) { definition_ = definition; }
    int32_t GetIcon() const { return icon_; }
    void SetIcon(int32_t icon) { icon_ = icon; }
    const RefObj<ItemExtensionProc>& GetBehaviour() const { return behaviour_; }
    void SetBehaviour(const RefObj<ItemExtensionProc>& behaviour) { behaviour_ = behaviour; }
    int32_t GetPickUpFlag() const { return pickUpFlag_; }
    void SetPickUpFlag(int32_t flag) { pickUpFlag_ = flag; }
    // The owned item that made the entity, while it still lives; null once it is gone.
    ItemBase* GetSource() const;
    void SetSource(ItemBase* item, RefObjId id);

    // The id of game flag "Nothing"; the scene must define it.
    static int32_t NothingFlagId();

    // The message window shows the text; logged when the scene has none.
    static void ShowMessage(const std::u16string& text);

protected:
    // Offers the entity to the player's touch (her attack rectangles) this frame.
    void RequestPickUpCheck();
    void LeaveMap();

private:
    static void OnAdded(void* context);
    static void OnRefused(void* context);
    void Fall();

    double speedX_ = 0.0;
    double speedY_ = kPopSpeed;
    int32_t state_ = kAirborne;
    bool firstFrame_ = true;
    bool pickableInAir_ = false;
    ItemBase* source_ = nullptr;
    RefObjId sourceId_;
    const ItemDefinition* definition_ = nullptr;
    int32_t icon_ = -1;
    RefObj<ItemExtensionProc> behaviour_;
    int32_t pickUpFlag_ = 0;
    bool attracted_ = false;
};
