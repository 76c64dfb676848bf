// A scenario map drawn from rows of text for the enemies' tests ('#' a wall cell, '.' free, 16
// pixels a cell), with small characters of the enemies' animations and frame flags, the enemy
// table and battle tables a test gives, and a player heroine who can refuse her damage.
#pragma once

#include "MapItemWorld.h"
#include "SilentWav.h"
#include "data/Sound.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyInfo.h"
#include "framework/SpriteGeneratorInfo.h"
#include "kit/headless.h"
#include "writers/ContainerWriter.h"

#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

// A battle-table row that always answers now with next, whatever the distance and hit points.
inline std::u16string BattleRule(const std::u16string& now, const std::u16string& next) {
    return u"#define\\:now_action\\=" + now +
           u"\\,distance\\=0-9999\\,hp\\=0-100\\,next_action\\=" + next + u" eq 100";
}

// The player as the enemies see her: she notes each hit and takes it unless she refuses.
class EnemyTarget : public PlayerForItems {
public:
    bool OnDammaged(Sprite* attacker, int32_t power) override {
        PlayerForItems::OnDammaged(attacker, power);
        attackers.push_back(attacker);
        return !refuse;
    }
    // The scripts started on her, noted instead of run.
    void StartEvent(const std::u16string& key, const std::u16string& label) override {
        events.push_back(key + u" " + label);
    }
    bool refuse = false;
    std::vector<std::u16string> events;
    std::vector<Sprite*> attackers;
};

class EnemyWorld : public MapItemWorld {
public:
    void TearDown() override {
        EnemyInfoList.clear();
        MapItemWorld::TearDown();
    }

    // The map of the rows (all of one width), the enemy rows of "敵情報" and the battle tables
    // (name, rows) scaled to the floor, then the characters and the map's first run.
    void StageEnemies(const std::vector<std::string>& rows,
                      const std::vector<std::u16string>& enemyRows,
                      const std::vector<std::pair<std::u16string, std::vector<std::u16string>>>&
                          battleTables = {},
                      int32_t floor = 1) {
        const auto width = static_cast<int32_t>(rows.front().size());
        const auto height = static_cast<int32_t>(rows.size());
        writers::MapSource source = EmptyMap(width, height, 5);
        for (int32_t r = 0; r < height; ++r) {
            for (int32_t c = 0; c < width; ++c) {
                source.attributes[static_cast<size_t>(r * width + c)] =
                    rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#' ? 1 : 0;
            }
        }
        map_ = MakeScenarioMap(source, u"0/0/" + ToU16(width * 16) + u"/" + ToU16(height * 16));
        RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(map_));
        bitmap.Get()->Build();
        CommonUse::SetChipShapeBitmap(bitmap);
        checker_ = RefObj<HitChecker>(new HitChecker(0, 0, 1, 1));
        CommonUse::SetHitChecker(checker_);
        RefObj<MemPoolFactory> pools(new MemPoolFactory);
        pools.Get()->ConfigurePools();
        CommonUse::SetMemPoolFactory(pools);
        RegisterCharacters();
        RegisterEnemyCharacters();
        TaskListFactory common, battle;
        FillTestStore(common, u"敵情報", enemyRows);
        std::vector<writers::TextEntry> tables;
        for (const auto& [name, statements] : battleTables) {
            std::u16string body;
            for (size_t i = 0; i < statements.size(); ++i) {
                body += (i == 0 ? u"" : u"\\\\") + statements[i];
            }
            tables.push_back({name, body});
        }
        if (!tables.empty()) {
            const writers::Bytes bytes = writers::BuildContainer(tables);
            battle.FillFromBytes(u"battle", bytes.data(), bytes.size());
            battle.Convert(1);
        }
        EnemyInfoList.clear();
        LoadEnemyInfo(common);
        ApplyEnemyLevel(floor, common, battle);
        Frame(map_);
    }

    static std::u16string ToU16(int32_t value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }

    // The foot y of a sprite standing on the floor row given (its top cell row).
    static double Floor(int32_t row) { return row * 16.0 - 1.0; }

    // The enemy of class T by its registry's creator, with the creation options, at (x, y).
    template <class T>
    T* PutEnemy(const std::u16string& className, double x, double y, ParamMap params = {}) {
        RefObj<SendValue> value(new CommonUse::SpriteGeneratorInfo(className, std::move(params)));
        RefObj<InstanceGenerator> made = InstanceGenerator::Create(className, value);
        T* enemy = dynamic_cast<T*>(made.Get());
        EXPECT_NE(enemy, nullptr) << "no class " << ToUtf8(className);
        if (!enemy) {
            return nullptr;
        }
        enemy->SetX(enemy->GetX() + x);
        enemy->SetY(enemy->GetY() + y);
        map_->AddSprite(made.CastToSprite());
        return enemy;
    }

    EnemyTarget* Target(double x, double y) {
        auto* player = Add<EnemyTarget>(map_, x, y);
        player->SetCharacter(FindSpriteCharacter(u"hero"));
        player->SetImage(u"立ち", 0);
        player->SetPartyActive(false);
        return player;
    }

    // Steps until the enemy leaves mode Opening (at most 200 frames).
    void UntilMoving(const EnemyBase& enemy) {
        for (int i = 0; i < 200 && enemy.GetMode() == EnemyBase::Opening; ++i) {
            Step();
        }
    }

    // A character of the animations given, each with a name, an image count and frame flags:
    // every image a definition with flags 0x0B that image(animation, index, definition) fills
    // in, returning the image's picture.
    template <class Anim, class Image>
    static void RegisterAnimations(const std::u16string& character, const std::vector<Anim>& anims,
                                   const Image& image) {
        writers::CharacterSource s;
        for (const Anim& a : anims) {
            std::vector<int16_t> numbers;
            for (int i = 0; i < a.images; ++i) {
                numbers.push_back(static_cast<int16_t>(s.definitions.size()));
                writers::CharacterDefinitionSource d;
                d.flags = 0x0B;
                s.pictures.push_back(image(a, i, d));
                s.definitions.push_back(d);
            }
            s.animations.push_back({a.name, numbers, a.flags});
        }
        Register(character, s);
    }

    // Small pictures with the enemies' animations, image counts and frame flags.
    static void RegisterEnemyCharacters() {
        struct Anim {
            const char16_t* name;
            int images;
            std::vector<uint8_t> flags;
            SpriteRect rect;
        };
        const auto make = [](const std::u16string& character, const std::vector<Anim>& anims) {
            RegisterAnimations(character, anims,
                               [](const Anim& a, int i, writers::CharacterDefinitionSource& d) {
                                   d.bodyRects[0] = a.rect;
                                   d.attackRects[0] = a.rect;
                                   // The head at the rectangle's top centre.
                                   d.partPoints[0] = {a.rect.x + a.rect.width / 2, a.rect.y};
                                   return Solid(8, 8, 0x40A040 + 0x101010 * i);
                               });
        };
        const SpriteRect slime{-12, -16, 24, 16};
        make(u"slime", {{u"移動", 4, {}, slime},
                        {u"飛び攻撃", 5, {2, 2, 1, 1, 1}, slime},
                        {u"飛び攻撃_着地", 2, {}, slime},
                        {u"上攻撃", 5, {0, 2, 1, 1, 0}, slime},
                        {u"ダウン", 1, {}, slime}});
        const SpriteRect bat{-12, 0, 24, 16};
        make(u"bat", {{u"待機", 2, {}, bat},
                      {u"飛ぶ1", 4, {}, bat},
                      {u"飛ぶ2", 4, {}, bat},
                      {u"ターン", 3, {}, bat}});
        const SpriteRect zombie{-7, -38, 14, 38};
        const std::vector<Anim> zombieAnims = {{u"登場", 4, {}, zombie},
                                               {u"歩く", 4, {}, zombie},
                                               {u"ダメージ", 2, {}, zombie},
                                               {u"やられた", 4, {}, zombie}};
        make(u"zombie", zombieAnims);
        std::vector<Anim> superAnims = zombieAnims;
        superAnims.push_back({u"なんか吐く", 4, {0, 0, 1, 0}, zombie});
        superAnims.push_back({u"毒", 1, {}, {-4, -4, 8, 8}});
        superAnims.push_back({u"毒地面", 4, {}, {-8, -4, 16, 4}});
        make(u"super_zombie", superAnims);
        writers::CharacterSource info;
        info.definitions.resize(3);
        info.pictures = {Solid(40, 6, 0x202030), Solid(30, 4, 0xE04040), Solid(40, 6, 0xC0D0FF)};
        info.animations = {
            {u"敵hpメーター1", {0}, {}}, {u"敵hpメーター2", {1}, {}}, {u"敵hpメーター3", {2}, {}}};
        Register(u"info", info);
    }

    // Sound effects of these names, each a silent sound, so that what plays can be read back.
    void LoadSounds(std::initializer_list<const char16_t*> names) {
        WriteSilentWav("se.wav");
        for (const char16_t* name : names) {
            Sound& sound = SETable.GetOrCreate(name);
            sound.Load(u"se.wav", 200);
            soundNames_[sound.GetHandle()] = ToUtf8(name);
        }
        kit::headless::RecordSoundLog();
    }
    // The names of the loaded effects started since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const std::string& line : kit::headless::TakeSoundLog()) {
            int handle = 0;
            if (std::sscanf(line.c_str(), "play %d", &handle) == 1 && soundNames_.count(handle)) {
                names.push_back(soundNames_[handle]);
            }
        }
        return names;
    }

    template <class T> std::vector<T*> AllOnMap() const {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), true, false);
        std::vector<T*> out;
        for (Sprite* s : found) {
            out.push_back(static_cast<T*>(s));
        }
        return out;
    }

    // Steps frames times, calling record once for each new shot of type T when first seen
    // (shots may be gone by the end).
    template <class T, class F> void Watch(int frames, F record) {
        std::set<uint64_t> seen;
        for (int i = 0; i < frames; ++i) {
            Step();
            for (T* shot : AllOnMap<T>()) {
                if (seen.insert(shot->GetSerial()).second) {
                    record(*shot);
                }
            }
        }
    }

    std::map<int, std::string> soundNames_;
};
