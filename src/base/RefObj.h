// A counted handle to an object listed in the RefObjCleaner. Copies share one count; the last
// release destroys the object. When the registry destroys the object first (a scene switch, a
// pool clearing), every handle left reads as empty and its release does nothing.
#pragma once

#include "base/RefObjCleaner.h"

#include <utility>

class Sprite;
class Heroine;

template <class T> class RefObj {
public:
    RefObj() = default;

    // Takes the object made with new; the registry deletes it as a T. A null pointer gives an
    // empty handle and never throws.
    explicit RefObj(T* object) : RefObj(object, &DeleteAsT) {}
    // Takes the object with a deleter of the caller's choice (pools, plain buffers). Like every
    // owner, a handle that cannot be made destroys the object it was given.
    RefObj(T* object, RefObjCleaner::Deleter deleter) {
        if (!object) {
            return;
        }
        if (!RefObjCleaner::IsBegun()) {
            deleter(const_cast<void*>(static_cast<const void*>(object)));
            throw RefObjCleaner::NotBegunException();
        }
        id_ = RefObjCleaner::MakeId();
        cell_ = new RefObjCleaner::Cell;
        object_ = object;
        RefObjCleaner::Register(const_cast<void*>(static_cast<const void*>(object)), id_, cell_,
                                deleter);
    }

    RefObj(const RefObj& other) {
        if (!RefObjCleaner::IsBegun()) {
            throw RefObjCleaner::NotBegunException();
        }
        Share(other.object_, other.registered_, other.cell_, other.id_);
    }
    // Moving hands the share over; the count does not change.
    RefObj(RefObj&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)),
          registered_(std::exchange(other.registered_, nullptr)),
          cell_(std::exchange(other.cell_, nullptr)), id_(other.id_) {}

    RefObj& operator=(const RefObj& other) {
        Assign(other);
        return *this;
    }
    RefObj& operator=(RefObj&& other) noexcept {
        if (this != &other) {
            RefObj old(std::move(*this));
            object_ = std::exchange(other.object_, nullptr);
            registered_ = std::exchange(other.registered_, nullptr);
            cell_ = std::exchange(other.cell_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }

    ~RefObj() { Release(); }

    // Takes the other's object; the previous one is released afterwards, so assigning a handle
    // to itself (or to another handle of the same object) keeps the object.
    void Assign(const RefObj& other) {
        RefObj copy(other); // throws when the registry has not begun
        std::swap(object_, copy.object_);
        std::swap(registered_, copy.registered_);
        std::swap(cell_, copy.cell_);
        std::swap(id_, copy.id_);
    }

    // The object, or null when the handle is empty or its object is gone.
    T* Get() const {
        if (!RefObjCleaner::IsBegun()) {
            throw RefObjCleaner::NotBegunException();
        }
        if (!object_ || !RefObjCleaner::Holds(cell_, RegisteredObject(), id_)) {
            return nullptr;
        }
        return object_;
    }

    // Gives up this handle's share (destroying the object when it was the last) and empties
    // the handle, keeping its id; a second release does nothing.
    void Release() {
        // Emptied first: a handle kept inside its own object is gone once the object is.
        RefObjCleaner::Cell* cell = std::exchange(cell_, nullptr);
        const void* registered = RegisteredObject();
        const RefObjId id = id_;
        object_ = nullptr;
        registered_ = nullptr;
        if (cell) {
            RefObjCleaner::ReleaseCount(cell, registered, id);
            RefObjCleaner::DropHolder(cell);
        }
    }

    // Empties the pointers without touching the count; the id stays.
    void ClearFields() {
        RefObjCleaner::DropHolder(cell_);
        object_ = nullptr;
        registered_ = nullptr;
        cell_ = nullptr;
    }

    RefObj& CopyInto(RefObj& target) const {
        target.Assign(*this);
        return target;
    }

    RefObjId GetId() const { return id_; }

    // The handle of a base part of the object; shares this handle's count. Never throws.
    template <class B> RefObj<B> CopyAsBase() const {
        RefObj<B> out;
        if (Listed()) {
            out.ShareConverted(static_cast<B*>(object_), RegisteredObject(), cell_, id_);
        }
        return out;
    }
    // The handle of the object as a U when its dynamic type is one, else an empty handle.
    template <class U> RefObj<U> CastTo() const {
        RefObj<U> out;
        if (!Listed()) {
            return out; // the object may be gone: its type cannot be read
        }
        if (U* converted = dynamic_cast<U*>(object_)) {
            out.ShareConverted(converted, RegisteredObject(), cell_, id_);
        }
        return out;
    }
    RefObj<Sprite> CastToSprite() const { return CastTo<Sprite>(); }
    RefObj<Heroine> CastToHeroine() const { return CastTo<Heroine>(); }

private:
    template <class> friend class RefObj;

    static void DeleteAsT(void* object) { delete static_cast<T*>(object); }

    // The object has not been destroyed by the registry. Reads only the cell, which outlives
    // the object.
    bool Listed() const { return object_ && cell_ && cell_->alive; }

    const void* RegisteredObject() const {
        return registered_ ? registered_ : static_cast<const void*>(object_);
    }

    void Share(T* object, const void* registered, RefObjCleaner::Cell* cell, RefObjId id) {
        object_ = object;
        registered_ = registered;
        cell_ = cell;
        id_ = id;
        if (cell_) {
            ++cell_->holders;
            if (object_ && cell_->alive) {
                ++cell_->count;
            }
        }
    }
    void ShareConverted(T* object, const void* registered, RefObjCleaner::Cell* cell, RefObjId id) {
        Share(object, registered, cell, id);
        registered_ = registered; // conversions always carry the registered object
    }

    T* object_ = nullptr;
    const void* registered_ = nullptr;
    RefObjCleaner::Cell* cell_ = nullptr;
    RefObjId id_;
};
