// A scenario map for the relief scene and the townsfolk: test characters whose images differ in
// width (so a test reads the image shown from the picture), a store of the scripts a test gives
// and a puppet that runs its own script, as the player does in her events.
#pragma once

#include "CharacterGen.h"
#include "ScenarioFixture.h"
#include "data/SpriteCharacter.h"
#include "framework/InstanceGenerator.h"
#include "script/TFCommandMoverCommon.h"

#include <string>
#include <typeinfo>
#include <vector>

class ReliefPuppet : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    void Update() override {
        if (running) {
            DoTFCmd();
        }
    }
    int32_t GetSpriteGroup() const override { return 0x808; }
    void StartEvent(const std::u16string& key, const std::u16string& label) override {
        running = true;
        StartScript(key, label);
    }
    void EndEvent() override { running = false; }

    bool running = false;
};

// The one who relieves herself: a 24 x 28 squat with her head 24 and her hip 6 pixels above her
// feet; the face's five images are 10 to 14 pixels wide, the drop's three 20 to 22.
constexpr const char* kReliefCharacter = R"(anim しゃがむ
frame picture=fill size=24x28 colour=c06050 anchor=12,28 head=0,-24 hip=0,-6
anim 顔
frame picture=fill size=10x10 colour=f0c0a0
frame picture=fill size=11x10 colour=f0c0a0
frame picture=fill size=12x10 colour=f0c0a0
frame picture=fill size=13x10 colour=f0c0a0
frame picture=fill size=14x10 colour=f0c0a0
anim しずく
frame picture=fill size=20x4 colour=80c0ff
frame picture=fill size=21x4 colour=80c0ff
frame picture=fill size=22x4 colour=80c0ff
)";

// The townsfolk's and the prop's characters, each image as wide as 10 plus its index.
constexpr const char* kTownsfolkCharacters[][2] = {
    {"milene", "anim 立つ\n"
               "frame picture=fill size=10x40 colour=3c8c78 anchor=5,40\n"
               "frame picture=fill size=11x40 colour=3c8c78 anchor=5,40\n"
               "frame picture=fill size=12x40 colour=3c8c78 anchor=5,40\n"
               "frame picture=fill size=13x40 colour=3c8c78 anchor=5,40\n"},
    {"mob", "anim 椅子に座る\n"
            "frame picture=fill size=10x40 colour=8c785a anchor=5,40\n"
            "anim 立ち上がる\n"
            "frame picture=fill size=10x40 colour=8c785a anchor=5,40\n"
            "frame picture=fill size=11x40 colour=8c785a anchor=5,40\n"
            "frame picture=fill size=12x40 colour=8c785a anchor=5,40\n"},
    {"murabito", "anim お辞儀\n"
                 "frame picture=fill size=10x40 colour=5a6eaa anchor=5,40\n"
                 "frame picture=fill size=11x40 colour=5a6eaa anchor=5,40\n"},
    {"krista", "anim 携帯トイレ\n"
               "frame picture=fill size=10x20 colour=a0c0e0 anchor=5,20\n"},
};

class ReliefWorld : public ScenarioWorld {
protected:
    static constexpr double kFloorY = 111.0;

    void SetUp() override {
        ScenarioWorld::SetUp();
        UseSceneWithoutHud();
        InstanceGenerator::Initialize();
        InstanceGenerator::Register<ReliefPuppet>(u"ReliefPuppet");
    }

    static void RegisterText(const std::u16string& name, const char* text) {
        contentgen::CharacterModel model;
        std::string error;
        ASSERT_TRUE(contentgen::ParseCharacter(text, ToUtf8(name), model, error)) << error;
        Register(name, contentgen::ToCharacterSource(model));
    }
    static void RegisterTownsfolk() {
        for (const auto& [name, text] : kTownsfolkCharacters) {
            RegisterText(FromUtf8(name), text);
        }
    }

    // The map of 40 x 8 cells with the given store entries, run once.
    void Build(std::vector<writers::TextEntry> entries) {
        map_ = MakeScenarioMap(EmptyMap(40, 8, 5), u"0/0/640/128", std::move(entries));
        Frame(map_);
    }

    // A script entry of the statements, each without its row end.
    static writers::TextEntry Script(const std::u16string& name,
                                     const std::vector<std::u16string>& statements) {
        std::u16string body;
        for (const std::u16string& s : statements) {
            body += s + u"\\\\\n";
        }
        return {name, body};
    }

    // A puppet in the look of "relief" (when registered) that starts its script at the label.
    ReliefPuppet* Stage(const std::u16string& label, double x = 100.0) {
        auto* puppet = new ReliefPuppet;
        puppet->SetCharacter(FindSpriteCharacter(u"relief"));
        puppet->SetX(x);
        puppet->SetY(kFloorY);
        map_->AddSprite(RefObj<Sprite>(puppet));
        puppet->StartEvent(u"テスト", label);
        return puppet;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame(map_);
        }
    }

    // The live sprites of exactly that class, in list order.
    template <class T> std::vector<T*> Live() const {
        std::vector<Sprite*> found;
        map_->CollectSpritesByType(found, typeid(T), false, false);
        std::vector<T*> out;
        for (Sprite* sprite : found) {
            if (!sprite->IsRemoved()) {
                out.push_back(static_cast<T*>(sprite));
            }
        }
        return out;
    }
    template <class T> T* First() const {
        std::vector<T*> all = Live<T>();
        return all.empty() ? nullptr : all.front();
    }

    // The width of the image shown, -1 without one.
    static int Shown(const Sprite* sprite) {
        const SpriteDefinition* d = sprite ? sprite->GetCurrentDefinition() : nullptr;
        return d ? d->image.width : -1;
    }

    static bool Logged(const std::string& text) {
        for (const std::string& line : LogLines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    MapScenarioCommon* map_ = nullptr;
};
