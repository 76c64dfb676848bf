// Loading a table and script container as the title does: decode, cut into statements, and
// convert the command statements on the worker threads. Run with 1 worker and with all cores.
#include "BenchFolder.h"
#include "GameKeys.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/TaskListFactory.h"
#include "writers/ContainerWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

// About 5.6 MB of UTF-16 text: 300 tables of 40 rows and 300 scripts of 100 statements.
std::vector<writers::TextEntry> MakeEntries() {
    std::vector<writers::TextEntry> entries;
    for (int t = 0; t < 300; ++t) {
        std::u16string body = u"// generated table\r\n";
        // Each row is one #define statement ending in an escaped line break, with an id unique
        // across all tables.
        for (int r = 0; r < 40; ++r) {
            body +=
                FormatWide(u"#define\\:id\\=Item%03d_%02d\\,name\\=アイテム%d\\,price\\=%d\\,"
                           u"hp_heal\\=%d.5\\,command\\=Use/Drop\\,attack_range\\=Short\\\\\r\n",
                           t, r, r, r * 10, r);
        }
        // Tables are named table000 to table299, and scripts script000 to script299.
        entries.push_back({FormatWide(u"table%03d", t), body});
    }
    for (int s = 0; s < 300; ++s) {
        std::u16string body;
        for (int i = 0; i < 100; ++i) {
            // Every tenth statement, starting at 0, is a label; the rest are #msg statements
            // carrying their number and a wait.
            body += i % 10 == 0
                        ? FormatWide(u"label%d\\\\\r\n", i)
                        : FormatWide(u"#msg\\:text\\=こんにちは、%d番目の台詞です。\\,face\\="
                                     u"zivoz\\,wait\\=%d\\\\\r\n",
                                     i, i);
        }
        entries.push_back({FormatWide(u"script%03d", s), body});
    }
    return entries;
}

void LoadContainer(benchmark::State& state, const fs::path& file, size_t plainBytes) {
    const auto workers = static_cast<unsigned>(state.range(0));
    const std::u16string key = HexToString(kDataKeyHex);
    const std::u16string name = FromUtf8(file.string());
    for (auto _ : state) {
        // A fresh store is made on each iteration, so every pass decodes and converts from
        // nothing.
        TaskListFactory store;
        store.Load(name, key);
        // The worker count is the benchmark's argument: 1 or the number of cores.
        store.Convert(workers);
        benchmark::DoNotOptimize(store.ConvertedList().data());
    }
    // Throughput is counted in the size that BuildContainer gives for the entries, taken once in
    // main.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plainBytes));
    state.counters["MB"] = static_cast<double>(plainBytes) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // First, as --help exits there, before the folder's destructor could run.
    benchmark::Initialize(&argc, argv);
    const bench::BenchFolder folder("qm_store_load_bench_");
    const fs::path file = folder.Path() / "common.dat";
    const auto entries = MakeEntries();
    const size_t plainBytes = writers::BuildContainer(entries).size();
    if (!writers::WriteContainer(file, entries)) {
        return 1;
    }
    // hardware_concurrency may report 0, which becomes 1; on a single core both arguments are 1.
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    // Real time is reported because the conversion runs on worker threads, whose CPU time the main
    // thread's clock would not count.
    benchmark::RegisterBenchmark("StoreLoad", LoadContainer, file, plainBytes)
        ->Arg(1)
        ->Arg(cores)
        ->ArgName("workers")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
