/*
 * Holds the pool settings table and applies it to pools: ConfigurePools copies every row into
 * settings_ and re-applies them to pools already made, and Pool<T> applies them to each pool it
 * makes, so the order of the two calls does not change a pool's settings. A pooled object hands
 * itself back to its pool when it is destroyed.
 */
#include "framework/MemPoolFactory.h"

namespace {

struct ConfiguredPool {
    const char* name;
    int32_t chunkSize;
    int32_t grownAtOnce;
};

// A grownAtOnce above 0 empties the pool and refills it with that many places at once; 0 only sets
// the chunk size.
const ConfiguredPool kConfiguredPools[] = {
    {"CloudGenerator::Cloud", 128, 0},
    {"BrigitteFireBall", 8, 0},
    {"WeaponTorch", 8, 0},
    {"EnemyGurgoyle::CrawAttackEffect", 8, 0},
    {"EnemyGurgoyle::RockBreath", 8, 0},
    {"EnemyGurgoyle::RockEffect", 8, 0},
    {"ItemKunai::WeaponKunai", 16, 0},
    {"WeaponTorch::TorchFire", 16, 0},
    {"EnemyEvilSpirit::Thunder", MemPoolBase::kDefaultChunkSize, 128},
};

} // namespace

MemPooledObj::~MemPooledObj() {
    if (pool_) {
        pool_->Release(self_);
    }
}

MemPoolFactory::~MemPoolFactory() {
    for (auto it = pools_.rbegin(); it != pools_.rend(); ++it) {
        it->second->Clear();
    }
}

void MemPoolFactory::ConfigurePools() {
    for (const ConfiguredPool& pool : kConfiguredPools) {
        settings_[pool.name] = PoolSetting{pool.chunkSize, pool.grownAtOnce};
    }
    for (auto& [name, pool] : pools_) {
        Configure(name, *pool);
    }
}

int32_t MemPoolFactory::ChunkSizeOf(const std::string& poolName) const {
    const auto it = settings_.find(poolName);
    return it == settings_.end() ? MemPoolBase::kDefaultChunkSize : it->second.chunkSize;
}

void MemPoolFactory::Configure(const std::string& poolName, MemPoolBase& pool) const {
    const auto it = settings_.find(poolName);
    if (it == settings_.end()) {
        return;
    }
    pool.SetChunkSize(it->second.chunkSize);
    if (it->second.grownAtOnce > 0) {
        pool.Clear();
        pool.AddChunk(it->second.grownAtOnce);
        pool.SetGrownCount(it->second.grownAtOnce);
    }
}
