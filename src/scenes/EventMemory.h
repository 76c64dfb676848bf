// The gallery: the story scenes that can be looked back on, as a grid of thumbnails on a map of
// its own. Entries come from "回想情報"; an entry whose gallery flag is not set is covered by a
// mesh. The cursor moves over the grid, the entry's name and description show at the bottom,
// and the cancel key fades back to the title. Deciding on an entry does nothing.
#pragma once

#include "data/ThreeTypesHolder.h"
#include "framework/EventExecuter.h"
#include "framework/InstanceGenerator.h"
#include "framework/MapBase.h"
#include "framework/Sprite.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

// One "#define" row of "回想情報". The event fields are kept with the entry; nothing runs them.
struct MemoryEntry {
    std::u16string name;
    int32_t index = 0;
    std::u16string eventName;
    std::u16string taskKey;
    std::u16string taskLabel;
    std::u16string startPosition;
    bool startDirection = false;
    std::u16string galleryFlagName;
    std::vector<std::u16string> partyMembers;
    std::u16string description;
    std::u16string flagSet;
};

class EventMemory : public EventExecuter, public InstanceGenerator {
public:
    // The gallery's map: layer 0 the grid scrolled by the camera, layer 2 a frame fixed to the
    // screen, then the sprites. Its first run places the cursor from the generator table.
    class MapMemory : public MapBase {
    public:
        MapMemory();
        void Draw(MapSprShow& drawer) override;
        void OnFirstRun() override;
    };

    class Cursor : public Sprite {
    public:
        Cursor();
        void Update() override;
        // Reads the gallery and covers the locked entries.
        void InitOnStage() override;

        // The largest "index" among the row's entries; -1 for a row that does not exist.
        int32_t MaxIndexOfRow(int32_t row) const;
        // The entry shown at the cursor, or null (an empty entry) where the row has none.
        const MemoryEntry* ShownEntry() const;

        int32_t GetColumn() const { return column_; }
        int32_t GetRow() const { return row_; }
        bool IsLeaving() const { return leaving_; }
        const std::vector<std::u16string>& Rows() const { return rows_; }
        RefObjId GetTextId() const { return textId_; }

    private:
        void ReadGallery();
        void StepInput(int32_t input);

        int32_t animationCounter_ = 0;
        int32_t column_ = 0;
        int32_t row_ = 0;
        // A key still down from the title does nothing.
        bool held_ = true;
        int32_t repeat_ = 0;
        bool leaving_ = false;
        double baseX_ = 0.0, baseY_ = 0.0;
        std::map<std::u16string, std::list<MemoryEntry>> entries_;
        std::vector<std::u16string> rows_;
        RefObjId titleId_;
        RefObjId textId_;
    };

    // Covers a locked entry's thumbnail.
    class Mesh : public Sprite {
    public:
        Mesh();
        void Update() override;
    };

    void Init() override;
    void Start() override;
    void Update(RefObj<SendValue> value) override;
    MapBase* GetRootMap() override;
    HitChecker* GetHitChecker() override;
    SoundController* GetSoundController() override;
};

// Reads one "#define" row of "回想情報"; false (logged) when a required column is missing.
bool ReadMemoryEntry(const ParamMap& row, MemoryEntry& entry, std::u16string& className,
                     std::u16string& chipName);
