// An owning buffer of elements: file bytes, flag arrays, carried records, image tables.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

template <typename T> class DataHangar {
public:
    DataHangar() = default;
    explicit DataHangar(size_t count) { Reallocate(count); }
    DataHangar(const DataHangar& other) { Assign(other); }
    DataHangar& operator=(const DataHangar& other) {
        Assign(other);
        return *this;
    }
    virtual ~DataHangar() = default;

    // Frees the old elements; the new ones start value-initialised. 0 gives an empty hangar.
    void Reallocate(size_t count) {
        data_.reset(count == 0 ? nullptr : new T[count]());
        count_ = count;
    }
    void Assign(const DataHangar& other) {
        if (&other == this) {
            return;
        }
        Reallocate(other.count_);
        std::copy(other.Data(), other.Data() + other.count_, data_.get());
    }
    // A new buffer holding this hangar's elements followed by other's replaces the old one.
    void Append(const DataHangar& other) {
        const size_t total = count_ + other.count_;
        std::unique_ptr<T[]> joined(total == 0 ? nullptr : new T[total]());
        std::copy(Data(), Data() + count_, joined.get());
        std::copy(other.Data(), other.Data() + other.count_, joined.get() + count_);
        data_ = std::move(joined);
        count_ = total;
    }

    T* Data() { return data_.get(); }
    const T* Data() const { return data_.get(); }
    size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

private:
    std::unique_ptr<T[]> data_;
    size_t count_ = 0;
};
