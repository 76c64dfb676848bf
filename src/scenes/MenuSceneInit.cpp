/*
 * Builds the menu scenes' services in a fixed order and advances a loading counter of six steps as
 * it goes. It draws the blank map from the map definition table, clears the sprite-character
 * table, sets a hit checker, attaches a message drawer to the map and makes a sound-effect player.
 * Five progress calls are shown, and the sixth step is written straight into the counter.
 * EnterSceneWithoutScenario resets the scenario globals when such a scene becomes current.
 */
#include "scenes/MenuSceneInit.h"

#include "base/Log.h"
#include "data/DataGlobals.h"
#include "data/TaskListFactory.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/HitChecker.h"
#include "framework/MapBase.h"
#include "framework/SceneChange.h"
#include "ui/MessageDrawer.h"

namespace {

constexpr int32_t kLoadingSteps = 6;
// Sprites sorted by depth alone, and layers 0 and 1 drawn.
constexpr int32_t kMenuMapDrawMode = 1;

} // namespace

void MenuSceneInit() {
    RefObj<SendValue> loading(new CommonUse::ShowNowLoadingInfo(0, kLoadingSteps, true));
    const auto step = [&loading] { CommonUse::PresentLoadingProgress(loading); };
    step();

    std::vector<ParamMap> rows;
    if (!SelectTableRows(u"マップ定義", u"#define", {{u"map_name", kMenuMapName}}, rows, true)) {
        LogFatal(u"MenuSceneInit  マップ定義に%sがありません", kMenuMapName);
    }
    // A row without file_path gives an empty path rather than an error, and the map is built from
    // that.
    const std::u16string file = GetParamOrDefault(rows.front(), u"file_path", u"").GetString();
    RefObj<MapBase> map(new MapBase(file, kMenuMapDrawMode));
    CommonUse::SetCurrentMap(map);
    step();
    // An empty token, so the menu scene holds no sprite-character table of its own.
    CommonUse::SetSpriteCharacterTable(RefObj<SpriteCharacterTableToken>());
    step();
    CommonUse::SetHitChecker(RefObj<HitChecker>(new HitChecker(0, 0, 1, 1)));
    step();
    RefObj<MessageDrawer> drawer(new MessageDrawer);
    // The drawer is both a sprite on the map and the published drawer, so the same object is
    // updated with the map and used by callers.
    map.Get()->AddSprite(drawer.CopyAsBase<Sprite>());
    CommonUse::SetMessageDrawer(drawer);
    step();
    CommonUse::SetSEPlayer(RefObj<SEPlayerToken>(new SEPlayerToken));
    // The last step is counted without another picture.
    static_cast<CommonUse::ShowNowLoadingInfo*>(loading.Get())->stepsDone = kLoadingSteps;
}

void EnterSceneWithoutScenario(EventExecuter* scene) {
    CurrentScene = scene;
    CurrentScenarioMap = nullptr;
    CurrentScenarioScene = nullptr;
    PlayerHeroine = nullptr;
    SceneChangePending = false;
}
