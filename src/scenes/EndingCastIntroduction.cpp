/*
 * Runs the ending's cast roll. On stage, the scene adds a CastIntroductionTaskExecuter that starts
 * the cast script and steps it once per update. The script names sprites by class with
 * "add_target", and each named sprite's id joins targets_. Each update, every target moves up one
 * unit and leaves the map once its picture is wholly above the screen's top line. Targets are
 * looked up by id in the live list every frame, so a target that left by other means is simply
 * dropped from the list.
 */
#include "scenes/EndingCastIntroduction.h"

#include "data/ScriptUses.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"

#include <algorithm>

namespace {

void RegisterCastIntroduction() {
    InstanceGenerator::Register<EndingCastIntroduction>(u"EndingCastIntroduction");
}

const InstanceGenerator::Registrar registrar(&RegisterCastIntroduction);

// The cast script runs on its own runner and ends by changing the scene.
const ScriptUses kCastScript(EndingCastIntroduction::kScriptKey,
                             EndingCastIntroduction::kScriptLabel, ScriptUse::kSelf);

// Runs the cast script one step a frame; it answers no command of its own.
class CastIntroductionTaskExecuter : public Mover, public TFCommandMoverCommon {
public:
    CastIntroductionTaskExecuter() {
        StartScript(EndingCastIntroduction::kScriptKey, EndingCastIntroduction::kScriptLabel);
    }
    void Update() override { DoTFCmd(); }
    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}
    void ReceiveShortCommand(const std::u16string&, const ThreeTypesHolder&) override {}
};

constexpr int32_t kLastUpdateLayer = 2;

} // namespace

EndingCastIntroduction::EndingCastIntroduction() {
    SetUpdateLayer(kLastUpdateLayer);
}

Sprite* EndingCastIntroduction::FindLiveSprite(const MapBase& map, RefObjId id) {
    for (const SpriteBox& box : map.GetLiveList()) {
        if (box.id == id) {
            // A sprite marked for removal counts as gone even while its box is still in the live
            // list.
            return box.sprite->IsRemoved() ? nullptr : box.sprite;
        }
    }
    return nullptr;
}

void EndingCastIntroduction::InitOnStage() {
    auto* runner = new CastIntroductionTaskExecuter;
    RefObj<Sprite> handle(runner);
    if (MapBase* map = CurrentMap.Get()) {
        map->AddSprite(handle);
    }
    // The id is recorded even when there is no map and the runner was never added.
    runnerId_ = runner->GetId();
}

void EndingCastIntroduction::ReceiveShortCommand(const std::u16string& command,
                                                 const ThreeTypesHolder& parameter) {
    const MapBase* map = CurrentMap.Get();
    if (command != u"add_target" || !map) {
        return;
    }
    for (const SpriteBox& box : map->GetLiveList()) {
        // The match uses the registered class name of the sprite's dynamic type, and the first
        // live match in list order is taken. Nothing stops the same sprite from being added again.
        if (!box.sprite->IsRemoved() &&
            InstanceGenerator::GetClassName(typeid(*box.sprite)) == parameter.GetString()) {
            targets_.push_back(box.id);
            return;
        }
    }
}

void EndingCastIntroduction::Update() {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    // line is the screen's top edge in map units: a 480-high screen gives -240. The height is
    // halved in integers, so 481 also gives -240.
    const double line = -static_cast<double>(map->GetScreenHeight() / 2);
    // Ids to drop are gathered here and erased after the loop, because targets_ is being iterated
    // inside it.
    std::vector<RefObjId> gone;
    for (const RefObjId& id : targets_) {
        Sprite* target = FindLiveSprite(*map, id);
        if (!target) {
            gone.push_back(id);
            continue;
        }
        target->SetY(target->GetY() - 1.0);
        const SpriteDefinition* definition = target->GetCurrentDefinition();
        const double height = definition ? definition->image.height : 0;
        // A target of height 64 with line -240 leaves once its y is below -304.
        if (target->GetY() + height < line) {
            map->RemoveSprite(target);
            gone.push_back(id);
        }
    }
    // One listed twice leaves once, with every entry it has.
    std::erase_if(targets_, [&gone](const RefObjId& id) {
        return std::find(gone.begin(), gone.end(), id) != gone.end();
    });
}

void EndingCastIntroduction::DrawDebugInfo() {
    const MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    const unsigned int white = PackColor(255, 255, 255);
    DrawFormattedText(0, 0, white, u"spr_num:%d", static_cast<int>(map->GetLiveList().size()));
    DrawFormattedText(0, 16, white, u"cam:%f, %f", map->GetCamera().x, map->GetCamera().y);
}
