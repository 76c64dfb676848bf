/*
 * Tests pooled allocation through MemPoolFactory and MemPool: pools start empty, grow by whole
 * chunks on demand, hand back freed places starting from the front, and never shrink. Objects die
 * when their last handle is released, when their pool is cleared, or when RefObjCleaner ends the
 * scene. Hitmark counts its deaths in gDestroyed, which SetUp zeroes before each test. Spawner
 * takes from its own pool through static state, which a test must set before the first New.
 */
#include "WorldFixture.h"

#include "framework/MemPoolFactory.h"

#include <cstdint>
#include <utility>

namespace {

// Hitmark destructor count; the scene test also zeroes it each round.
int gDestroyed = 0;

class Hitmark : public Sprite, public MemPooledObj {
public:
    // The factory looks up configured chunk sizes by this name; the configuration test expects 32
    // for it.
    static constexpr const char* kPoolName = "EffectHitmark";
    ~Hitmark() override { ++gDestroyed; }
    void Update() override {}
};

class Kunai : public MemPooledObj {
public:
    static constexpr const char* kPoolName = "ItemKunai::WeaponKunai";
};

class Thunder : public MemPooledObj {
public:
    static constexpr const char* kPoolName = "EnemyEvilSpirit::Thunder";
};

// Over-aligned, so the storage's alignment shows.
class Wide : public MemPooledObj {
public:
    static constexpr const char* kPoolName = "Wide";
    // alignas(64) makes alignof(Wide) 64, so every pooled place for Wide must start on a 64-byte
    // boundary.
    alignas(64) double values[4] = {};
};

// Takes from its own pool when made (once, while takeWhenMade is set) and when it dies (once,
// while takeWhenDying is set).
class Spawner : public MemPooledObj {
public:
    Spawner() {
        ++made;
        // Clearing the flag before the nested New means the child's constructor sees false, so
        // only one level of nesting happens.
        if (std::exchange(takeWhenMade, false)) {
            child = pool->New();
        }
    }
    ~Spawner() override {
        ++destroyed;
        // Runs during Clear too, so Clear must also destroy the object taken here, which dies when
        // last leaves scope.
        if (std::exchange(takeWhenDying, false)) {
            RefObj<Spawner> last = pool->New();
            last.Get()->value = 7;
        }
    }
    RefObj<Spawner> child;
    int value = 0;
    // Must point at a live pool before any New that takes from inside.
    static inline MemPool<Spawner>* pool = nullptr;
    static inline bool takeWhenMade = false, takeWhenDying = false;
    static inline int made = 0, destroyed = 0;
};

class MemPoolTest : public World {
protected:
    void SetUp() override {
        World::SetUp();
        gDestroyed = 0;
    }
};

TEST_F(MemPoolTest, The33rdObjectAddsAChunkAndFreedPlacesAreReusedFromTheFront) {
    MemPoolFactory factory;
    factory.ConfigurePools();
    MemPool<Hitmark>& pool = factory.Pool<Hitmark>();
    EXPECT_EQ(pool.ChunkCount(), 0u) << "nothing is allocated before the first request";

    std::vector<RefObj<Hitmark>> marks;
    for (int i = 0; i < 32; ++i) {
        marks.push_back(factory.New<Hitmark>());
    }
    // The configured chunk for this name is 32, so 32 requests fit in one chunk.
    EXPECT_EQ(pool.ChunkCount(), 1u);
    marks.push_back(factory.New<Hitmark>());
    EXPECT_EQ(pool.ChunkCount(), 2u);
    EXPECT_EQ(pool.Slots().size(), 64u);
    // The 33rd object takes the first place of chunk 1, which is index 32 of the 64 slots.
    EXPECT_EQ(pool.Slots()[32].chunk, 1);
    EXPECT_EQ(pool.Slots()[32].position, 0);

    Hitmark* first = marks[0].Get();
    Hitmark* fifth = marks[4].Get();
    // Releasing the only handle destroys the object at once and frees slot 4.
    marks[4].Release();
    EXPECT_EQ(gDestroyed, 1);
    RefObj<Hitmark> again = factory.New<Hitmark>();
    EXPECT_EQ(again.Get(), fifth) << "the freed place is taken first";

    marks.clear();
    again.Release();
    // The released fifth, the 32 remaining in marks and the reused one make 34.
    EXPECT_EQ(gDestroyed, 34);
    EXPECT_EQ(factory.New<Hitmark>().Get(), first) << "the first place of the first chunk";
    EXPECT_EQ(pool.ChunkCount(), 2u) << "the pool never shrinks";
}

TEST_F(MemPoolTest, EndingTheSceneDestroysEveryObjectOnceWhateverTheEntryOrder) {
    // The registry reuses freed entries from the front, so an object made after the factory may
    // still come before it.
    for (bool objectFirst : {false, true}) {
        gDestroyed = 0;
        RefObjCleaner::End();
        RefObjCleaner::Begin();
        RefObj<Sprite> filler(new TestSprite);
        RefObj<MemPoolFactory> factory(new MemPoolFactory);
        // Releasing the filler frees the registry's first entry, so front can take it ahead of the
        // factory.
        filler.Release();
        RefObj<Hitmark> front;
        if (objectFirst) {
            front = factory.Get()->New<Hitmark>(); // takes the filler's entry
        }
        RefObj<Hitmark> a = factory.Get()->New<Hitmark>();
        RefObj<Hitmark> b = factory.Get()->New<Hitmark>();
        RefObjCleaner::End();
        // With objectFirst there are three Hitmarks (front, a, b), otherwise two.
        EXPECT_EQ(gDestroyed, objectFirst ? 3 : 2) << "object first: " << objectFirst;
        RefObjCleaner::Begin();
        EXPECT_EQ(a.Get(), nullptr);
        EXPECT_EQ(front.Get(), nullptr);
    }
}

TEST_F(MemPoolTest, ClearingAPoolLeavesOtherHandlesIntact) {
    MemPoolFactory factory;
    RefObj<Sprite> other(new TestSprite);
    RefObj<Hitmark> a = factory.New<Hitmark>();
    RefObj<Sprite> later(new TestSprite);
    // Clear destroys only this pool's object; sprites registered before and after it keep their
    // handles.
    factory.Pool<Hitmark>().Clear();
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_NE(other.Get(), nullptr);
    EXPECT_NE(later.Get(), nullptr);
    // The grown count stays: the next request grows by a chunk of that size again.
    EXPECT_EQ(factory.Pool<Hitmark>().GetGrownCount(), 32);
    RefObj<Hitmark> b = factory.New<Hitmark>();
    // The slot list is empty after Clear, so one request grows it by a 32-slot chunk.
    EXPECT_EQ(factory.Pool<Hitmark>().Slots().size(), 32u);
}

TEST_F(MemPoolTest, ConfiguredSizesTheThunderChunkAndSizesBelowOne) {
    MemPoolFactory factory;
    factory.ConfigurePools();
    // ConfigurePools grows Thunder's pool by 128 at once, before any request.
    EXPECT_EQ(factory.Pool<Thunder>().Slots().size(), 128u) << "grown at once";
    EXPECT_EQ(factory.Pool<Thunder>().GetGrownCount(), 128);
    EXPECT_EQ(factory.ChunkSizeOf("CloudGenerator::Cloud"), 128);
    EXPECT_EQ(factory.ChunkSizeOf("EffectHitmark"), 32);
    RefObj<Kunai> kunai = factory.New<Kunai>();
    // Kunai's pool starts empty and grows by its chunk of 16 on the first request.
    EXPECT_EQ(factory.Pool<Kunai>().Slots().size(), 16u);

    // A chunk size below 1 would never give a place: the pool grows one at a time.
    MemPool<Hitmark> pool;
    // With size 0, each New grows by one place, so two requests make two slots and log a line.
    pool.SetChunkSize(0);
    RefObj<Hitmark> a = pool.New();
    RefObj<Hitmark> b = pool.New();
    EXPECT_NE(a.Get(), nullptr);
    EXPECT_NE(b.Get(), nullptr);
    EXPECT_EQ(pool.Slots().size(), 2u);
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("chunk size below 1"), std::string::npos) << lines.back();
}

TEST_F(MemPoolTest, AnObjectMayTakeFromItsOwnPoolWhenMadeOrWhenCleared) {
    // A chunk of one: each take from inside grows the pool, moving its slot list.
    MemPool<Spawner> pool;
    // A chunk of one makes the nested New reallocate the slot list while the outer New is still
    // running.
    pool.SetChunkSize(1);
    Spawner::pool = &pool;
    Spawner::made = Spawner::destroyed = 0;
    Spawner::takeWhenMade = true;
    RefObj<Spawner> outer = pool.New();
    Spawner* inner = outer.Get()->child.Get();
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(static_cast<void*>(inner), static_cast<void*>(outer.Get())) << "a place of its own";
    ASSERT_EQ(pool.Slots().size(), 2u);
    // The outer object holds slot 0 even though its constructor ran the inner New first.
    EXPECT_EQ(pool.Slots()[0].live, outer.Get());
    EXPECT_EQ(pool.Slots()[1].live, inner);

    // Clearing: the first one dying takes a place again, which is cleared too.
    Spawner::takeWhenDying = true;
    pool.Clear();
    // Made and destroyed are outer, inner, and the one the outer's destructor took during Clear.
    EXPECT_EQ(Spawner::made, 3);
    EXPECT_EQ(Spawner::destroyed, 3);
    EXPECT_EQ(outer.Get(), nullptr);
    EXPECT_TRUE(pool.Slots().empty());
    Spawner::pool = nullptr;
}

TEST_F(MemPoolTest, StorageIsAlignedAndObjectsMadeWithNewTouchNoPool) {
    MemPoolFactory factory;
    for (int i = 0; i < 3; ++i) {
        RefObj<Wide> wide = factory.New<Wide>();
        // Each round releases its handle, and the address must be a multiple of 64.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.Get()) % alignof(Wide), 0u);
    }
    RefObj<Hitmark> pooled = factory.New<Hitmark>();
    {
        // Plain new bypasses the pool, so GetPool returns null.
        RefObj<Hitmark> plain(new Hitmark);
        EXPECT_EQ(plain.Get()->GetPool(), nullptr);
    }
    // Only the plain Hitmark died at its block's end; the pooled one still holds slot 0.
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(factory.Pool<Hitmark>().Slots()[0].live, pooled.Get());
}

} // namespace
