// The registry of every object held through RefObj handles. It is begun when the controller is
// built and ended and begun again at every deferred scene switch; ending it destroys every
// registered object whatever its count, so each scene starts from a clean slate.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>

// {running number within the second, time in seconds}; {0, 0} means no id.
struct RefObjId {
    int32_t number = 0;
    int32_t seconds = 0;

    bool IsNone() const { return number == 0 && seconds == 0; }
    // The 64-bit form used in cache file names: seconds high, number low.
    uint64_t AsUint64() const {
        return (uint64_t{static_cast<uint32_t>(seconds)} << 32) | static_cast<uint32_t>(number);
    }
    friend bool operator==(const RefObjId&, const RefObjId&) = default;
};

class RefObjCleaner {
public:
    struct NotBegunException : std::exception {
        const char* what() const noexcept override { return "RefObjCleaner::NotBegunException"; }
    };
    struct AlreadyBegunException : std::exception {
        const char* what() const noexcept override {
            return "RefObjCleaner::AlreadyBegunException";
        }
    };

    using Deleter = void (*)(void* object);

    // The count and entry position that every handle of one registration shares. It stays
    // allocated while any handle points at it, so a handle that outlives its object only reads
    // alive == false and never touches freed memory.
    struct Cell {
        int32_t count = 1;
        uint32_t index = 0;
        uint32_t holders = 1; // the handles pointing here, plus one while the entry is listed
        bool alive = true;
    };

    static void Begin();
    static void End();
    static bool IsBegun() { return begun_; }

    // Ids never repeat within a run: when the clock stands still or steps back, the last second
    // seen is kept and the running number goes on.
    static RefObjId MakeId();
    // Where MakeId reads the calendar time in seconds; tests set their own clock (null: the real
    // one).
    static void SetSecondsSource(int64_t (*source)());

    // Lists the object in the first free entry (or a new one) and writes the position into the
    // cell; the entry becomes one of the cell's holders.
    static void Register(void* object, RefObjId id, Cell* cell, Deleter deleter);
    // Destroys the object of the entry with that id; nothing when no entry has it.
    static void Release(void* object, RefObjId id);
    static bool IsAlive(RefObjId id);
    // Takes the entry with that id out of the registry without running its deleter (a pool that
    // destroys its objects itself); its handles then read as empty. Works while ending too.
    static void Unregister(RefObjId id);
    // Number of listed objects.
    static size_t LiveCount();

    // Used by RefObj: the entry at the cell's position holds this object and id.
    static bool Holds(const Cell* cell, const void* object, RefObjId id);
    // Drops the count of a live registration, destroying the object at 0.
    static void ReleaseCount(Cell* cell, const void* object, RefObjId id);
    // A handle stops pointing at the cell.
    static void DropHolder(Cell* cell);

private:
    struct Entry {
        void* object = nullptr;
        RefObjId id;
        Cell* cell = nullptr;
        Deleter deleter = nullptr;
    };

    // The position of the entry with that id, or the list's size when no entry has it.
    static size_t Find(RefObjId id);
    // Takes the entry out of the list (its handles read as empty from now on) and returns it.
    static Entry FreeEntry(size_t position);
    static void DestroyEntry(size_t position);

    static inline bool begun_ = false;
    static inline int32_t lastSecond_ = 0;
    static inline uint32_t nextNumber_ = 0;
    static inline int64_t (*secondsSource_)() = nullptr;
    static std::deque<Entry>& Entries();
};
