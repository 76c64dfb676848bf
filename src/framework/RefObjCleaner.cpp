/*
 * Keeps one deque of entries for every object registered between Begin and End. A freed entry
 * becomes a slot with a none id that Register reuses, and each entry's Cell records its index and
 * alive state, so Holds and ReleaseCount reach it without a search. Release, Unregister and
 * ReleaseCount free single entries, End deletes every object still held, and a Cell is deleted
 * once its holder count reaches 0.
 */
#include "framework/RefObjCleaner.h"

#include <ctime>

std::deque<RefObjCleaner::Entry>& RefObjCleaner::Entries() {
    // Built on first use and never destroyed: handles in other globals may be released during
    // exit, after this file's objects would be gone. They only read begun_ then.
    static auto* entries = new std::deque<Entry>;
    return *entries;
}

void RefObjCleaner::Begin() {
    // Begin and End must alternate; a second Begin throws without changing any state.
    if (begun_) {
        throw AlreadyBegunException();
    }
    begun_ = true;
}

void RefObjCleaner::End() {
    if (!begun_) {
        throw NotBegunException();
    }
    begun_ = false;
    auto& entries = Entries();
    // Destructors may take further entries out (a pool clearing its objects), so always re-read
    // the front.
    while (!entries.empty()) {
        Entry copy = entries.front();
        entries.pop_front();
        if (copy.object) {
            copy.cell->alive = false;
            DropHolder(copy.cell);
            copy.deleter(copy.object);
        }
    }
}

void RefObjCleaner::SetSecondsSource(int64_t (*source)()) {
    secondsSource_ = source;
}

RefObjId RefObjCleaner::MakeId() {
    int64_t now = secondsSource_ ? secondsSource_() : static_cast<int64_t>(std::time(nullptr));
    uint32_t t = static_cast<uint32_t>(now);
    uint32_t last = static_cast<uint32_t>(lastSecond_);
    // An id is fresh on the first call, or when the clock's second is later than the last one by
    // signed difference. With last 1000 and number 5, now 1000 gives {5, 1000} and now 1001 gives
    // {0, 1001}. A clock that goes back keeps counting in the last second.
    bool fresh = (lastSecond_ == 0 && nextNumber_ == 0) || static_cast<int32_t>(t - last) > 0;
    if (fresh) {
        lastSecond_ = static_cast<int32_t>(t);
        nextNumber_ = 0;
    } else if (nextNumber_ > 0x7FFFFFFFu) {
        // Numbers of this second used up: borrow the next second.
        lastSecond_ = static_cast<int32_t>(last + 1);
        nextNumber_ = 0;
    }
    RefObjId id{static_cast<int32_t>(nextNumber_), lastSecond_};
    ++nextNumber_;
    // With a clock reading 0, the first id would be {0, 0}; the retry gives {1, 0}.
    if (id.IsNone()) {
        return MakeId(); // {0, 0} means no id
    }
    return id;
}

void RefObjCleaner::Register(void* object, RefObjId id, Cell* cell, Deleter deleter) {
    if (!begun_) {
        throw NotBegunException();
    }
    auto& entries = Entries();
    Entry entry{object, id, cell, deleter};
    // The entry holds its cell too, so the cell outlives the entry until every other holder drops
    // it. The first free slot is reused before the deque grows.
    ++cell->holders;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id.IsNone()) {
            entries[i] = entry;
            cell->index = static_cast<uint32_t>(i);
            return;
        }
    }
    entries.push_back(entry);
    cell->index = static_cast<uint32_t>(entries.size() - 1);
}

void RefObjCleaner::FreeEntry(size_t position, Entry& copy) {
    auto& entries = Entries();
    copy = entries[position];
    entries[position] = Entry{};
    copy.cell->alive = false;
    DropHolder(copy.cell);
}

void RefObjCleaner::Release(void* /*object*/, RefObjId id) {
    if (!begun_) {
        throw NotBegunException();
    }
    auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // A none id never matches, since Register treats every slot carrying that id as free.
        if (!id.IsNone() && entries[i].id == id) {
            // Freed before the deleter runs, so handles released inside the destructor find
            // their own entries as usual.
            Entry copy;
            FreeEntry(i, copy);
            copy.deleter(copy.object);
            return;
        }
    }
}

bool RefObjCleaner::IsAlive(RefObjId id) {
    if (!begun_ || id.IsNone()) {
        return false;
    }
    for (const Entry& e : Entries()) {
        if (e.id == id) {
            return true;
        }
    }
    return false;
}

void RefObjCleaner::Unregister(RefObjId id) {
    // Frees the entry and its hold on the cell without running the deleter; unlike Release, it
    // works outside Begin and End.
    auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!id.IsNone() && entries[i].id == id) {
            Entry copy;
            FreeEntry(i, copy);
            return;
        }
    }
}

size_t RefObjCleaner::LiveCount() {
    size_t n = 0;
    for (const Entry& e : Entries()) {
        n += e.id.IsNone() ? 0 : 1;
    }
    return n;
}

bool RefObjCleaner::Holds(const Cell* cell, const void* object, RefObjId id) {
    auto& entries = Entries();
    if (!cell || !cell->alive || cell->index >= entries.size()) {
        return false;
    }
    const Entry& e = entries[cell->index];
    return e.object == object && e.id == id;
}

void RefObjCleaner::ReleaseCount(Cell* cell, const void* object, RefObjId id) {
    if (!begun_ || !cell || !cell->alive) {
        return;
    }
    // Only the last count frees the object. The entry the cell points at is freed directly while
    // it still holds this object and id; otherwise the object is looked up by id.
    if (--cell->count > 0) {
        return;
    }
    auto& entries = Entries();
    if (cell->index < entries.size() && entries[cell->index].id == id &&
        entries[cell->index].object == object) {
        Entry copy;
        FreeEntry(cell->index, copy);
        copy.deleter(copy.object);
    } else {
        Release(const_cast<void*>(object), id);
    }
}

void RefObjCleaner::DropHolder(Cell* cell) {
    if (cell && --cell->holders == 0) {
        delete cell;
    }
}
