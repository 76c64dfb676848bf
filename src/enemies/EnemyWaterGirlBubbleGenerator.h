// The stream of small decorative bubbles that rises from the water girl, and from Krista who
// fights with her bubbles. The generator follows its owner by her id and leaves the map with her.
#pragma once

#include "base/RefObj.h"
#include "framework/MemPool.h"
#include "framework/Mover.h"

#include <cstdint>

class EnemyWaterGirlBubbleGenerator : public Mover {
public:
    static constexpr int32_t kPartCount = 7;

    // One small bubble that rises and fades out by its animation; it never hits anything.
    class EnemyWaterGirlBubble : public Mover, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "EnemyWaterGirlBubble";
        static constexpr uint8_t kAlpha = 160;
        static constexpr double kRise = -0.5;

        EnemyWaterGirlBubble();
        ~EnemyWaterGirlBubble() override = default;
        void Update() override;

    private:
        int32_t counter_ = 0;
        double rise_ = kRise;
    };

    // The owner may have no id yet (a party member builds her stream in her constructor): the id
    // is learnt when the owner joins the map, and the generator waits until then.
    explicit EnemyWaterGirlBubbleGenerator(Sprite* owner);
    void Update() override;

    RefObjId GetOwnerId() const { return ownerId_; }

private:
    static void CopyOwnerId(RefObjId id, void* generator);

    RefObjId ownerId_;
};
