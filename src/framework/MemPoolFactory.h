// The pools of one scenario scene, one per pooled class, found by the class's pool name. The
// scene makes the factory, configures it and publishes it; the factory and every object left in
// its pools die with the scene's registry.
#pragma once

#include "framework/MemPool.h"

#include <map>
#include <memory>
#include <string>

class MemPoolFactory {
public:
    MemPoolFactory() = default;
    MemPoolFactory(const MemPoolFactory&) = delete;
    MemPoolFactory& operator=(const MemPoolFactory&) = delete;
    // The pools are cleared in reverse order of their names.
    virtual ~MemPoolFactory();

    // The chunk sizes of the classes made in other numbers than 32, and the thunder pool grown
    // by 128 places at once.
    virtual void ConfigurePools();

    // The pool of T, named by T::kPoolName; made empty on first use.
    template <class T> MemPool<T>& Pool() {
        std::unique_ptr<MemPoolBase>& pool = pools_[T::kPoolName];
        if (!pool) {
            pool = std::make_unique<MemPool<T>>();
            Configure(T::kPoolName, *pool);
        }
        return static_cast<MemPool<T>&>(*pool);
    }
    template <class T> RefObj<T> New() { return Pool<T>().New(); }

    // The chunk size the pool of that name gets, 32 unless configured.
    int32_t ChunkSizeOf(const std::string& poolName) const;

private:
    struct PoolSetting {
        int32_t chunkSize = MemPoolBase::kDefaultChunkSize;
        int32_t grownAtOnce = 0;
    };
    void Configure(const std::string& poolName, MemPoolBase& pool) const;

    std::map<std::string, PoolSetting> settings_;
    std::map<std::string, std::unique_ptr<MemPoolBase>> pools_;
};
