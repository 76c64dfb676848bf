// The interpreter running a long script of base commands on one thread: variables, counted and
// list loops, flags, random and plain jumps, an event test and a wait that ends each block's
// frame. Reported as statements executed per second. Every jump looks its label up in the
// entry, so the figure falls as the script grows: run for 1,200 and 12,000 statements.
#include "BenchFolder.h"
#include "GameKeys.h"
#include "base/RefObjCleaner.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/DataGlobals.h"
#include "data/GameFlagDef.h"
#include "data/TaskListFactory.h"
#include "script/TFCommandExecuter.h"
#include "writers/ContainerWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Ten commands and two labels.
constexpr int kStatementsPerBlock = 12;

// A pass runs about 12.5 commands of a block: the loops repeat some, a jump skips one half the
// time.
writers::TextEntry MakeScript(int blocks) {
    std::u16string body = u"開始";
    for (int k = 0; k < blocks; ++k) {
        body += FormatWide(u"\\\\#set_var\\:name\\=n\\,value\\=$i$ 番目"
                           u"\\\\#loop_start\\:use_var\\=i\\,start_count\\=1\\,end_count\\=2"
                           u"\\\\#set_flag\\:flag_name\\=Opening\\,value\\=$i$"
                           u"\\\\#loop_next\\:"
                           u"\\\\#rnd_jump\\:max\\=9\\,case\\=0-4 eq A%d/5-9 eq B%d"
                           u"\\\\A%d\\\\#label_jump\\:label\\=B%d\\\\B%d"
                           u"\\\\#event_jump\\:event_name\\=EventMapGround\\,label\\=A%d"
                           u"\\\\#array_loop_start\\:use_var\\=s\\,array_list\\=a/ b"
                           u"\\\\#loop_next\\:"
                           u"\\\\#wait\\:count\\=0",
                           k, k, k, k, k, k);
    }
    return {u"bench", body};
}

// Leaves every command to the base set and counts the statements it is asked about.
class Counter : public Pelmora::TFCommandExecuter {
public:
    bool DoPersonalCmd(TextFactoryCmdInfo&) override {
        ++statements;
        return false;
    }
    int64_t statements = 0;
};

void RunBaseCommands(benchmark::State& state) {
    const auto blocks = static_cast<int>(state.range(0));
    {
        const bench::BenchFolder folder("qm_base_command_bench_");
        const fs::path file = folder.Path() / "base_commands.dat";
        if (!writers::WriteContainer(file, {MakeScript(blocks),
                                            {u"フラグ一覧", u"#define\\:flag_name\\=Nothing\\\\"
                                                            u"#define\\:flag_name\\=Opening"}})) {
            state.SkipWithError("cannot write the script");
            return;
        }
        CommonStore.Clear();
        CommonStore.Load(FromUtf8(file.string()), HexToString(kDataKeyHex));
        CommonStore.Convert();
    }
    RefObj<GameFlagDef> flags(new GameFlagDef);
    flags.Get()->Load();
    CommonUse::SetGameFlagDef(flags);
    ResetFlagArray(GameFlags);

    Counter counter;
    const int count = CommonStore.GetStatementCount(u"bench");
    for (auto _ : state) {
        counter.StartScript(u"bench", u"開始");
        while (counter.GetCmdInfo().index < count) {
            counter.DoTFCmd();
        }
    }
    state.SetItemsProcessed(counter.statements);
    state.counters["statements"] = static_cast<double>(blocks * kStatementsPerBlock);
}

} // namespace

int main(int argc, char** argv) {
    RefObjCleaner::Begin();
    benchmark::RegisterBenchmark("BaseCommands", RunBaseCommands)
        ->Arg(100)
        ->Arg(1000)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CurrentGameFlagDef.Release();
    RefObjCleaner::End();
    return 0;
}
