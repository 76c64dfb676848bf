// Pools for the short-lived sprites the game makes in numbers: objects are built in place in
// chunks of storage that live as long as the pool, and a dead object's place is reused first.
#pragma once

#include "base/Log.h"
#include "base/RefObj.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

class MemPoolBase;

// The pool-membership part of every pooled class. An object made with new belongs to no pool.
class MemPooledObj {
public:
    MemPooledObj() = default;
    MemPooledObj(const MemPooledObj&) = delete;
    MemPooledObj& operator=(const MemPooledObj&) = delete;
    virtual ~MemPooledObj();

    void SetPoolMembership(MemPoolBase* pool, const void* self) {
        pool_ = pool;
        self_ = self;
    }
    MemPoolBase* GetPool() const { return pool_; }

private:
    const void* self_ = nullptr;
    MemPoolBase* pool_ = nullptr;
};

class MemPoolBase {
public:
    static constexpr int32_t kDefaultChunkSize = 32;

    virtual ~MemPoolBase() = default;
    // Frees the place of the object; nothing when no place holds it.
    virtual void Release(const void* object) = 0;
    // Destroys every live object and frees the storage; the grown count stays.
    virtual void Clear() = 0;
    virtual void AddChunk(int32_t count) = 0;

    int32_t GetChunkSize() const { return chunkSize_; }
    void SetChunkSize(int32_t size) { chunkSize_ = size; }
    int32_t GetGrownCount() const { return grownCount_; }
    void SetGrownCount(int32_t count) { grownCount_ = count; }

protected:
    int32_t grownCount_ = 0;
    int32_t chunkSize_ = kDefaultChunkSize;
};

template <class T> class MemPool : public MemPoolBase {
public:
    struct Slot {
        int32_t chunk = 0;
        int32_t position = 0;
        T* live = nullptr;
        RefObjId id;
    };

    MemPool() = default;
    MemPool(const MemPool&) = delete;
    MemPool& operator=(const MemPool&) = delete;
    ~MemPool() override { Clear(); }

    // A new T in the first free place, growing the pool by a chunk when none is free.
    RefObj<T> New() {
        if (grownCount_ == 0) {
            // A size below 1 would never give a place, so the pool grows by one at a time.
            if (chunkSize_ < 1) {
                LogError(u"MemPool::New  chunk size below 1, growing by 1");
                chunkSize_ = 1;
            }
            AddChunk(chunkSize_);
            grownCount_ = chunkSize_;
        }
        size_t index = FindFree();
        if (index == slots_.size()) {
            AddChunk(grownCount_);
            index = FindFree();
        }
        // By index, and taken before T() runs: a constructor that takes from this pool grows
        // the slot list and must not be given the same place.
        void* place = &chunks_[slots_[index].chunk][slots_[index].position];
        slots_[index].live = static_cast<T*>(place);
        T* object = nullptr;
        try {
            object = new (place) T();
        } catch (...) {
            slots_[index].live = nullptr;
            throw;
        }
        object->SetPoolMembership(this, static_cast<const void*>(object));
        RefObj<T> handle(object, &DestroyInPlace);
        if (slots_[index].live == object) {
            slots_[index].id = handle.GetId();
        }
        return handle;
    }

    void AddChunk(int32_t count) override {
        if (count < 1) {
            count = 1;
        }
        chunks_.push_back(std::make_unique<Place[]>(static_cast<size_t>(count)));
        const auto chunk = static_cast<int32_t>(chunks_.size() - 1);
        for (int32_t i = 0; i < count; ++i) {
            slots_.push_back(Slot{chunk, i, nullptr, RefObjId{}});
        }
    }

    void Release(const void* object) override {
        for (Slot& slot : slots_) {
            if (slot.live && static_cast<const void*>(slot.live) == object) {
                slot.live = nullptr;
                slot.id = RefObjId{};
                return;
            }
        }
    }

    void Clear() override {
        if (grownCount_ <= 0) {
            return;
        }
        // By index, and again until none is left: a destructor may take from this pool, which
        // grows the slot list or refills a place already passed.
        for (bool destroyed = true; destroyed;) {
            destroyed = false;
            for (size_t i = 0; i < slots_.size(); ++i) {
                if (T* object = slots_[i].live) {
                    // The entry goes first, so the object's handles read as empty before it dies.
                    RefObjCleaner::Unregister(slots_[i].id);
                    object->~T(); // clears the slot through Release
                    destroyed = true;
                }
            }
        }
        chunks_.clear();
        slots_.clear();
    }

    const std::vector<Slot>& Slots() const { return slots_; }
    size_t ChunkCount() const { return chunks_.size(); }

private:
    // Storage for one T, aligned for it and left unbuilt until used.
    struct alignas(T) Place {
        std::byte bytes[sizeof(T)];
    };

    // The first free place's index; the slot count when none is free.
    size_t FindFree() const {
        size_t i = 0;
        while (i < slots_.size() && slots_[i].live) {
            ++i;
        }
        return i;
    }

    // The handle's deleter: the object dies, its storage stays with the pool.
    static void DestroyInPlace(void* object) { static_cast<T*>(object)->~T(); }

    std::vector<std::unique_ptr<Place[]>> chunks_;
    std::vector<Slot> slots_;
};
