// The compass: the places it finds on the map, the needles and circles of its display, the list
// its use shows, and the display's set-up on a scene without the status window.
#include "MapItemWorld.h"

#include "framework/HeroineServices.h"
#include "framework/MapData.h"
#include "items/CompassShower.h"
#include "items/ItemBase.h"
#include "items/ItemCompass.h"
#include "ui/MessageWindow.h"

#include <cmath>
#include <cstring>

namespace {

// A 12 x 4 map of five layers naming 水源(右向き) and トイレ位置 but not 水源(左向き): the spring
// stands on cell (1, 1), the toilets on (5, 2) and (9, 3). Every other placement cell is empty,
// as the missing name's (-1, -1) is.
void MakePlaces(MapData& map) {
    map.layerCount = 5;
    map.width = 12;
    map.height = 4;
    map.chipSize = 16;
    map.cells.assign(static_cast<size_t>(5 * 12 * 4), BitmapChipIndex{});
    map.namedChips = {{u"水源(右向き)", {2, 0}}, {u"トイレ位置", {3, 0}}};
    const auto place = [&map](int column, int row, ChipPosition chip) {
        BitmapChipIndex& cell = map.cells[static_cast<size_t>((4 * 4 + row) * 12 + column)];
        cell.column = chip.first;
        cell.row = chip.second;
        cell.present = true;
    };
    place(1, 1, {2, 0});
    place(5, 2, {3, 0});
    place(9, 3, {3, 0});
}

ItemCompass::Places Springs() {
    return {{16.0, 16.0}};
}
ItemCompass::Places Toilets() {
    return {{80.0, 32.0}, {144.0, 48.0}};
}

TEST(CompassPlaces, NamedChipsGivePlacesAndAMissingNameGivesNone) {
    MapData map;
    MakePlaces(map);
    ItemCompass::Places springs, toilets;
    ItemCompass::CollectPlaces(map, springs, toilets);
    EXPECT_EQ(springs, Springs());
    EXPECT_EQ(toilets, Toilets());
}

TEST(CompassPlaces, TheListGivesEachOffsetWithItsSignsAndArrows) {
    MapData map;
    MakePlaces(map);
    // From (-20, 72): the spring at +36, -56; the first toilet at +100, -40 (right and above);
    // the second at +164, -24.
    EXPECT_EQ(ItemCompass::PlaceListText(map, -20.0, 72.0), u"湧き水の位置：\n　+36(→), -56(↑)\n"
                                                            u"トイレの位置：\n　+100(→), -40(↑)\n"
                                                            u"トイレの位置：\n　+164(→), -24(↑)\n");
    // The spring's entry from the spring itself (offsets cut toward 0) and from below right of
    // it: "・" for 0, no "+" but for a positive offset.
    const auto spring = [&map](double x, double y) {
        const std::u16string text = ItemCompass::PlaceListText(map, x, y);
        return text.substr(0, text.find(u'\n', text.find(u'\n') + 1) + 1);
    };
    EXPECT_EQ(spring(16.9, 15.5), u"湧き水の位置：\n　0(・), 0(・)\n");
    EXPECT_EQ(spring(200.0, 60.0), u"湧き水の位置：\n　-184(←), -44(↑)\n");
}

class CompassTest : public MapItemWorld {
protected:
    void SetUp() override {
        MapItemWorld::SetUp();
        LoadTestItemIds({u"ItemCompass", u"ItemKnife"});
        RegisterCompassPictures();
        Stage();
        MakePlaces(map_->GetMapData());
        player_ = Player(60);
        PlayerHeroine = player_;
    }
    static void RegisterCompassPictures() {
        writers::CharacterSource s;
        for (int i = 0; i < 3; ++i) {
            s.definitions.emplace_back();
            s.pictures.push_back(Solid(8, 8, 0xC0A060));
        }
        s.animations.push_back({u"コンパス", {0, 1, 2}, {}});
        s.animations.push_back({u"メッセージウィンドウ", {0}, {}});
        s.animations.push_back({u"メッセージウィンドウ(小)", {0}, {}});
        Register(u"info", s);
    }
    ItemCompass* Give() {
        RefObj<ItemBase> item = MakeOwnedItem(u"ItemCompass");
        auto* compass = dynamic_cast<ItemCompass*>(item.Get()->GetBehaviour().Get());
        player_->AddItem(nullptr, nullptr, nullptr, item);
        return compass;
    }

    PlayerForItems* player_ = nullptr;
};

TEST_F(CompassTest, NeedlesHaveRedCirclesNearBlueFarAndNoneFrom800) {
    struct Case {
        double x, y;       // the spring, seen from (0, 0)
        int32_t radius;    // 0: no circle
        int32_t red, blue; // the circle's colour
        double angle;
    };
    const Case cases[] = {
        {0.0, 0.0, 15, 255, 0, 0.0},        // at the heroine: red, the needle unturned
        {0.0, 799.9, 15, 1, 254, M_PI / 2}, // 799 after truncation: the bluest circle
        {800.0, 0.0, 0, 0, 0, 0.0},         // 800 away: a needle alone
        {-300.0, -400.0, 15, 96, 159, std::atan2(-400.0, -300.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CompassShower shower({{c.x, c.y}}, {});
        const std::vector<CompassShower::Needle> needles = shower.Needles(0.0, 0.0);
        ASSERT_EQ(needles.size(), 1u);
        EXPECT_EQ(needles[0].x, 548);
        EXPECT_EQ(needles[0].y, 544);
        EXPECT_EQ(needles[0].radius, c.radius);
        if (c.radius > 0) {
            EXPECT_EQ(needles[0].red, c.red);
            EXPECT_EQ(needles[0].blue, c.blue);
        }
        EXPECT_DOUBLE_EQ(needles[0].angle, c.angle);
    }
}

TEST_F(CompassTest, WithoutSpringsTheToiletsStillTakeTheSecondRow) {
    CompassShower shower({}, Toilets());
    const std::vector<CompassShower::Needle> needles = shower.Needles(180.0, 80.0);
    ASSERT_EQ(needles.size(), 2u);
    EXPECT_EQ(needles[0].x, 548);
    EXPECT_EQ(needles[0].y, 576);
    EXPECT_EQ(needles[1].x, 580);
    EXPECT_EQ(needles[1].y, 576);
    EXPECT_DOUBLE_EQ(needles[0].angle, std::atan2(-48.0, -100.0));
}

TEST_F(CompassTest, HeldWhereTheStatusWindowIsOffItShowsOnceWithTheMapsPlaces) {
    ItemCompass* compass = Give();
    ASSERT_NE(compass, nullptr) << "the compass's id names its behaviour";
    compass->OnHeldUpdate(player_);
    compass->OnHeldUpdate(player_);
    Step();
    EXPECT_TRUE(compass->IsDone());
    EXPECT_EQ(CountOnMap<CompassShower>(), 1u) << "one display a scene";
    EXPECT_EQ(compass->GetSprings(), Springs());
    EXPECT_EQ(compass->GetToilets(), Toilets());
}

TEST_F(CompassTest, NotOwnedByThePlayerItShowsNothingAndDoesNotTryAgain) {
    RefObj<ItemBase> item = MakeOwnedItem(u"ItemCompass");
    auto* compass = dynamic_cast<ItemCompass*>(item.Get()->GetBehaviour().Get());
    compass->OnHeldUpdate(player_);
    player_->AddItem(nullptr, nullptr, nullptr, item);
    compass->OnHeldUpdate(player_);
    Step();
    EXPECT_TRUE(compass->IsDone());
    EXPECT_EQ(CountOnMap<CompassShower>(), 0u);
}

TEST_F(CompassTest, UseListsThePlacesOnceTheWindowHasClosedAndTheListGivesTheMapBack) {
    ItemCompass* compass = Give();
    bool close = false;
    ItemExtensionProc::AfterCloseAction after = nullptr;
    compass->OnCommand(player_, 16, &close, &after);
    EXPECT_FALSE(close) << "Drop is the window's own";
    compass->OnCommand(player_, 2, &close, &after);
    ASSERT_TRUE(close);
    ASSERT_NE(after, nullptr);
    const int32_t mode = map_->GetMapMode();
    after(nullptr);
    Step();
    MessageWindow* list = FirstOnMap<MessageWindow>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetText(), ItemCompass::PlaceListText(map_->GetMapData(), 60.0, kGround - 1));
    EXPECT_EQ(map_->GetMapMode(), 16);
    list->CloseImmediately();
    EXPECT_EQ(map_->GetMapMode(), mode);
}

} // namespace
