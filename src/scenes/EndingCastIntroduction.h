// The cast roll of the ending: it runs the cast script on a runner of its own (not a player
// event, so the script's group-8 sprites keep running), and the sprites the script hands it with
// "add_target" rise one pixel a frame until they are wholly above the screen and leave the map.
#pragma once

#include "base/RefObj.h"
#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <string>
#include <vector>

class MapBase;

class EndingCastIntroduction : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    static constexpr char16_t kScriptKey[] = u"エンディング_イベント実行表";
    static constexpr char16_t kScriptLabel[] = u"*キャスト紹介";

    EndingCastIntroduction();

    void Update() override;
    void InitOnStage() override;
    void DrawDebugInfo() override;
    // "add_target": the first live sprite registered under the parameter's class name joins
    // the roll; nothing happens when none is.
    void ReceiveShortCommand(const std::u16string& command,
                             const ThreeTypesHolder& parameter) override;
    // Its own script part never runs: the runner holds the script.
    void StartEvent(const std::u16string&, const std::u16string&) override {}
    void EndEvent() override {}

    // Targets are kept by id: one that has left the map meanwhile is dropped.
    const std::vector<RefObjId>& GetTargets() const { return targets_; }
    RefObjId GetRunnerId() const { return runnerId_; }

    // The live sprite of the map with that id, or null (also once it is marked for removal).
    static Sprite* FindLiveSprite(const MapBase& map, RefObjId id);

private:
    RefObjId runnerId_;
    std::vector<RefObjId> targets_;
};
