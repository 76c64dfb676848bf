#include "framework/MapFileMng.h"

#include "base/Log.h"
#include "base/WideFormat.h"
#include "data/ByteReader.h"
#include "data/DXLCache.h"
#include "data/USDecode.h"
#include "framework/EventController.h"
#include "framework/Globals.h"

#include <algorithm>
#include <climits>

namespace {

// Picture paths were formatted into a buffer of 256 units.
constexpr size_t kMaxPathUnits = 255;

bool ReadChip(ByteReader& in, BitmapChipIndex& chip, BitmapChips* chips) {
    int16_t column = 0, row = 0;
    if (!in.I16(column) || !in.I16(row)) {
        return false;
    }
    chip = {column, row, chips, true};
    return true;
}

bool ParseInto(ByteReader& in, MapData& m, std::vector<uint8_t>& archive) {
    int32_t colourKey = 0, archiveSize = 0;
    if (!in.I32(m.layerCount) || !in.I32(m.width) || !in.I32(m.height) || !in.I32(m.chipSize) ||
        !in.I32(m.animatedTableCount) || !in.I32(colourKey) || !in.Skip(12) ||
        !in.I32(m.pictureWidth) || !in.I32(m.pictureHeight) || !in.I32(archiveSize)) {
        return false;
    }
    // Each cell takes at least two bytes and each attribute one: sizes the bytes cannot hold
    // are refused before anything is allocated. Every product is taken only once its factors
    // are known to keep it in range.
    const auto remaining = static_cast<int64_t>(in.Remaining());
    if (m.layerCount < 0 || m.width < 0 || m.height < 0 || m.chipSize <= 0 ||
        m.animatedTableCount < 0 || archiveSize < 0 || int64_t{m.width} * m.height > remaining ||
        m.layerCount * (int64_t{m.width} * m.height) > remaining / 2 ||
        int64_t{std::max(m.width, m.height)} * m.chipSize > INT32_MAX) {
        return false;
    }
    const int64_t cellCount = m.layerCount * (int64_t{m.width} * m.height);
    m.pixelWidth = m.width * m.chipSize;
    m.pixelHeight = m.height * m.chipSize;
    m.keyRed = static_cast<uint8_t>(colourKey >> 16);
    m.keyGreen = static_cast<uint8_t>(colourKey >> 8);
    m.keyBlue = static_cast<uint8_t>(colourKey);
    m.chips = std::make_unique<BitmapChips>();
    BitmapChips* chips = m.chips.get();

    m.cells.resize(static_cast<size_t>(cellCount));
    for (BitmapChipIndex& cell : m.cells) {
        int16_t column = 0, row = -1;
        if (!in.I16(column) || (column != -1 && !in.I16(row))) {
            return false;
        }
        cell = {column, row, chips, true};
    }
    m.attributes.resize(static_cast<size_t>(m.width) * m.height);
    for (int8_t& attribute : m.attributes) {
        uint8_t byte = 0;
        if (!in.U8(byte)) {
            return false;
        }
        attribute = static_cast<int8_t>(byte);
    }
    if (static_cast<size_t>(m.animatedTableCount) > in.Remaining() / 2) {
        return false;
    }
    m.animatedTables.Reallocate(static_cast<size_t>(m.animatedTableCount));
    for (size_t t = 0; t < m.animatedTables.Size(); ++t) {
        int16_t entries = 0;
        if (!in.I16(entries) || entries < 0 || static_cast<size_t>(entries) > in.Remaining() / 4) {
            return false;
        }
        m.animatedTables[t].Reallocate(static_cast<size_t>(entries));
        for (int16_t e = 0; e < entries; ++e) {
            ReadChip(in, m.animatedTables[t][e], chips);
        }
    }
    if (static_cast<size_t>(archiveSize) > in.Remaining()) {
        return false;
    }
    archive.assign(in.Here(), in.Here() + archiveSize);
    in.Skip(static_cast<size_t>(archiveSize));

    // Named chips, when bytes remain; the first record of a name wins.
    m.namedChips.clear();
    if (in.Remaining() == 0) {
        return true;
    }
    int32_t count = 0;
    if (!in.I32(count) || count < 0) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t units = 0, column = 0, row = 0;
        std::u16string name;
        if (!in.I32(units) || units < 0 || !in.Units(static_cast<size_t>(units), name) ||
            !in.I32(column) || !in.I32(row)) {
            return false;
        }
        m.namedChips.emplace(name, ChipPosition{column, row});
    }
    return true;
}

} // namespace

bool MapFileMng::Parse(const uint8_t* data, size_t size, MapData& out,
                       std::vector<uint8_t>& archive) {
    out.Clear();
    ByteReader in(data, size);
    if (!ParseInto(in, out, archive)) {
        out.Clear();
        archive.clear();
        return false;
    }
    return true;
}

void MapFileMng::Read(const std::u16string& fileName, MapData& out) {
    LogNotice(u"MapFileMng::Read start filename=\"%s\"", fileName.c_str());
    DataHangar<unsigned char> bytes;
    if (USDecode::DecodeData(fileName, bytes, CurrentController->GetDataKey()) ==
        FileRead::kRefused) {
        // A map file that stands there but cannot be read (a folder, a device, one too large)
        // ends the game as one damaged in its bytes does, with the line that names it; the map
        // would otherwise stay black for good.
        EndProcess();
    }
    std::vector<uint8_t> archive;
    if (!Parse(bytes.Data(), bytes.Size(), out, archive)) {
        LogError(u"MapFileMng::Read マップファイル形式エラー filename=\"%s\"", fileName.c_str());
        return;
    }
    if (!DXLCache::Find(fileName)) {
        DXLCache::Set(fileName, u".dxa", archive.data(), archive.size());
    }
    std::u16string base = DXLCache::GetPath(fileName);
    base = base.substr(0, base.rfind(u'.'));
    std::u16string path = FormatWide(u"%s%s", base.c_str(), u"\\mapPartsImage.bmp");
    TruncateUnits(path, kMaxPathUnits);
    out.chips->makeChips(path, out.pictureWidth, out.pictureHeight, out.chipSize, out.keyRed,
                         out.keyGreen, out.keyBlue);
    LogNotice(u"MapFileMng::Read end");
}
