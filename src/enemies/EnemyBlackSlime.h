// The black slime: a slime that grows with its wounds and sprays three fragments of itself at
// every hit that does not knock it down; the fragments hurt only once they lie on the ground.
#pragma once

#include "enemies/EnemyShot.h"
#include "enemies/EnemySlime.h"
#include "framework/MemPool.h"

class EnemyBlackSlime : public EnemySlime {
public:
    class SlimeFragment : public EnemyShot, public MemPooledObj {
    public:
        static constexpr const char* kPoolName = "EnemyBlackSlime::SlimeFragment";
        static constexpr double kDamageFactor = 0.5;

        SlimeFragment();
        void Update() override;
        void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                   RefObj<SendValue> payload) override;
    };

    static constexpr int32_t kFragments = 3;

    EnemyBlackSlime();

    void DammageStep(bool first, bool& done) override;
    std::u16string GetDisplayName() const override { return u"ブラックスライム"; }

private:
    void Spray();

    int32_t dammageCounter_ = 0;
};
