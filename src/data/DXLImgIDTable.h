// One loaded picture: its kit handle and size. The entry owns the handle.
#pragma once

#include "data/DataHangar.h"

#include <cstdint>
#include <string>

class DXLImgIDTable {
public:
    DXLImgIDTable() = default;
    ~DXLImgIDTable() { Release(); }
    DXLImgIDTable(const DXLImgIDTable&) = delete;
    DXLImgIDTable& operator=(const DXLImgIDTable&) = delete;

    // Loads the picture, releasing the one held before (also when the new load fails).
    void Set(const std::u16string& fileName);
    // Cuts one picture into across x down cells; output is reallocated to that many entries and
    // entry i takes the kit's handle i. Widths and heights stay 0. When the kit fails, the
    // entries stay empty.
    static void Separate(const std::u16string& fileName, int32_t across, int32_t down,
                         int32_t cellWidth, int32_t cellHeight, DataHangar<DXLImgIDTable>& output);
    void Release();

    int32_t handle = -1;
    int32_t width = 0;
    int32_t height = 0;
};
