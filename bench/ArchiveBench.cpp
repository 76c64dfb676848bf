// The archive layer: how fast stored files come out of a 16 MB archive of pictures and sounds,
// and how long 1000 opens through the path mapping take.
#include "ArchiveLzEncode.h"
#include "ArchiveWriter.h"
#include "BenchFolder.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "archive/ArchiveLzDecode.h"
#include "archive/DxaArchive.h"
#include "base/WideFormat.h"
#include "writers/BmpWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const std::u16string kKey = u"bench-archive-key";

// Appends the low `bytes` bytes of value, lowest byte first; for example, Put(b, 0x12345678, 2)
// appends 0x78 and then 0x56.
void Put(Bytes& b, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A 256 x 256 24-bit BMP of placeholder art: a shaded background, discs and boxes with outlines.
Bytes Picture(uint32_t seed) {
    constexpr int kSize = 256;
    // Seeded by the index, so Picture(i) gives the same bytes on every call and every run.
    // DecodeOnly relies on this to rebuild the files that Mixed stored.
    std::mt19937 rng(seed);
    std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize);
    auto set = [&](int x, int y, uint32_t rgb) {
        pixels[static_cast<size_t>(y) * kSize + x] = rgb;
    };
    // The mask keeps each channel at 127 or less. The shading adds at most y/8 = 31 per channel,
    // so a channel reaches 158 at most and never carries into the next one.
    const uint32_t base = rng() & 0x7F7F7F;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            set(x, y, base + static_cast<uint32_t>(y / 8) * 0x010101);
        }
    }
    for (int shape = 0; shape < 12; ++shape) {
        const int cx = static_cast<int>(rng() % kSize), cy = static_cast<int>(rng() % kSize);
        // Discs and boxes both have a radius (half-side for boxes) of 8 to 47. The loops below
        // clamp to the picture, so shapes near a border are cut off there.
        const int r = 8 + static_cast<int>(rng() % 40);
        const uint32_t fill = rng() & 0xFFFFFF;
        const bool disc = rng() % 2 == 0;
        for (int y = std::max(0, cy - r); y < std::min(kSize, cy + r); ++y) {
            for (int x = std::max(0, cx - r); x < std::min(kSize, cx + r); ++x) {
                // Boxes leave d at 0 and never use it.
                const int d = disc ? (x - cx) * (x - cx) + (y - cy) * (y - cy) : 0;
                if (disc && d > r * r) {
                    continue;
                }
                // The outline is two pixels wide. For r = 10, a disc pixel at squared distance 70
                // is outline because 70 > 64. A box pixel is outline within two pixels of any
                // side.
                const bool edge =
                    disc ? d > (r - 2) * (r - 2)
                         : x < cx - r + 2 || x >= cx + r - 2 || y < cy - r + 2 || y >= cy + r - 2;
                set(x, y, edge ? 0x101010 : fill);
            }
        }
    }
    return writers::BuildBmp(kSize, kSize, pixels);
}

// 2.5 seconds of a decaying tone with a little noise: 22050 Hz, 16-bit mono WAV.
Bytes Sound(uint32_t seed) {
    // kFrames = 22050 * 5 / 2 = 55125 frames of 2 bytes each, so the data chunk holds 110250
    // bytes.
    constexpr int kRate = 22050, kFrames = kRate * 5 / 2;
    std::mt19937 rng(seed);
    // seed % 12 picks one of twelve multiples of 110 Hz; seed 61 gives 61 % 12 = 1, so 220 Hz.
    const double hz = 110.0 * (1 + seed % 12);
    Bytes b{'R', 'I', 'F', 'F'};
    // The RIFF size counts the 36 header bytes after this field plus the data, so 36 + 110250.
    Put(b, 36 + kFrames * 2, 4);
    for (char c : std::string("WAVEfmt ")) {
        b.push_back(static_cast<uint8_t>(c));
    }
    // The fmt chunk is 16 bytes: PCM format 1, one channel, the rate, a byte rate of rate * 2, a
    // block of 2 bytes and 16 bits per sample.
    Put(b, 16, 4);
    Put(b, 1, 2);
    Put(b, 1, 2);
    Put(b, kRate, 4);
    Put(b, kRate * 2, 4);
    Put(b, 2, 2);
    Put(b, 16, 2);
    for (char c : std::string("data")) {
        b.push_back(static_cast<uint8_t>(c));
    }
    Put(b, kFrames * 2, 4);
    for (int i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The tone decays by exp(-1.5 t) to about 2% of 12000 by 2.5 s. The noise adds -32 to 31.
        const double v = std::sin(2 * M_PI * hz * t) * std::exp(-t * 1.5) * 12000 +
                         static_cast<double>(rng() % 64) - 32;
        // Casting to int16_t and then widening keeps the two's-complement low bytes that Put
        // writes.
        Put(b, static_cast<uint32_t>(static_cast<int16_t>(v)), 2);
    }
    return b;
}

// The benchmark's files live in a folder of the run's own, its current folder until the exit.
bench::BenchFolder& Folder() {
    // Made on the first call and destroyed at exit. Its destructor restores the previous folder
    // and removes this one with the files written into it.
    static bench::BenchFolder folder("qm_archive_bench_", bench::CurrentFolder::Enter);
    return folder;
}

// names keeps the order files were added. plainBytes is their total size before compression, and
// storedBytes is the written archive's size.
struct MixedArchive {
    std::vector<std::u16string> names;
    uint64_t plainBytes = 0;
    uint64_t storedBytes = 0;
};

// 60 pictures and 40 sounds, about 16 MB, every file stored compressed.
const MixedArchive& Mixed() {
    static const MixedArchive archive = [] {
        // Folder() runs first, so the relative "mixed.dxa" lands inside the bench folder.
        Folder();
        MixedArchive a;
        ArchiveWriter w;
        for (uint32_t i = 0; i < 100; ++i) {
            // Indices 0 to 59 become pictures under img/, and 60 to 99 become sounds under se/.
            const Bytes data = i < 60 ? Picture(i) : Sound(i);
            const std::u16string name =
                i < 60 ? FormatWide(u"img/%02u.bmp", i) : FormatWide(u"se/%02u.wav", i);
            a.plainBytes += data.size();
            w.AddFile(name, data, ArchiveWriter::Store::Compressed);
            a.names.push_back(name);
        }
        ArchiveWriteOptions o;
        o.keyText = kKey;
        w.WriteFile("mixed.dxa", o);
        a.storedBytes = fs::file_size("mixed.dxa");
        return a;
    }();
    return archive;
}

std::string KeyBytes() {
    return *ArchiveKeyTextBytes(kKey);
}

// Opening every file decodes it; the figure is decoded bytes per second.
void OpenAndReadEveryFile(benchmark::State& state) {
    const MixedArchive& mixed = Mixed();
    DxaArchive archive;
    // The absolute path works whatever the current folder is. Any nonzero result skips the
    // benchmark.
    if (ArchiveOpenStream(archive, (Folder().Path() / "mixed.dxa").u16string(),
                          KeyBytes().c_str()) != 0) {
        state.SkipWithError("the archive does not open");
        return;
    }
    Bytes buffer(1 << 20);
    for (auto _ : state) {
        for (const auto& name : mixed.names) {
            DxaFile f;
            ArchiveFileOpen(f, archive, name, false);
            // Reads in chunks of up to 1 MiB until a read returns 0 or less, so each file is
            // decoded to its end.
            while (ArchiveFileRead(f, buffer.data(), buffer.size()) > 0) {
            }
        }
    }
    // Each iteration decodes plainBytes, so the throughput is measured in decoded bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * mixed.plainBytes));
    state.counters["MB"] = static_cast<double>(mixed.plainBytes) / 1e6;
    // Below 1 when the archive is smaller than its contents.
    state.counters["ratio"] = static_cast<double>(mixed.storedBytes) / mixed.plainBytes;
}
BENCHMARK(OpenAndReadEveryFile)->Unit(benchmark::kMillisecond);

// The decoder alone, on the same files' streams held in memory.
void DecodeOnly(benchmark::State& state) {
    const MixedArchive& mixed = Mixed();
    std::vector<Bytes> streams;
    Bytes out;
    for (uint32_t i = 0; i < 100; ++i) {
        const Bytes data = i < 60 ? Picture(i) : Sound(i);
        // Same seeds as Mixed, so these are the same contents, encoded directly by
        // ArchiveLzEncode.
        streams.push_back(ArchiveLzEncode(data.data(), data.size()));
    }
    for (auto _ : state) {
        for (const auto& s : streams) {
            // The first call passes a null buffer and its result sizes out. Both calls run inside
            // the timed loop.
            out.resize(static_cast<size_t>(ArchiveLzDecode(s.data(), s.size(), nullptr, 0)));
            benchmark::DoNotOptimize(ArchiveLzDecode(s.data(), s.size(), out.data(), out.size()));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * mixed.plainBytes));
}
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond);

// 1000 small files in 10 archives ("chara0.dxa" ... "chara9.dxa"), opened by plain path, read
// and closed: grouped by archive (the mapping cache serves 99 of each 100), or alternating
// between archives (every open walks the path).
void OpenThousandFiles(benchmark::State& state) {
    // The ten archives are written once per process and shared by both arguments' runs.
    static const bool made = [] {
        Folder();
        ArchiveWriteOptions o;
        o.keyText = kKey;
        for (int a = 0; a < 10; ++a) {
            ArchiveWriter w;
            for (int f = 0; f < 100; ++f) {
                w.AddFile(FormatWide(u"pose/%03d.png", f), Bytes(2000, static_cast<uint8_t>(f)));
            }
            // Relative to the bench folder that Folder() entered.
            fs::create_directories("data/chara");
            w.WriteFile(fs::path("data") / ("chara" + std::to_string(a) + ".dxa"), o);
        }
        return true;
    }();
    (void)made;
    SetDXArchiveKeyString(kKey.c_str());
    const bool alternating = state.range(0) == 1;
    std::vector<std::u16string> paths;
    for (int i = 0; i < 1000; ++i) {
        // Worked example for i = 250: grouped gives chara2 file 50, while alternating gives chara0
        // file 25, then chara1 for i = 251.
        const int a = alternating ? i % 10 : i / 100;
        const int f = alternating ? i / 10 : i % 100;
        paths.push_back(FormatWide(u"data\\chara%d\\pose\\%03d.png", a, f));
    }
    // Each stored file is 2000 bytes, so one read takes it whole.
    uint8_t buffer[2000];
    for (auto _ : state) {
        for (const auto& path : paths) {
            const KitFile file = ArchiveOpenPolicy(path.c_str(), 0, 0);
            ArchiveTableRead(buffer, 1, sizeof(buffer), file);
            ArchiveTableClose(file);
        }
    }
    state.SetLabel(alternating ? "alternating archives" : "grouped by archive");
}
// Arg 0 runs the grouped order and Arg 1 the alternating order.
BENCHMARK(OpenThousandFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
