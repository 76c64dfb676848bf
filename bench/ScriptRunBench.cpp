// Running a script of 10,000 statements with 10 variables, one statement a frame: the fetch with
// its variable substitution and the frame call, reported as statements per second.
#include "BenchFolder.h"
#include "GameKeys.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "data/TaskListFactory.h"
#include "script/TFCommandExecuter.h"
#include "writers/ContainerWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kStatements = 10000;
constexpr int kVariables = 10;

// Each statement has four arguments, three of them with references to the variables.
writers::TextEntry MakeScript() {
    std::u16string body = u"開始";
    for (int i = 0; i < kStatements; ++i) {
        body += FormatWide(u"\\\\\r\n#step\\:target\\=$v%d$\\,text\\=%dつ目の $v%d$ と $v%d$"
                           u"\\,count\\=$v%d$\\,face\\=zivoz",
                           i % kVariables, i, (i + 3) % kVariables, (i + 7) % kVariables,
                           (i + 5) % kVariables);
    }
    return {u"bench", body};
}

// One statement a frame: advance and end the frame.
class Stepper : public Pelmora::TFCommandExecuter {
public:
    bool DoPersonalCmd(TextFactoryCmdInfo& info) override {
        if (info.command != u"#step") {
            return false;
        }
        benchmark::DoNotOptimize(info.arguments.begin()->second.GetInt());
        FetchNextCommand();
        return true;
    }
};

void RunScript(benchmark::State& state) {
    Stepper stepper;
    for (int v = 0; v < kVariables; ++v) {
        stepper.SetVariable(FormatWide(u"v%d", v), ThreeTypesHolder(v * 1.5));
    }
    const int count = CommonStore.GetStatementCount(u"bench");
    for (auto _ : state) {
        stepper.StartScript(u"bench", u"開始");
        while (stepper.GetCmdInfo().index < count) {
            stepper.DoTFCmd();
        }
    }
    state.SetItemsProcessed(state.iterations() * kStatements);
}

} // namespace

int main(int argc, char** argv) {
    {
        const bench::BenchFolder folder("qm_script_run_bench_");
        const fs::path file = folder.Path() / "script.dat";
        if (!writers::WriteContainer(file, {MakeScript()})) {
            return 1;
        }
        CommonStore.Load(FromUtf8(file.string()), HexToString(kDataKeyHex));
        CommonStore.Convert();
    }
    benchmark::RegisterBenchmark("ScriptRun", RunScript)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
