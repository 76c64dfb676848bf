// The scene of every map and story event: it sets itself up from its row of "イベントクラス定義",
// makes the per-scene services behind the loading text, fades in with its music and reads the
// input words each frame. Events without a class of their own are plain scenes of this class.
#pragma once

#include "base/RefObj.h"
#include "framework/EventExecuter.h"
#include "framework/Mover.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

class EventScenarioCommon : public EventExecuter {
public:
    // The game-over picture: it grows and fades in over 60 frames at the screen's centre, then
    // plays "gameover" and calls back once.
    class GameoverEffect : public Mover {
    public:
        using Callback = void (*)(void* context);
        static constexpr int32_t kDuration = 60;

        GameoverEffect(Callback callback, void* context);
        void Update() override;

    private:
        void ShowPicture();

        Callback callback_;
        void* context_;
        int32_t duration_ = kDuration;
        int32_t elapsed_ = 0;
    };

    // The loading steps of Init, out of a count of one more.
    static constexpr int32_t kLoadingSteps = 14;

    explicit EventScenarioCommon(std::u16string eventClassName);
    ~EventScenarioCommon() override;

    void Update(RefObj<SendValue> value) override;
    void Init() override;
    // Right after Init: the deepest floor, the fade-in that starts the music, the floor window.
    void Start() override;
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override;
    SoundController* GetSoundController() override;
    // The scene's root map; this class loads its row's map as a scenario map.
    virtual RefObj<MapBase> CreateMap();

    std::u16string GetEventClassName() const { return eventClassName_; }
    std::u16string GetDescription() const { return description_; }
    const std::u16string& GetMapName() const { return mapName_; }
    int32_t GetFloorNumber() const { return floorNumber_; }
    bool IsShowFloor() const { return showFloor_; }
    bool IsBossMode() const { return bossMode_; }
    bool IsStatusWindow() const { return statusWindow_; }
    const std::vector<std::u16string>& GetPartyMemberNames() const { return partyMemberNames_; }

    // Whether the running scenario scene lets the heroine class of that type appear.
    static bool IsPartyMemberAllowed(const std::type_info& type);

    // Reads the scene's row; without one every field keeps its constructor value.
    void LoadEventClassDefinition();

private:
    std::u16string eventClassName_;
    std::u16string mapName_;
    std::u16string description_;
    int32_t floorNumber_ = 0;
    bool showFloor_ = false;
    bool bossMode_ = false;
    bool statusWindow_ = false;
    std::vector<std::u16string> partyMemberNames_;
};
