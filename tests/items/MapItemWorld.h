// A scenario map with ground for items on the map and treasure boxes: the sample item table, an
// "item" character whose icons, box and coin are touched by their attack rectangles, the trap
// box's character, a message window, the hit checker and a player heroine to touch things with.
// Include with tests/framework, tests/world and tests/items on the include path.
#pragma once

#include "../characters/PlainHeroine.h"
#include "ItemTestSupport.h"
#include "ScenarioFixture.h"
#include "characters/Heroine.h"
#include "framework/ChipShapeBitmap.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/InstanceGenerator.h"
#include "framework/MemPoolFactory.h"
#include "ui/MessageWindow.h"

#include <string>
#include <vector>

// The player: her touch is her attack rectangle, and she notes the damage offered to her.
class PlayerForItems : public PlainHeroine, public InstanceGenerator {
public:
    PlayerForItems() : PlainHeroine(true) {}
    ~PlayerForItems() override {
        if (PlayerHeroine == this) {
            PlayerHeroine = nullptr;
        }
    }
    bool OnDammaged(Sprite*, int32_t power) override {
        damage.push_back(power);
        return true;
    }
    std::vector<int32_t> damage;
};

class MapItemWorld : public ScenarioWorld {
public:
    // The ground's top: cells of rows 8 and 9 are walls.
    static constexpr double kGround = 128.0;

    void SetUp() override {
        ScenarioWorld::SetUp();
        InstanceGenerator::Initialize();
        LoadTestItems();
        UseSceneWithoutHud();
    }
    void TearDown() override {
        CurrentMessageWindow.Release();
        CurrentMemPoolFactory.Release();
        PlayerHeroine = nullptr;
        ForgetTestItems();
        InstanceGenerator::Initialize();
        ScenarioWorld::TearDown();
    }

    // The map (20 x 10 cells) with the flags Nothing, Opening, Ending and DungeonBreaking and the
    // store entries given, then the characters, the services and the map's first run.
    void Stage(std::vector<writers::TextEntry> extra = {}) {
        writers::MapSource source = EmptyMap(20, 10, 5);
        for (int c = 0; c < 20; ++c) {
            source.attributes[8 * 20 + c] = 1;
            source.attributes[9 * 20 + c] = 1;
        }
        map_ = MakeScenarioMap(source, u"0/0/320/160", std::move(extra));
        RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(map_));
        bitmap.Get()->Build();
        CommonUse::SetChipShapeBitmap(bitmap);
        checker_ = RefObj<HitChecker>(new HitChecker(0, 0, 1, 1));
        CommonUse::SetHitChecker(checker_);
        RefObj<MemPoolFactory> pools(new MemPoolFactory);
        pools.Get()->ConfigurePools();
        CommonUse::SetMemPoolFactory(pools);
        window_ =
            RefObj<MessageWindow>(new MessageWindow(false, true, false, u"", 10.0, 10.0, -0.1));
        CommonUse::SetMessageWindow(window_);
        RegisterCharacters();
        Frame(map_);
    }

    // Icons, the box and the coin, touched by an attack rectangle over the picture.
    static void RegisterCharacters() {
        writers::CharacterSource item;
        const auto add = [](writers::CharacterSource& s, const std::u16string& name, int images,
                            SpriteRect rect) {
            std::vector<int16_t> numbers;
            for (int i = 0; i < images; ++i) {
                numbers.push_back(static_cast<int16_t>(s.definitions.size()));
                writers::CharacterDefinitionSource d;
                d.bodyRects[0] = rect;
                d.attackRects[0] = rect;
                d.flags = 0x0B;
                s.definitions.push_back(d);
                s.pictures.push_back(Solid(16, 16, 0x204060 + 0x10 * i));
            }
            s.animations.push_back({name, numbers, {}});
        };
        for (const ItemDefinition& definition : ItemDefinitionList) {
            add(item, definition.imageName, 1, {-8, -16, 16, 16});
        }
        add(item, u"宝箱", 2, {0, -20, 16, 20});
        add(item, u"拾得可能なコイン", 4, {-4, -8, 8, 8});
        Register(u"item", item);
        writers::CharacterSource trap;
        add(trap, u"宝箱", 2, {0, -20, 16, 20});
        add(trap, u"罠発動", 8, {0, -20, 16, 20});
        Register(u"trap_treasure", trap);
        writers::CharacterSource effect;
        add(effect, u"ヒット", 4, {-8, -8, 16, 16});
        Register(u"effect", effect);
        writers::CharacterSource hero;
        add(hero, u"立ち", 1, {-6, -36, 12, 36});
        Register(u"hero", hero);
    }

    // The player standing at (x, ground).
    PlayerForItems* Player(double x) {
        auto* player = Add<PlayerForItems>(map_, x, kGround - 1);
        player->SetCharacter(FindSpriteCharacter(u"hero"));
        player->SetImage(u"立ち", 0);
        // Her own update stays off, so the mode a test gives her holds.
        player->SetPartyActive(false);
        return player;
    }

    // One frame of the main loop: the map's run, then the hit checks.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frame(map_);
            checker_.Get()->Collect(*map_);
            checker_.Get()->Resolve();
        }
    }

    // Map runs without the hit checks, with the directions in the menu input and the keys on the
    // joypad.
    void Frames(int n, int32_t directions = 0, int32_t keys = 0) {
        for (int i = 0; i < n; ++i) {
            MenuInputWord = directions;
            PadInputWord = keys;
            map_->Run();
        }
        MenuInputWord = 0;
        PadInputWord = 0;
    }

    template <class T> size_t CountOnMap() const {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, false);
        return found.size();
    }
    // Every live or queued T not yet removed.
    template <class T> std::vector<T*> Live() const {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, false);
        std::vector<T*> out;
        for (Sprite* sprite : found) {
            if (!sprite->IsRemoved()) {
                out.push_back(static_cast<T*>(sprite));
            }
        }
        return out;
    }
    template <class T> T* FirstOnMap() const {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, true);
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }

    MapScenarioCommon* map_ = nullptr;
    RefObj<HitChecker> checker_;
    RefObj<MessageWindow> window_;
};
