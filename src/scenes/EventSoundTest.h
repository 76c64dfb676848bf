// The sound test: every piece of music and every sound effect of the game's tables as clickable
// names in two columns on a blank map. A left click plays the name's sound, a right click stops
// it; two arrows scroll the lists. Only the mouse drives it; a scene change by its class name
// reaches it.
#pragma once

#include "base/RefObj.h"
#include "framework/EventExecuter.h"
#include "framework/InstanceGenerator.h"
#include "ui/MessageDrawer.h"

#include <cstdint>
#include <list>
#include <string>

class Sound;

class EventSoundTest : public EventExecuter, public InstanceGenerator {
public:
    enum Kind : int32_t { kMusic = 0, kSoundEffect = 1 };

    struct Entry {
        int32_t row = 0;
        RefObjId textId;
        std::u16string name;
        int32_t kind = kMusic;
        // Empty when the file could not be loaded: a click on the name then does nothing.
        RefObj<Sound> sound;
    };

    // What the click handlers receive: 0 for names, -1 for "↑", +1 for "↓".
    class ClickParameter : public SendValue {
    public:
        ClickParameter(int32_t direction, EventSoundTest* scene)
            : direction(direction), scene(scene) {}
        int32_t direction;
        EventSoundTest* scene;
    };

    void Init() override;
    // Builds the two lists and the arrows.
    void Start() override;
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override { return nullptr; }
    SoundController* GetSoundController() override;

    static void OnEntryClicked(MessageDrawer::TextRecord* clicked, bool rightButton,
                               RefObj<SendValue> parameter);
    static void OnArrowClicked(MessageDrawer::TextRecord* clicked, bool rightButton,
                               RefObj<SendValue> parameter);

    const std::list<Entry>& Entries() const { return entries_; }
    int32_t GetScroll() const { return scroll_; }
    RefObjId GetUpArrowId() const { return upId_; }
    RefObjId GetDownArrowId() const { return downId_; }

private:
    void AddColumn(const std::u16string& table, const std::u16string& nameColumn, double x,
                   int32_t kind, const std::u16string& defaultVolume);

    std::list<Entry> entries_;
    int32_t scroll_ = 0;
    RefObjId upId_, downId_;
};
