// The living jam: a slime that lies in wait until the heroine comes near or hits it; every hit
// splits off new, smaller jams until its split budget is spent. When the last jam of the map dies
// it leaves the mystery liquid.
#pragma once

#include "enemies/EnemySlime.h"
#include "framework/MemPool.h"

#include <cstdint>

// The living jams alive on the map.
extern int32_t LivingJamCount;

class EnemyLivingJam : public EnemySlime, public MemPooledObj {
public:
    static constexpr const char* kPoolName = "EnemyLivingJam";
    static constexpr int32_t kSplits = 5;
    static constexpr double kWakeDistance = 200.0;
    static constexpr double kSplitShrink = 0.075;

    EnemyLivingJam();
    // The creator's jam: waiting, the map's first and only original; the count starts at 1.
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    void OpeningStep(bool first, bool& done) override;
    void MoveStep(bool first) override;
    void DammageStep(bool first, bool& done) override;
    void DownStep(bool first) override;
    void DeadStep(bool first, bool& done, bool& removeAtOnce) override;

    bool IsOriginal() const { return isOriginal_; }
    int32_t GetSplitsLeft() const { return splitsLeft_; }
    void SetSplitsLeft(int32_t splits) { splitsLeft_ = splits; }
    void SetOriginal(bool on) { isOriginal_ = on; }

private:
    void Wake();
    void SplitOff();

    bool isOriginal_ = false;
    int32_t splitsLeft_ = kSplits;
    int32_t jamCounter_ = 0;
};
