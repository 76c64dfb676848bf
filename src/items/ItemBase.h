// An owned item. For now only what the windows read of it: its id and its icon; the definition,
// the behaviour and the dropped entity come with the items.
#pragma once

#include <cstdint>
#include <string>

class ItemBase {
public:
    explicit ItemBase(std::u16string id) : id_(std::move(id)) {}
    virtual ~ItemBase() = default;
    ItemBase(const ItemBase&) = delete;
    ItemBase& operator=(const ItemBase&) = delete;

    const std::u16string& GetId() const { return id_; }
    // The icon's picture handle, -1 without one. The picture belongs to its sprite character.
    int32_t GetIconHandle() const { return iconHandle_; }
    void SetIconHandle(int32_t handle) { iconHandle_ = handle; }

private:
    std::u16string id_;
    int32_t iconHandle_ = -1;
};
