// One frame of a scene's root map as the main loop runs it: every live sprite moves, animates and
// requests a hit test, then the list is sorted and drawn, and the hit checker collects and
// resolves. Sprites spread over the camera's view of a 50 x 38 map of 16-pixel chips; half of
// them are enemies the others' attacks can hit. Run for 250 to 4000 sprites.
#include "BenchFolder.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "base/WideFormat.h"
#include "data/SpriteCharacter.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "writers/BmpWriter.h"
#include "writers/CharacterWriter.h"
#include "writers/MapWriter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A BMP of w x h pixels all in one colour; the size is widened to size_t before the multiply.
writers::Bytes Solid(int32_t w, int32_t h, uint32_t colour) {
    return writers::BuildBmp(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour));
}

class Walker : public Sprite {
public:
    // Walkers move 1.5 pixels a frame and turn back once they pass 20 or 780. The speed flips
    // after the step, so a walker ends at most one step outside before heading back.
    void Update() override {
        x_ += speed_;
        if (x_ < 20 || x_ > 780) {
            speed_ = -speed_;
        }
        SetX(x_);
        if (Animate(u"walk", counter_, 3, true)) {
            counter_ = 0;
        }
        // Every frame each walker asks the shared checker to test it; the 128 here is the same
        // group the odd-numbered walkers report.
        CommonUse::GetHitChecker()->RequestHitCheck(this, kHitAttackRects, kHitBodyRects, 128,
                                                    false, std::nullopt, std::nullopt, 1.0,
                                                    RefObj<SendValue>());
    }
    int32_t GetSpriteGroup() const override { return group_; }

    double x_ = 0, speed_ = 1;
    int32_t counter_ = 0;
    int32_t group_ = 8;
};

void RootMapFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    // The character and map files and the picture cache ("dxlcsh") go in the current folder.
    const bench::BenchFolder dir("qm_rootmap_bench_", bench::CurrentFolder::Enter);
    kit::headless::Use(1000);
    SetGraphMode(800, 600, 32, 60);
    {
        // The block ends the controller's, map's and checker's lifetimes before ArchiveLayerEnd
        // runs.
        EventControllerEx controller;
        ArchiveLayerInit();
        SetDXArchiveKeyString(controller.GetArchiveKey().c_str());

        writers::CharacterSource figure;
        figure.definitions.resize(2);
        for (auto& d : figure.definitions) {
            d.originY = -12;
            // Each figure is 16 x 24, with its body centred on the sprite and a 10 x 8 attack box
            // ahead of it on the right.
            d.bodyRects[0] = {-8, -12, 16, 24};
            d.attackRects[0] = {4, -4, 10, 8};
            d.flags = 3;
        }
        figure.pictures = {Solid(16, 24, 0x3060C0), Solid(16, 24, 0x60C030)};
        figure.animations = {{u"walk", {0, 1}, {}}};
        writers::MapSource m;
        // 50 x 38 chips of 16 pixels make 800 x 608, enough to cover the 800 x 600 screen; every
        // cell uses chip 0 and has attribute 0.
        m.width = 50;
        m.height = 38;
        m.layerCount = 2;
        m.cells.assign(50 * 38 * 2, {0, 0});
        m.attributes.assign(50 * 38, 0);
        // A 64 x 16 chip picture holds four 16-pixel chips in a row.
        m.picture = Solid(64, 16, 0x808080);
        m.pictureWidth = 64;
        m.pictureHeight = 16;
        std::string error;
        if (!writers::WriteCharacterFile("walker.chr", figure, error) ||
            !writers::WriteMapFile("bench.map", m, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        SpriteCharacter& character = SpriteCharacterRegistry::GetOrCreate(u"walker");
        character.Read(u"walker.chr");

        RefObj<MapBase> map(new MapBase(u"bench.map"));
        // A camera at 400, 300 centres the view on the screen-sized area where the walkers are
        // placed.
        map.Get()->SetCameraX(400);
        map.Get()->SetCameraY(300);
        CommonUse::SetCurrentMap(map);
        RefObj<HitChecker> checker(new HitChecker(0, 0, 1, 1));
        CommonUse::SetHitChecker(checker);
        // A fixed seed gives every run and every sprite count the same layout.
        std::mt19937 random(7);
        for (int i = 0; i < count; ++i) {
            auto* w = new Walker;
            w->SetCharacter(&character);
            w->x_ = std::uniform_real_distribution<double>(-380, 380)(random) + 400;
            w->SetY(std::uniform_real_distribution<double>(20, 580)(random));
            // Z takes one of 0, 0.25, 0.5 and 0.75, so the sort in Run has many ties to order.
            w->SetZ(std::uniform_int_distribution<int>(0, 3)(random) * 0.25);
            w->speed_ = i % 2 ? 1.5 : -1.5;
            w->group_ = i % 2 ? 128 : 8;
            map.Get()->AddSprite(RefObj<Sprite>(w));
        }
        // Two untimed frames run first, so the first timed frame is not the first frame the map
        // runs.
        map.Get()->Run();
        map.Get()->Run();
        for (auto _ : state) {
            SetDrawScreen(kScreenBack);
            ClearDrawScreen();
            map.Get()->Run();
            checker.Get()->Collect(*map.Get());
            checker.Get()->Resolve();
        }
        state.counters["sprites"] = count;
        // The globals and the character registry are cleared so that the next argument starts from
        // an empty scene.
        CurrentMap.Release();
        CurrentHitChecker.Release();
        SpriteCharacterRegistry::Entries().clear();
    }
    ArchiveLayerEnd();
    SetFileOperations(nullptr);
}

BENCHMARK(RootMapFrame)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
