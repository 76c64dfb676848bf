// The title scene: it loads the game's tables, characters, map and sounds behind the loading
// text, then shows the title map with its menu: a new game, the load window, the gallery, the
// options and quitting.
#pragma once

#include "framework/EventController.h"
#include "framework/EventExecuter.h"
#include "framework/InstanceGenerator.h"
#include "framework/Sprite.h"

#include <cstdint>

class EventTitle : public EventExecuter, public InstanceGenerator {
public:
    // The menu's pointer: moves over the entries with up and down and runs the chosen one.
    class Cursor : public Sprite {
    public:
        enum Entry : int32_t { kNewGame, kContinue, kGallery, kOption, kExit, kEntryCount };

        Cursor();
        void Update() override;

        int32_t GetIndex() const { return index_; }
        bool IsInputEnabled() const { return inputEnabled_; }
        void SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }
        // The load window this cursor waits for; none when it waits for none.
        RefObjId GetWatchedWindowId() const { return watchedWindowId_; }
        void SetWatchedWindowId(RefObjId id) { watchedWindowId_ = id; }
        RefObjId GetTextId() const { return textId_; }

    private:
        void StepInput();

        int32_t animationCounter_ = 0;
        // Up, down or decide was held in the last frame: a key held into the title moves nothing.
        bool latch_ = true;
        int32_t repeatCounter_ = 0;
        int32_t index_ = 0;
        bool inputEnabled_ = true;
        RefObjId watchedWindowId_;
        // Decide acts on a press only, so one press never carries into the next scene.
        bool decideHeld_ = true;
        RefObjId textId_;
    };

    // The dark translucent panel behind the menu's text.
    class Enclose : public Sprite {
    public:
        void Update() override {}
        void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                  double angle, int32_t handle, int32_t transparent, int32_t turn) override;
    };

    void Init() override;
    void Start() override;
    // Reads the input words for the cursor.
    void Update(RefObj<SendValue> value) override;
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override;
    SoundController* GetSoundController() override;

    // The menu's entries, by the cursor's index.
    static void StartNewGame(Cursor* cursor);
    // "続ける": the window of the ten slots in load mode (Z and X) over the title; the cursor
    // takes no key until the window has left the map. Choosing a slot loads the game and changes
    // the scene; cancelling returns to the menu.
    static void OpenLoadWindow(Cursor* cursor);
    static void GoToGallery(Cursor* cursor);
    static void GoToOption(Cursor* cursor);
    static void Exit(Cursor* cursor);

    // The menu's cursor, made when the scene starts.
    Cursor* GetCursor() const { return cursor_; }

private:
    // Owned by the title's map, which lives as long as the scene.
    Cursor* cursor_ = nullptr;
};

// The title factory: queued to come back to the title.
void CreateTitleScene(RefObj<EventExecuter>& scene, RefObj<SendValue>* sendValue,
                      SendValue* argument);
