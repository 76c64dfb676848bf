// The root map of every scenario scene: its row of "マップ定義" (map file and movable area), the
// camera limits, the stack of map modes that decides which sprites update, the quake of the
// chip layers while the dungeon breaks, and its own drawing of chip layers 2 and 3 around two
// depth bands of sprites; on its first run, the sprite generators of its placement layer.
#pragma once

#include "base/RefObj.h"
#include "data/ThreeTypesHolder.h"
#include "framework/MapBase.h"
#include "framework/MapModes.h"
#include "framework/SendValue.h"

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

class MapScenarioCommon : public MapBase {
public:
    // What the map's row of "マップ定義" gives; both rectangles are normalised.
    struct MapDefinition {
        std::u16string filePath;
        WorldRect movableArea;
        WorldRect cameraLimits;
    };

    // The world pixels the camera shows on the 800 x 600 screen.
    static constexpr int32_t kViewWidth = 400;
    static constexpr int32_t kViewHeight = 300;

    explicit MapScenarioCommon(const std::u16string& mapName);
    ~MapScenarioCommon() override;

    void Run() override;
    void Draw(MapSprShow& drawer) override;
    void UpdateSprites(std::list<SpriteBox>& live) override;
    // The sprites to place on a placement-layer cell that shows that chip: the generator of the
    // first row naming the chip, or the party's generators at its entry cell; empty when none.
    virtual std::vector<RefObj<Sprite>> CreateChipSprites(int32_t column, int32_t row);
    // The creator of the map's generators: the class the SpriteGeneratorInfo names, made by
    // name; a class that cannot be made as a sprite ends the process.
    static RefObj<Sprite> CreateGeneratedSprite(RefObj<SendValue> value);

    // The first "#define" row whose map_name is exactly the name; with none, an empty path and
    // all-zero rectangles.
    static MapDefinition ReadMapDefinition(const std::u16string& mapName);
    // Where a party member of the map can stand: its movable area (a row without one has the
    // default area), widened by a view on each side, since members trail their leader and
    // scripts place the cast at chips beside the area, then stretched to take in the origin,
    // where a member who has just joined stands until she walks to her leader (so the band
    // between the origin and a far area counts too).
    static WorldRect ReachableArea(const std::u16string& mapName);
    // The range of the camera's centre over a movable area, normalised: where the player's
    // camera stops.
    static WorldRect CameraLimitsOf(const WorldRect& movableArea);

    void PushMode(int32_t mask);
    // Back to the mask pushed last. The stack starts with one 0 under the first mask, so one pop
    // more than the pushes gives 0; a pop on the empty stack is logged and changes nothing.
    void PopMode();

    int32_t GetMapMode() const { return mapMode_; }
    size_t GetModeStackSize() const { return modeStack_.size(); }
    const WorldRect& GetMovableArea() const { return movableArea_; }
    const WorldRect& GetCameraLimits() const { return cameraLimits_; }
    const std::u16string& GetMapName() const { return mapName_; }
    // The generator rows of the running event, without the incomplete ones.
    const std::vector<ParamMap>& GetGeneratorRows() const { return generatorRows_; }

private:
    MapScenarioCommon(const std::u16string& mapName, const MapDefinition& definition);
    void LoadGenerators();
    std::vector<RefObj<Sprite>> MakeGenerator(ParamMap& row);

    bool generatorsLoaded_ = false;
    int32_t mapMode_ = -1;
    uint32_t quakePhase_ = 0;
    std::vector<ParamMap> generatorRows_;
    std::u16string mapName_;
    WorldRect cameraLimits_;
    WorldRect movableArea_;
    std::deque<int32_t> modeStack_;
    // Whether a cell has taken the party in this map's loading.
    bool partyPlaced_ = false;
};
