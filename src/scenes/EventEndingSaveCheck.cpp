/*
 * Runs the scene after the ending. Start makes this the current scene and builds a fresh blank map
 * with its pools, flags, chip shapes, character table, sound player and message drawer, and places
 * Zivoz as the only party member. On the second update it opens the save question and pushes info
 * mode. Any answer other than the save answer fades to the title. The save answer opens a save
 * window, whose close fades to the title after a save or asks the question again.
 */
#include "scenes/EventEndingSaveCheck.h"

#include "characters/Zivoz.h"
#include "data/DataGlobals.h"
#include "data/GameFlagDef.h"
#include "data/ScriptUses.h"
#include "framework/ChipShapeBitmap.h"
#include "framework/CommonUse.h"
#include "framework/EventController.h"
#include "framework/FadeInOut.h"
#include "framework/Globals.h"
#include "framework/MemPoolFactory.h"
#include "framework/SceneChange.h"
#include "ui/MessageDrawer.h"
#include "ui/MessageWindow.h"
#include "ui/SaveLoadWindow.h"
#include "world/MapScenarioCommon.h"

namespace {

constexpr int32_t kFadeStep = 10;
// Only windows and texts update once the question is up.
constexpr int32_t kInfoMode = 16;

void RegisterSaveCheck() {
    InstanceGenerator::Register<EventEndingSaveCheck>(u"EventEndingSaveCheck");
}

const InstanceGenerator::Registrar registrar(&RegisterSaveCheck);

const ScriptUses kQuestion(EventEndingSaveCheck::kMessageKey, EventEndingSaveCheck::kMessageLabel,
                           ScriptUse::kWindow);

} // namespace

// The fade is added only when a map is current; at its end it calls ReturnToTitleAfterFade.
void FadeToTitle() {
    if (MapBase* map = CurrentMap.Get()) {
        map->AddSprite(RefObj<Sprite>(
            new FadeInOut(FadeInOut::kOut, &ReturnToTitleAfterFade, nullptr, kFadeStep, {})));
    }
}

void EventEndingSaveCheck::Start() {
    CurrentScene = this;
    CurrentScenarioScene = this;
    PlayerHeroine = nullptr;
    SceneChangePending = false;
    // Nothing here files hits; the pools are there for whatever asks for one.
    CommonUse::SetHitChecker(RefObj<HitChecker>());
    RefObj<MemPoolFactory> pools(new MemPoolFactory);
    pools.Get()->ConfigurePools();
    CommonUse::SetMemPoolFactory(pools);
    RefObj<GameFlagDef> flags(new GameFlagDef);
    flags.Get()->Load();
    CommonUse::SetGameFlagDef(flags);

    RefObj<MapScenarioCommon> map(new MapScenarioCommon(kMapName));
    CommonUse::SetCurrentMap(map.CopyAsBase<MapBase>());
    CurrentScenarioMap = map.Get();
    RefObj<ChipShapeBitmap> bitmap(new ChipShapeBitmap(map.Get()));
    bitmap.Get()->Build();
    CommonUse::SetChipShapeBitmap(bitmap);
    CommonUse::SetSpriteCharacterTable(
        RefObj<SpriteCharacterTableToken>(new SpriteCharacterTableToken));
    CommonUse::SetSEPlayer(RefObj<SEPlayerToken>(new SEPlayerToken));
    RefObj<MessageDrawer> drawer(new MessageDrawer);
    // The drawer is both a sprite on this map and the global message drawer.
    map.Get()->AddSprite(drawer.CopyAsBase<Sprite>());
    CommonUse::SetMessageDrawer(drawer);

    LoadEventClassDefinition();
    // PartyList is emptied first, so Zivoz ends up as its only member.
    PartyList.clear();
    RefObj<Heroine> zivoz(new Zivoz);
    zivoz.Get()->SetX(kZivozX);
    zivoz.Get()->SetY(kZivozY);
    map.Get()->AddSprite(zivoz.CopyAsBase<Sprite>());
    PartyList.push_back(zivoz);
}

void EventEndingSaveCheck::Update(RefObj<SendValue> value) {
    CommonUse::StoreInputWords();
    value.Release();
    // frameCount_ is 0 on the first update and 1 on the second, so the question opens once, one
    // update after Start. The count then stays at 2.
    if (frameCount_ == 1) {
        OpenSaveCheckMessage();
        if (CurrentScenarioMap) {
            CurrentScenarioMap->PushMode(kInfoMode);
        }
    }
    if (frameCount_ < 2) {
        ++frameCount_;
    }
}

void EventEndingSaveCheck::OpenSaveCheckMessage() {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    RefObj<MessageWindow> window(
        new MessageWindow(CommonStore, false, kMessageKey, kMessageLabel, 10.0, 10.0, -0.1));
    // this is the context that OnAnswer passes on to the save window, and the save window passes
    // it back to OnSaveWindowClosed.
    window.Get()->SetExitCodeCallback(&EventEndingSaveCheck::OnAnswer, this);
    map->AddSprite(window.CopyAsBase<Sprite>());
}

void EventEndingSaveCheck::OnAnswer(const std::u16string& /*key*/, const std::u16string& /*label*/,
                                    const ThreeTypesHolder& exitCode, void* scene) {
    MapBase* map = CurrentMap.Get();
    // Any answer other than kSaveAnswer, or having no map, fades to the title without saving.
    if (exitCode.GetString() != kSaveAnswer || !map) {
        FadeToTitle();
        return;
    }
    auto* window = new SaveLoadWindow(SaveLoadWindow::kSave, true);
    window->SetCloseCallback(&EventEndingSaveCheck::OnSaveWindowClosed, scene);
    map->AddSprite(RefObj<Sprite>(window));
}

void EventEndingSaveCheck::OnSaveWindowClosed(bool saved, SaveLoadWindow* /*window*/, void* scene) {
    if (saved) {
        FadeToTitle();
    } else if (scene) {
        static_cast<EventEndingSaveCheck*>(scene)->OpenSaveCheckMessage();
    }
}
