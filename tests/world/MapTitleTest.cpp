/*
 * Checks that a title map reads its layout from the fixed file data/title.mpda and draws its three
 * chip layers before all of its sprites. TitleDrawer turns each drawing request into a string, so
 * the test compares the order of the requests as one list.
 */
#include "WorldFixture.h"

#include "world/MapTitle.h"

#include <filesystem>

namespace {

// Records what a map asks its drawer to show.
class TitleDrawer : public MapBase::MapSprShow {
public:
    using MapSprShow::MapSprShow;
    void ShowMap(int32_t layer, int32_t type, double dx, double dy, double dz) override {
        // Only whether an offset is nonzero is recorded, not its size, so the expected lines need
        // no exact offset values.
        calls.push_back("layer " + std::to_string(layer) + " type " + std::to_string(type) +
                        (dx == 0 && dy == 0 && dz == 0 ? "" : " offset"));
    }
    void ShowSpritesInDepthRange(double, double) override { calls.push_back("depth range"); }
    void ShowSpritesBySide(int32_t side) override {
        calls.push_back("sprites " + std::to_string(side));
    }
    std::vector<std::string> calls;
};

class MapTitleTest : public World {};

TEST_F(MapTitleTest, ReadsItsFixedFileAndDrawsEverySpriteInFrontOfTheThreeLayers) {
    std::filesystem::create_directory("data");
    std::string error;
    // MapTitle is built without a file name, so its layout must be written at this path before the
    // map is constructed.
    ASSERT_TRUE(writers::WriteMapFile("data/title.mpda", EmptyMap(4, 3, 3), error)) << error;
    MapTitle map;
    EXPECT_EQ(map.GetMapData().width, 4);
    EXPECT_EQ(map.GetMapData().layerCount, 3);
    EXPECT_EQ(map.GetDrawOrderMode(), 1);

    TitleDrawer drawer(&map);
    map.Draw(drawer);
    EXPECT_EQ(drawer.calls, (std::vector<std::string>{"layer 0 type 2", "layer 1 type 2",
                                                      "layer 2 type 2", "sprites -1"}));
}

} // namespace
