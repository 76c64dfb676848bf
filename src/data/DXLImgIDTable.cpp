/*
 * Loads kit pictures into entries that own their handles. Release frees a nonnegative handle and
 * resets it to -1, Set replaces the picture held, and Separate fills a table with one handle per
 * cell.
 */
#include "data/DXLImgIDTable.h"

#include "base/Log.h"
#include "kit/kit.h"

#include <vector>

void DXLImgIDTable::Release() {
    if (handle >= 0) {
        ReleaseHandle(handle);
    }
    handle = -1;
}

void DXLImgIDTable::Set(const std::u16string& fileName) {
    Release();
    handle = LoadImageFile(fileName.c_str());
    if (handle >= 0 && GetGraphSize(handle, &width, &height) == -1) {
        LogError(u"DXLImgIDTable::Set GetGraphSize error");
    }
}

void DXLImgIDTable::Separate(const std::u16string& fileName, int32_t across, int32_t down,
                             int32_t cellWidth, int32_t cellHeight,
                             DataHangar<DXLImgIDTable>& output) {
    // Computed in 64 bits so a large grid cannot overflow int; a zero or negative side gives no
    // entries, and 4 by 3 gives 12.
    const int64_t count = across > 0 && down > 0 ? int64_t{across} * down : 0;
    output.Reallocate(static_cast<size_t>(count));
    if (count == 0) {
        return;
    }
    std::vector<int> handles(static_cast<size_t>(count), -1);
    if (LoadDivGraph(fileName.c_str(), static_cast<int>(count), across, down, cellWidth, cellHeight,
                     handles.data()) == -1) {
        LogError(u"DXLImgIDTable::Separate LoadDivGraph error");
        return;
    }
    for (size_t i = 0; i < handles.size(); ++i) {
        output[i].handle = handles[i];
    }
}
