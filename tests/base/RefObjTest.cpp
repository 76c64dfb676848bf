/*
 * Tests RefObj handles, which share one count per object entered in the RefObjCleaner registry:
 * the last release runs the entry's deleter, and End destroys whatever is left. The fixture begins
 * the registry before each test and ends it afterwards only if the test has not, since a second
 * End throws. Each Probe records its name as it is destroyed, so tests check which objects went
 * and in what order.
 */
#include "base/RefObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cleared in SetUp, so each test sees only the Probes destroyed during it.
std::vector<std::string> destroyed;

struct Base {
    virtual ~Base() = default;
    int baseValue = 1;
};
struct Probe : Base {
    explicit Probe(std::string n) : name(std::move(n)) {}
    ~Probe() override { destroyed.push_back(name); }
    std::string name;
};
// A sibling of Probe: casting a handle that holds a Probe to Other must give an empty handle.
struct Other : Base {};

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        destroyed.clear();
        RefObjCleaner::Begin();
    }
    void TearDown() override {
        if (RefObjCleaner::IsBegun()) {
            RefObjCleaner::End();
        }
        // Keeps the fake clock of the id test from reaching later tests.
        RefObjCleaner::SetSecondsSource(nullptr);
    }
};

int64_t fakeSeconds = 0;
int64_t FakeClock() {
    return fakeSeconds;
}

} // namespace

TEST_F(Registry, LastReleaseDestroysAndTheEntryIsReused) {
    RefObj<Probe> a(new Probe("a"));
    RefObjId firstId = a.GetId();
    {
        RefObj<Probe> copy = a;
        a.Release();
        EXPECT_TRUE(destroyed.empty()) << "the copy still holds it";
        EXPECT_EQ(copy.Get()->name, "a");
    }
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    EXPECT_EQ(RefObjCleaner::LiveCount(), 0u);

    RefObj<Probe> b(new Probe("b"));
    // The new object gets another id even if it takes the first one's entry, so the released
    // handle a cannot reach b.
    EXPECT_NE(b.GetId(), firstId);
    EXPECT_EQ(b.Get()->name, "b");
    EXPECT_EQ(a.Get(), nullptr) << "a released handle reads as empty";
    a.Release(); // a second release changes nothing
    EXPECT_EQ(b.Get()->name, "b");
}

TEST_F(Registry, SelfAssignmentKeepsTheObject) {
    RefObj<Probe> a(new Probe("a"));
    RefObj<Probe>& same = a;
    // The count is one here, so a release before the raise would destroy the object; the single
    // destruction at the end shows that neither form did so.
    a = same;
    a.Assign(a);
    EXPECT_EQ(a.Get()->name, "a");
    RefObj<Probe> b = a;
    b = a; // another handle of the same object
    b.Release();
    EXPECT_TRUE(destroyed.empty());
    a.Release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"}) << "the count was never raised twice";
}

TEST_F(Registry, AssigningReleasesThePreviousObject) {
    RefObj<Probe> a(new Probe("a"));
    RefObj<Probe> b(new Probe("b"));
    a = b;
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    EXPECT_EQ(a.Get(), b.Get());
}

TEST_F(Registry, EndDestroysEverythingInEntryOrderAndLeavesStaleHandles) {
    RefObj<Probe> a(new Probe("a"));
    RefObj<Probe> b(new Probe("b"));
    RefObj<Probe> b2 = b;
    RefObj<Probe> c(new Probe("c"));
    RefObj<Base> baseOfC = c.CopyAsBase<Base>();
    // b and b2 share one entry, so End destroys b once; a, b and c go in the order their entries
    // were made.
    RefObjCleaner::End();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b", "c"}));
    // After End, Get, copying and assigning a handle throw, while Release quietly does nothing;
    // once the registry is begun again, the same handles read as empty.
    EXPECT_THROW(a.Get(), RefObjCleaner::NotBegunException);
    EXPECT_THROW(RefObj<Probe>{a}, RefObjCleaner::NotBegunException);
    EXPECT_THROW(b = a, RefObjCleaner::NotBegunException);
    b2.Release(); // nothing happens

    RefObjCleaner::Begin();
    RefObj<Probe> d(new Probe("d"));
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    RefObj<Probe> copy = b; // a copy of a stale handle reads as empty too
    EXPECT_EQ(copy.Get(), nullptr);
    // Converting a stale handle reads nothing of the destroyed object.
    EXPECT_EQ(baseOfC.CastTo<Probe>().Get(), nullptr);
    EXPECT_EQ(baseOfC.CopyAsBase<Base>().Get(), nullptr);
    c = d;
    EXPECT_EQ(c.Get()->name, "d");
    EXPECT_EQ(destroyed.size(), 3u) << "releasing stale handles destroys nothing";
}

TEST_F(Registry, StaleHandleOfAReusedEntryReadsAsEmpty) {
    RefObj<Probe> a(new Probe("a"));
    RefObj<Probe> keep = a;
    Probe* raw = a.Get();
    // Unregister frees the entry without running the deleter, so the Probe is deleted by hand at
    // the end, after the check that nothing was destroyed.
    RefObjCleaner::Unregister(a.GetId()); // as a pool does before destroying in place
    RefObj<Probe> b(new Probe("b"));      // takes the freed position
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(keep.Get(), nullptr);
    a.Release();
    keep.Release();
    EXPECT_EQ(b.Get()->name, "b");
    EXPECT_TRUE(destroyed.empty()) << "unregistering runs no deleter";
    EXPECT_FALSE(RefObjCleaner::IsAlive(a.GetId()));
    EXPECT_TRUE(RefObjCleaner::IsAlive(b.GetId()));
    delete raw;
}

TEST_F(Registry, ConversionsShareTheCountAndPassTheRegistryCheck) {
    RefObj<Probe> p(new Probe("p"));
    RefObj<Base> base = p.CopyAsBase<Base>();
    RefObj<Probe> back = base.CastTo<Probe>();
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_EQ(back.Get()->name, "p");
    // All three handles hold one entry and one count, so only the last of their releases destroys
    // the Probe.
    EXPECT_EQ(back.GetId(), p.GetId());

    RefObj<Other> wrong = base.CastTo<Other>();
    EXPECT_EQ(wrong.Get(), nullptr);
    RefObj<Probe> fromEmpty = RefObj<Base>().CastTo<Probe>();
    EXPECT_EQ(fromEmpty.Get(), nullptr);

    p.Release();
    back.Release();
    EXPECT_TRUE(destroyed.empty()) << "the base handle still counts";
    base.Release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"p"}) << "the failed cast added no count";
}

TEST_F(Registry, ObjectsReleasingHandlesInTheirDestructors) {
    struct Holder {
        RefObj<Probe> inner;
        RefObj<Holder> self;
    };
    RefObj<Holder> h(new Holder);
    h.Get()->inner = RefObj<Probe>(new Probe("inner"));
    // Releasing h leaves the count held by the self-handle, so only End destroys the Holder, and
    // its destructor releasing inner during End still destroys that Probe.
    h.Get()->self = h; // a cycle: only the registry ends it
    h.Release();
    EXPECT_TRUE(destroyed.empty());
    RefObjCleaner::End();
    EXPECT_EQ(destroyed, std::vector<std::string>{"inner"});
}

TEST_F(Registry, CustomDeleterAndNullPointers) {
    static int deletions = 0;
    alignas(Probe) static unsigned char storage[sizeof(Probe)];
    // The storage came from no new, so the deleter runs the destructor itself and counts the call.
    RefObj<Probe> pooled(new (storage) Probe("pooled"), [](void* o) {
        static_cast<Probe*>(o)->~Probe();
        ++deletions;
    });
    pooled.Release();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(destroyed, std::vector<std::string>{"pooled"});

    RefObjCleaner::End();
    RefObj<Probe> empty(nullptr); // never throws, even before Begin
    // The constructor disposes of the object it was given before throwing, so "x" is the last name
    // destroyed.
    EXPECT_THROW(RefObj<Probe>(new Probe("x")), RefObjCleaner::NotBegunException);
    EXPECT_EQ(destroyed.back(), "x") << "an object no handle could take is not lost";
    RefObjCleaner::Begin();
}

TEST_F(Registry, MisuseThrows) {
    EXPECT_THROW(RefObjCleaner::Begin(), RefObjCleaner::AlreadyBegunException);
    RefObjCleaner::End();
    EXPECT_THROW(RefObjCleaner::End(), RefObjCleaner::NotBegunException);
    EXPECT_THROW(RefObjCleaner::Release(nullptr, RefObjId{1, 1}), RefObjCleaner::NotBegunException);
    EXPECT_FALSE(RefObjCleaner::IsAlive(RefObjId{1, 1}));
    RefObjCleaner::Begin();
    EXPECT_FALSE(RefObjCleaner::IsAlive(RefObjId{}));
}

// A handle kept inside the object it holds: its last release destroys the object, and the
// handle with it, and then writes nothing into it (AddressSanitizer would see the write).
TEST_F(Registry, AHandleInsideItsOwnObjectReleasesIt) {
    struct SelfHeld {
        RefObj<SelfHeld> self;
        bool* gone = nullptr;
        ~SelfHeld() { *gone = true; }
    };
    bool gone = false;
    auto* object = new SelfHeld;
    object->gone = &gone;
    {
        // Leaving this scope takes the count from two to one, the one held by object->self, so the
        // object lives on.
        RefObj<SelfHeld> outside(object);
        object->self = outside;
    }
    EXPECT_FALSE(gone);
    object->self.Release();
    EXPECT_TRUE(gone);
}

TEST_F(Registry, IdsCountWithinASecondAndNeverRepeat) {
    // Well after any second an earlier id of this process used, whatever the wall clock says.
    const int32_t base = RefObjCleaner::MakeId().seconds + 1000;
    RefObjCleaner::SetSecondsSource(&FakeClock);
    fakeSeconds = base;
    std::vector<RefObjId> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(RefObjCleaner::MakeId());
    }
    fakeSeconds += 1;
    ids.push_back(RefObjCleaner::MakeId());
    fakeSeconds -= 5; // the wall clock steps back
    ids.push_back(RefObjCleaner::MakeId());
    ids.push_back(RefObjCleaner::MakeId());
    // The low 32 bits are base - 100, below the base + 1 already used, so the seconds stay base +
    // 1 and the counter goes on to 3.
    fakeSeconds = (int64_t{1} << 32) + base - 100; // only the low 32 bits count: back again
    ids.push_back(RefObjCleaner::MakeId());
    // Traced: three ids at base count 0 to 2; a second later the counter restarts at 0; after the
    // step back to base - 4 the seconds stay base + 1 and the counter goes on to 1 and 2.
    const std::vector<RefObjId> want = {{0, base},     {1, base},     {2, base},    {0, base + 1},
                                        {1, base + 1}, {2, base + 1}, {3, base + 1}};
    EXPECT_EQ(ids, want);
    EXPECT_EQ((RefObjId{3, 7}.AsUint64()), (uint64_t{7} << 32) | 3);
}
