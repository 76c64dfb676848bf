/*
 * Keeps the list of registered objects that RefObj handles point into, each entry holding the
 * object, its id, its shared Cell and its deleter. Register fills the first freed slot or appends
 * one and records the position in the cell, so Holds checks a handle in one step while Find
 * searches by id. Freeing an entry marks the cell dead and drops the entry's hold on it; the cell
 * itself goes only when its last holder lets go. End destroys whatever is still listed, and
 * Register and Release throw unless Begin has run.
 */
#include "base/RefObjCleaner.h"

#include <ctime>

std::deque<RefObjCleaner::Entry>& RefObjCleaner::Entries() {
    // Built on first use and never destroyed: handles in other globals may be released during
    // exit, after this file's objects would be gone. They only read begun_ then.
    static auto* entries = new std::deque<Entry>;
    return *entries;
}

void RefObjCleaner::Begin() {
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
        // Copied before popping, since a reference to the front would dangle once popped, and the
        // deleter may change the list.
        Entry copy = entries.front();
        entries.pop_front();
        // Slots emptied by FreeEntry hold a null object and are only dropped here.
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
    // Fresh on the very first call or when the clock has moved forward; the signed difference
    // stays right across the wrap of 32 bits. Example: last second 100 with number 5 next, clock
    // reads 99: difference -1, so the id is {5, 100} and the number goes on to 6.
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
    // Only number 0 of second 0 gives {0, 0}; that number is used up and the next one taken.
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
    ++cell->holders;
    // Slots freed by FreeEntry read as no id and are reused, so the positions that live cells
    // point at stay where they are.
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

size_t RefObjCleaner::Find(RefObjId id) {
    auto& entries = Entries();
    if (!id.IsNone()) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].id == id) {
                return i;
            }
        }
    }
    return entries.size();
}

RefObjCleaner::Entry RefObjCleaner::FreeEntry(size_t position) {
    auto& entries = Entries();
    Entry copy = entries[position];
    entries[position] = Entry{};
    copy.cell->alive = false;
    DropHolder(copy.cell);
    return copy;
}

void RefObjCleaner::DestroyEntry(size_t position) {
    // Freed before the deleter runs, so handles released inside the destructor find their own
    // entries as usual.
    Entry copy = FreeEntry(position);
    copy.deleter(copy.object);
}

void RefObjCleaner::Release(void* /*object*/, RefObjId id) {
    if (!begun_) {
        throw NotBegunException();
    }
    if (size_t position = Find(id); position < Entries().size()) {
        DestroyEntry(position);
    }
}

bool RefObjCleaner::IsAlive(RefObjId id) {
    return begun_ && Find(id) < Entries().size();
}

void RefObjCleaner::Unregister(RefObjId id) {
    if (size_t position = Find(id); position < Entries().size()) {
        FreeEntry(position);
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
    // Each release lowers the shared count, and the entry is destroyed once it reaches zero; once
    // End has run, nothing is counted.
    if (begun_ && Holds(cell, object, id) && --cell->count <= 0) {
        DestroyEntry(cell->index);
    }
}

void RefObjCleaner::DropHolder(Cell* cell) {
    if (cell && --cell->holders == 0) {
        delete cell;
    }
}
