// A small world for the sprite, map, hit and mover tests: a running controller on the headless
// kit in a fresh working folder, characters and maps written with the tools' writers.
#pragma once

#include "GameLogLines.h"
#include "TempDir.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "base/Log.h"
#include "base/WideFormat.h"
#include "data/SpriteCharacter.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "writers/BmpWriter.h"
#include "writers/CharacterWriter.h"
#include "writers/MapWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

struct WorldEnded : std::runtime_error {
    WorldEnded() : std::runtime_error("EndProcess") {}
};

// A sprite whose update the test fills in.
class TestSprite : public Sprite {
public:
    void Update() override {
        ++updates;
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
               RefObj<SendValue> payload) override {
        hits.push_back(sprites);
        hitInfos.push_back(infos);
        payloads.push_back(payload.Get());
    }
    int32_t GetSpriteGroup() const override { return group; }

    int updates = 0;
    int32_t group = 0;
    std::function<void(TestSprite&)> onUpdate;
    std::vector<std::vector<Sprite*>> hits;
    std::vector<std::vector<HitInfo>> hitInfos;
    std::vector<SendValue*> payloads;
};

class World : public ::testing::Test {
public:
    // A picture of w x h in one colour.
    static writers::Bytes Solid(int32_t w, int32_t h, uint32_t colour) {
        return writers::BuildBmp(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour));
    }

    void SetUp() override {
        SetEndProcessHook([] { throw WorldEnded(); });
        kit::headless::Use(1000);
        SetGraphMode(800, 600, 32, 60);
        controller_ = std::make_unique<EventControllerEx>();
        // What the game's start does: pictures are opened through the archive layer.
        ArchiveLayerInit();
        SetDXArchiveKeyString(controller_->GetArchiveKey().c_str());
    }
    void TearDown() override {
        kit::headless::StopRecording();
        kit::headless::TakeCallLog();
        kit::headless::RecordSoundLog(false);
        kit::headless::ClearFailures();
        CurrentMap.Release();
        CurrentHitChecker.Release();
        CurrentChipShapeBitmap.Release();
        SpriteCharacterRegistry::Entries().clear();
        controller_.reset();
        ArchiveLayerEnd();
        SetFileOperations(nullptr);
        SetEndProcessHook(nullptr);
    }

    // Writes the character file and registers it under name.
    static SpriteCharacter* Register(const std::u16string& name,
                                     const writers::CharacterSource& source) {
        const std::string file = ToUtf8(name) + ".chr";
        std::string error;
        EXPECT_TRUE(writers::WriteCharacterFile(file, source, error)) << error;
        SpriteCharacter& character = SpriteCharacterRegistry::GetOrCreate(name);
        EXPECT_TRUE(character.Read(FromUtf8(file)));
        return &character;
    }

    // A map of w x h cells of 16 pixels with the given layers, all empty, on a 64 x 16 picture.
    static writers::MapSource EmptyMap(int32_t w, int32_t h, int32_t layers) {
        writers::MapSource m;
        m.width = w;
        m.height = h;
        m.layerCount = layers;
        m.chipSize = 16;
        m.cells.assign(static_cast<size_t>(w) * h * layers, {-1, -1});
        m.attributes.assign(static_cast<size_t>(w) * h, 0);
        m.picture = Solid(64, 16, 0x808080);
        m.pictureWidth = 64;
        m.pictureHeight = 16;
        return m;
    }

    // Writes the map file and makes the scene's map of it, published as CurrentMap.
    static MapBase* MakeMap(const writers::MapSource& source, int32_t mode = 0,
                            const std::string& file = "test.map") {
        std::string error;
        EXPECT_TRUE(writers::WriteMapFile(file, source, error)) << error;
        RefObj<MapBase> map(new MapBase(FromUtf8(file), mode));
        CommonUse::SetCurrentMap(map);
        return map.Get();
    }

    template <class T = TestSprite> static T* Add(MapBase* map, double x, double y, double z = 0) {
        T* sprite = new T;
        sprite->SetX(x);
        sprite->SetY(y);
        sprite->SetZ(z);
        map->AddSprite(RefObj<Sprite>(sprite));
        return sprite;
    }

    static std::vector<std::string> LogLines() { return GameLogLines(); }

protected:
    TempDir dir_;
    std::unique_ptr<EventControllerEx> controller_;
};
