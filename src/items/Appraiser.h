// The appraiser: a townsman who stands on the map with a wand in his right hand and runs his own
// script from "鑑定人_イベント実行表". "#show_appraisal_window" opens the appraisal window for the
// player when she can pay, or sends his script to the label of its "case_not_enough_money".
#pragma once

#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"
#include "script/TFCommandMoverCommon.h"

#include <cstdint>
#include <string>

class Appraiser : public Mover, public TFCommandMoverCommon, public InstanceGenerator {
public:
    // The wand he holds; he places it in his hand every frame.
    class Wand : public Mover {
    public:
        Wand();
        void Update() override;
    };

    enum StandingMode : int32_t { kWaiting = 0, kStanding = 1, kScripted = 9 };
    // What an appraisal costs, whatever the item's price.
    static constexpr int32_t kPrice = 50;

    explicit Appraiser(int32_t standingMode = kWaiting);
    ~Appraiser() override;
    // Standing when the generator's row names "standing_mode" (any value), else waiting.
    static RefObj<InstanceGenerator> Create(RefObj<SendValue> value);

    // Mover and ActionableInCommandMode: he goes on while the player's event holds the map.
    int32_t GetSpriteGroup() const override { return 0x808; }
    // Makes his wand and adds it to the map.
    void InitOnStage() override;
    void Update() override;

    bool DoPersonalCmd(TextFactoryCmdInfo& info) override;
    void StartEvent(const std::u16string& key, const std::u16string& label) override;
    void EndEvent() override;
    void ReceiveShortCommand(const std::u16string&, const ThreeTypesHolder&) override {}

    int32_t GetStandingMode() const { return standingMode_; }
    Wand* GetWand() const { return wand_.Get(); }

private:
    bool ShowAppraisalWindow(TextFactoryCmdInfo& info);
    void PlaceWand();

    RefObj<Wand> wand_;
    int32_t standingMode_ = kWaiting;
};
