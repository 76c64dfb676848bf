/*
 * Tests for the content checker and the map reach helpers. The BrokenCopy fixture copies the
 * sample content into a relative "content" directory and replaces its character table with three
 * rows. Each case then overwrites one or two files to plant a mistake, runs Check, and searches
 * the joined report for an expected "file:line: message" substring. Each case restores the files
 * it changed, and each multi-case test ends by asserting that the restored copy checks clean. The
 * MapReach tests build tiny maps from text and call KnockBackReaches and
 * StandingUnderStatusDisplay directly.
 */
#include "DataChecker.h"
#include "ContentBuild.h"
#include "MapReach.h"
#include "TempDir.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Appends a newline after every message, so an empty vector yields "" (the "no errors" value tests
// compare against) and each message keeps its own line for substring searches.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

// The untouched sample must load and check with no messages at all.
TEST(DataChecker, TheSampleDataPasses) {
    contentgen::ContentModels models;
    std::vector<std::string> errors;
    // ASSERT rather than EXPECT, because checking a partly loaded model would only add noise; the
    // load errors are printed on failure.
    ASSERT_TRUE(contentgen::LoadModels(CONTENT_DIR, models, errors)) << Joined(errors);
    EXPECT_EQ(Joined(contentgen::CheckContent(CONTENT_DIR, models)), "");
    // The code's own registrations took part: the digits that numbers are drawn with.
    const auto& uses = AnimationUses::All();
    // The registrations come from a static list whose order is not relied on; one matching entry
    // is enough.
    EXPECT_TRUE(std::any_of(uses.begin(), uses.end(), [](const AnimationUse& use) {
        return use.character == u"info" && use.animation == u"数字";
    }));
}

// A copy of the sample data with one mistake in it.
class BrokenCopy : public ::testing::Test {
protected:
    // Runs before every BrokenCopy test, so each test starts from a fresh copy. The rewritten
    // table shows the row format the cases use: "\:" after the statement, "\=" between key and
    // value, "\," between fields, and two backslashes before the newline ending every row but the
    // last.
    void SetUp() override {
        fs::copy(CONTENT_DIR, "content", fs::copy_options::recursive);
        Write("tables/スプライトキャラクタ情報定義",
              "#define\\:def_name\\=info\\,file_path\\=data\\chara\\info.flci\\\\\n"
              "#define\\:def_name\\=weapon\\,file_path\\=data\\chara\\weapon.flci\\\\\n"
              "#define\\:def_name\\=item\\,file_path\\=data\\chara\\item.flci\n");
    }
    // Creates the parent folders first so a case can add a file in a new folder. Binary mode keeps
    // "\n" as written, so reported line numbers match the text. The temporary stream closes at the
    // end of the statement, so the file is complete before the next Check.
    static void Write(const std::string& file, const std::string& text) {
        fs::create_directories(fs::path("content") / fs::path(file).parent_path());
        std::ofstream(fs::path("content") / file, std::ios::binary) << text;
    }
    // Used to save a file's text before a case overwrites it, so the case can put it back.
    static std::string Read(const std::string& file) {
        return TempDir::Read(fs::path("content") / file);
    }
    // Checks the copy with the given code registrations; adjust, when given, changes the input
    // first.
    std::string Check(std::vector<AnimationUse> animations = {},
                      const std::function<void(contentgen::CheckInput&)>& adjust = {}) {
        // Both are local, and the pointer stored in the input below stays valid because
        // CheckContent runs before this function returns.
        contentgen::ContentModels models;
        std::vector<std::string> errors;
        // The copies of every case parse alike but for the files a case changes.
        static contentgen::ModelCache cache;
        // EXPECT, not ASSERT, because this helper returns a value. A failed load is recorded and
        // the check still runs, so its report may show further fallout. The cache is static, so it
        // is shared by every Check call in the process.
        EXPECT_TRUE(contentgen::LoadModels("content", models, errors, &cache)) << Joined(errors);
        // Built from the directory, the loaded models and the given animation uses, seeded with a
        // list of class names. The remaining members start empty and are filled from the code's
        // static registries below.
        contentgen::CheckInput input{"content",
                                     &models,
                                     std::move(animations),
                                     {u"EventTitle", u"Brigitte", u"EffectSavepoint",
                                      u"TreasureBox", u"TrapTreasureBox", u"FacilityWoodDoor",
                                      u"FacilityWoodDoor2", u"FacilityWoodBrunch"},
                                     {},
                                     {},
                                     {},
                                     {}};
        // The enemies the game's code registers, with what they ask of the data.
        for (const BattleActionUse& use : BattleActions::All()) {
            // Every enemy class that has a registered battle action counts as a class the data may
            // place.
            input.classes.insert(use.enemyClass);
        }
        input.classes.insert(u"FacilitySteelDoor");
        // The registries are copied in whole, so the check sees exactly what the code asks of the
        // data.
        input.battleActions = BattleActions::All();
        input.frameFlags = FrameFlagNeeds::All();
        input.scripts = ScriptUses::All();
        // The walls, traps and blocks of the dungeon.
        input.classes.insert({u"BreakableBlock", u"BreakableSteelBlock", u"EnemyNeedle",
                              u"EnemyFireJet", u"EnemyFallingBlock", u"EnemyFlyingBlock",
                              u"ToiletFloorBlock"});
        // The exits of the machine's and Frea's rooms.
        input.classes.insert({u"FacilityJail", u"InvisibleBlock"});
        // The exit of the mimic's treasure room.
        input.classes.insert(u"FacilityGoldDoor");
        // The exit of the water girl's room.
        input.classes.insert(u"MagicBarrier");
        // The poison vents (no battle table) and the purple door of the spirit's room.
        input.classes.insert({u"EnemyPoisonWall", u"FacilitySteelDoor2"});
        // The ending's sprites on the field.
        input.classes.insert({u"ZivozEnding", u"EndingCastIntroduction", u"EndingSpaceSprite"});
        // Floor 8's switch and the shield it sinks.
        input.classes.insert({u"FacilitySwitchFloor08", u"ShieldingBlockFloor8"});
        // The townsfolk the field places.
        input.classes.insert({u"Mob", u"Milene"});
        // The members who join at the end of their bosses' scripts and from Monica's house.
        input.classes.insert({u"Gloria", u"Krista", u"Monica"});
        // The appraiser on the field.
        input.classes.insert(u"Appraiser");
        // The mushroom on the field's hill.
        input.classes.insert(u"Mushroom");
        // The classes the code makes by name; Krista's prop before the toilet and the drop of
        // the relief scene.
        input.classUses = ClassUses::All();
        // The last default classes are added after classUses is set; the order of these inserts
        // has no effect on the result.
        input.classes.insert({u"KristaToiletObject", u"FallingPoop"});
        // Runs after every default is in place, so a test can add classes or uses on top of the
        // full input, as EveryRegisteredClassIsMet does.
        if (adjust) {
            adjust(input);
        }
        // An empty string means the copy has no mistakes.
        return Joined(contentgen::CheckContent(input));
    }
    // A member, so it is constructed with the fixture, before SetUp runs, and lives for the whole
    // test.
    TempDir dir_;
};

// A scenario map whose start chip also stands in a drawn layer.
constexpr const char* kNamedChipMap =
    "chip 16\nsize 2 1\nlayers 5\nlegend . empty\nlegend s marker name=start\n"
    "layer 0\n..\nlayer 1\n..\nlayer 2\ns.\nlayer 3\n..\nlayer 4\ns.\n";

// Two rows of one item.
constexpr const char* kTwoItemRows =
    "#item\\:id\\=ItemA\\,name\\=a\\,description\\=a\\,price\\=1\\,command\\=Use"
    "\\,item_type\\=HealItem\\,allow_duplicate\\=1\\,image_name\\=アイテム_パン\\\\\n"
    "#item\\:id\\=ItemA\\,name\\=b\\,description\\=b\\,price\\=1\\,command\\=Use"
    "\\,item_type\\=HealItem\\,allow_duplicate\\=1\\,image_name\\=アイテム_パン";

TEST_F(BrokenCopy, EveryMistakeIsReportedWithItsFileAndLine) {
    // One planted mistake: the file to overwrite (relative to "content"), its whole new text, and
    // a substring the report must contain.
    struct Case {
        const char* file;
        const char* text;
        const char* report;
        // A second file changed with the first, where a mistake needs two.
        const char* file2 = nullptr;
        // Read only when file2 is set.
        const char* text2 = nullptr;
    };
    const Case cases[] = {
        {"scripts/テスト", "*開始\\\\\n\n#wait 3\\\\\n#exit\\:",
         "content/scripts/テスト:3: a \"#\" statement without \"\\:\": #wait 3"},
        {"scripts/テスト", "*開始\\\\\n#set_flag\\:flag_name\\=Nope\\,value\\=1",
         "content/scripts/テスト:2: unknown flag \"Nope\""},
        {"scripts/テスト", "#play_se\\:se_name\\=boom",
         "content/scripts/テスト:1: unknown sound "
         "effect \"boom\""},
        {"scripts/テスト", "#msg\\:value\\=やあ",
         "content/scripts/テスト:1: a \"#msg\" without "
         "\"type\""},
        {"scripts/テスト",
         "*a\\\\\n#msg\\:value\\=はい?\\,type\\=yes/no\\,select_yes\\=*a\\,select_no\\=*b",
         "content/scripts/テスト:2: no label \"*b\" in \"テスト\""},
        {"scripts/テスト",
         "#msg\\:value\\=x\\,type\\=ok\\,face_character_name\\=info\\,"
         "face_animation_name\\=笑顔",
         "content/chara/info.chara:0: no animation \"笑顔\" (named by content/scripts/テスト)"},
        {"scripts/テスト", "#label_jump\\:label\\=*どこ", "no label \"*どこ\""},
        {"scripts/テスト", "#next_event\\:event_name\\=EventNowhere\\,start_pos_def\\=a",
         "content/scripts/テスト:1: the event \"EventNowhere\" has no \"イベントクラス定義\" row"},
        // A registered class is a scene too, and needs its row like every other.
        {"scripts/テスト", "#next_event\\:event_name\\=Brigitte",
         "content/scripts/テスト:1: the event \"Brigitte\" has no \"イベントクラス定義\" row"},
        {"tables/イベントクラス定義", "#define\\:event_class_name\\=EventTitle",
         "content/tables/イベントクラス定義:1: the scene \"EventOpening\" that the code changes "
         "to has no row"},
        {"scripts/テスト",
         "#add_party_member\\:class_name\\=Brigitte\\\\\n"
         "#add_party_member\\:class_name\\=Nobody",
         "content/scripts/テスト:2: unknown class \"Nobody\""},
        {"tables/SE情報", "#define\\:event_name\\=a\\,se_name\\=b\\,filename\\=sound\\se\\b.ogg",
         "content/tables/SE情報:1: no sound source makes \"sound\\se\\b.ogg\""},
        {"tables/SE情報", "#define\\:se_name\\=b\\,filename\\=sound\\se\\click.ogg",
         "content/tables/SE情報:1: the row has no \"event_name\""},
        {"tables/イベントクラス定義",
         "// title\n#define\\:event_class_name\\=EventTitle\\,"
         "bgm_name\\=none",
         "content/tables/イベントクラス定義:2: the music \"none\" is not in \"BGM情報\""},
        {"tables/マップ定義", "#define\\:map_name\\=t\\,file_path\\=data\\title.mpda",
         "content/tables/マップ定義:1: the scenario map \"title\" needs chip 16 and 5 layers, "
         "not chip 16 and 3"},
        {"tables/マップ定義", "#define\\:map_name\\=t\\,file_path\\=data\\x.mpda",
         "no map source makes \"data\\x.mpda\""},
        {"tables/マップ定義",
         "#define\\:map_name\\=opening\\,file_path\\=data\\opening.mpda\\,movable_area\\=1/2/x/4",
         "content/tables/マップ定義:1: movable_area \"1/2/x/4\" is not four integers"},
        {"maps/opening.map", kNamedChipMap,
         "content/maps/opening.map:0: the named chip \"start\" stands in layer 2; named chips "
         "belong in layer 4"},
        {"maps/opening.map",
         "chip 16\nsize 2 1\nlayers 5\nlegend . empty\nlegend a marker name=start\n"
         "legend b marker name=start\nlayer 0\n..\nlayer 1\n..\nlayer 2\n..\nlayer 3\n..\n"
         "layer 4\nab\n",
         "content/maps/opening.map:0: two chips are named \"start\""},
        {"tables/スプライトキャラクタ情報定義",
         "#define\\:def_name\\=info\\,file_path\\=data\\chara\\nobody.flci",
         "content/tables/スプライトキャラクタ情報定義:1: no character source makes"},
        {"tables/イージーモード設定", "#define\\:dammage_mag\\=0.5\\,pee_inc_mag\\=2",
         "content/tables/イージーモード設定:1: no statement sets \"pee_inc_mag\""},
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventMapGround\\,chip_name_def\\=start\\,"
         "sprite_class_name\\=Heroine\\\\\n"
         "#define\\:event_class_name\\=EventMapGround\\,chip_name_def\\=start\\,"
         "sprite_class_name\\=Brigitte\\,generate_rnd\\=0\\,generate_type\\=InArea\\,"
         "generate_only_one_time\\=1",
         "content/tables/各マップのスプライトジェネレータ登録情報:2: the row has no "
         "\"generate_span\""},
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventOpening\\,chip_name_def\\=start\\,"
         "sprite_class_name\\=Nobody\\,generate_rnd\\=0\\,generate_span\\=0\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=1",
         "content/tables/各マップのスプライトジェネレータ登録情報:1: unknown class \"Nobody\""},
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventOpening\\,chip_name_def\\=door\\,"
         "sprite_class_name\\=Heroine",
         "content/tables/各マップのスプライトジェネレータ登録情報:1: the map \"opening\" has no "
         "chip named \"door\""},
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventOpening\\,chip_name_def\\=start\\,"
         "sprite_class_name\\=Brigitte\\,generate_rnd\\=0\\,generate_span\\=0\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=1\\,"
         "generate_flag_case\\=Opening eq 1 and Nope eq 0",
         "content/tables/各マップのスプライトジェネレータ登録情報:1: unknown flag \"Nope\""},
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventMapD08\\,chip_name_def\\=jam\\,"
         "sprite_class_name\\=EnemyLivingJam\\,generate_rnd\\=0\\,generate_span\\=0\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=1\\\\\n"
         "#define\\:event_class_name\\=EventMapD08\\,chip_name_def\\=jam\\,"
         "sprite_class_name\\=EnemyLivingJam\\,generate_rnd\\=60\\,generate_span\\=600\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=0",
         "content/tables/各マップのスプライトジェネレータ登録情報:2: a second EnemyLivingJam row "
         "in \"EventMapD08\""},
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventMapD08\\,chip_name_def\\=jam\\,"
         "sprite_class_name\\=EnemyLivingJam\\,generate_rnd\\=60\\,generate_span\\=600\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=0",
         "content/tables/各マップのスプライトジェネレータ登録情報:1: the EnemyLivingJam row "
         "regenerates: generate_only_one_time must be 1"},
        {"tables/アイテム一覧", kTwoItemRows,
         "content/tables/アイテム一覧:2: a second row of the item \"ItemA\""},
        {"tables/アイテム一覧",
         "#item\\:id\\=ItemA\\,name\\=a\\,description\\=a\\,price\\=1\\,command\\=Use"
         "\\,item_type\\=HealItem\\,image_name\\=アイテム_パン",
         "content/tables/アイテム一覧:1: the row has no \"allow_duplicate\""},
        {"tables/アイテム一覧",
         "#item\\:id\\=ItemA\\,name\\=a\\,description\\=a\\,price\\=1\\,command\\=Use"
         "\\,item_type\\=HealItem\\,allow_duplicate\\=1\\,image_name\\=アイテム_石",
         "content/chara/item.chara:0: no animation \"アイテム_石\" (named by "
         "content/tables/アイテム一覧)"},
        {"tables/アイテム一覧",
         "#item\\:id\\=ItemA\\,name\\=a\\,description\\=a\\,price\\=1\\,command\\=Use"
         "\\,item_type\\=HealItem\\,allow_duplicate\\=1\\,image_name\\=アイテム_パン"
         "\\,after_appraised\\=ItemB",
         "content/tables/アイテム一覧:1: after_appraised names no item \"ItemB\""},
        {"tables/初期所持アイテム", "#item\\:id\\=ItemA\\\\\n#coin\\:holding\\=100",
         "content/tables/初期所持アイテム:1: unknown item \"ItemA\""},
        {"tables/ショップ品揃え",
         "#item\\:shop_name\\=雑貨屋\\,item_name\\=ItemHerb\\\\\n"
         "#item\\:shop_name\\=雑貨屋\\,item_name\\=ItemNone",
         "content/tables/ショップ品揃え:2: unknown item \"ItemNone\""},
        {"tables/ショップ品揃え", "#item\\:shop_name\\=魚屋\\,item_name\\=ItemHerb",
         "content/tables/ショップ品揃え:1: no shop is named \"魚屋\""},
        {"scripts/テスト", "#add_item\\:item_class_name\\=ItemNone",
         "content/scripts/テスト:1: unknown item \"ItemNone\""},
        {"tables/敵情報", "#define\\:id\\=TrapTreasure\\\\\n#define\\:lv\\=2",
         "content/tables/敵情報:2: no \"id\""},
        {"tables/敵情報",
         "#define\\:id\\=TrapTreasure\\,item_drop\\=ItemHerb 30%\\\\\n"
         "#define\\:id\\=TrapTreasure\\,item_drop\\=ItemNone eq 30",
         "content/tables/敵情報:1: \"item_drop\" has no \" eq \""},
        {"tables/敵情報", "#define\\:id\\=TrapTreasure\\,item_drop\\=ItemNone eq 30",
         "content/tables/敵情報:1: item_drop names no item \"ItemNone\""},
        {"tables/敵情報", "#define\\:id\\=BossBrigitte",
         "content/tables/敵情報:0: no row of the enemy \"TrapTreasure\""},
        {"tables/敵情報", "#define\\:id\\=TrapTreasure\\,battle_cmd_key_name\\=無い表",
         "content/tables/敵情報:1: battle_cmd_key_name names no table \"無い表\""},
        {"tables/敵情報",
         "#define\\:id\\=TrapTreasure\\,battle_cmd_key_name\\=サンプル_行動表\\\\\n"
         "#define\\:id\\=TrapTreasure",
         "content/tables/敵情報:2: a second row of the enemy \"TrapTreasure\""},
        {"tables/フラグ一覧", "#define\\:flag_name\\=Nothing\\,event_class_name\\=",
         "content/tables/フラグ一覧:1: the flag \"GameCleared\" that the code names is missing"},
        {"tables/エリーのイベント一覧",
         "#define\\:event_class_name\\=EventMapGround\\,chip_name_def\\=nowhere\\,"
         "next_key_name\\=フィールド_イベント実行表\\,next_label_name\\=*看板",
         "content/tables/エリーのイベント一覧:1: the map \"field\" has no chip named \"nowhere\""},
        {"tables/エリーのイベント一覧",
         "#define\\:event_class_name\\=EventMapGround\\,chip_name_def\\=event_sign\\,"
         "flag_case\\=Field_SignRead eq 0 and Nope eq 1\\,next_key_name\\="
         "フィールド_イベント実行表\\,next_label_name\\=*看板",
         "content/tables/エリーのイベント一覧:1: unknown flag \"Nope\""},
        {"tables/エリーのイベント一覧",
         "#define\\:event_class_name\\=EventMapGround\\,chip_name_def\\=event_sign\\,"
         "flag_set\\=Field_SignRead\\,next_key_name\\=フィールド_イベント実行表\\,"
         "next_label_name\\=*看板",
         "content/tables/エリーのイベント一覧:1: flag_set \"Field_SignRead\" has a piece "
         "without \" eq \""},
        {"tables/エリーのイベント一覧",
         "#define\\:event_class_name\\=EventMapGround\\,chip_name_def\\=event_sign\\,"
         "next_key_name\\=フィールド_イベント実行表\\,next_label_name\\=*無い",
         "content/tables/エリーのイベント一覧:1: no label \"*無い\" in "
         "\"フィールド_イベント実行表\""},
        // Exits: the next scene needs its row, the arrival chip its map; an arrival within a
        // knock-back's reach of an exit of its own map lets a hit send the party back.
        {"tables/マップ遷移情報",
         "#define\\:event_class_name\\=EventMapGround\\,event_sign\\=next_event_name eq "
         "EventNowhere/start_pos_def eq start/start_sprite_direction eq 0",
         "content/tables/マップ遷移情報:1: the exit \"event_sign\" leads to \"EventNowhere\", "
         "which "
         "has no \"イベントクラス定義\" row"},
        {"tables/マップ遷移情報",
         "#define\\:event_class_name\\=EventMapGround\\,nowhere\\=next_event_name eq "
         "EventOpening/start_pos_def eq start/start_sprite_direction eq 0",
         "content/tables/マップ遷移情報:1: the map \"field\" has no chip named \"nowhere\""},
        {"tables/マップ遷移情報",
         "#define\\:event_class_name\\=EventMapGround\\,event_sign\\=next_event_name eq "
         "EventOpening/start_pos_def eq gate/start_sprite_direction eq 0",
         "content/tables/マップ遷移情報:1: the map \"opening\" has no arrival chip \"gate\""},
        {"tables/マップ遷移情報",
         "#define\\:event_class_name\\=EventMapGround\\,shop_door\\=next_event_name eq "
         "EventMapGround/start_pos_def eq event_shop/start_sprite_direction eq 1",
         "content/tables/マップ遷移情報:1: the arrival \"event_shop\" in \"EventMapGround\" lies "
         "within a knock-back's reach of its exit \"shop_door\""},
        // A floor without its way up strands a party loaded there.
        {"tables/マップ遷移情報",
         "#define\\:event_class_name\\=EventMapD01\\,stairs_down\\=next_event_name eq "
         "EventMapD01Boss/start_pos_def eq start/start_sprite_direction eq 0",
         "content/tables/イベントクラス定義:8: the floor \"EventMapD01\" has no \"stairs_up\" exit "
         "in \"マップ遷移情報\""},
        {"tables/イベントクラス定義",
         "#define\\:event_class_name\\=EventMapD01\\,floor_number\\=1\\,"
         "generate_party_member\\=Brigitte",
         "content/tables/イベントクラス定義:1: the party \"Brigitte\" of a floor leaves out "
         "\"Zivoz\""},
        // The gallery skips a row without a required column; it ends on an unknown flag.
        {"tables/回想情報",
         "#define\\:class_name\\=a\\,start_sprite_direction\\=0\\,gallery_flag_name\\="
         "Gallery_Shop\\,generate_party_member\\=Brigitte\\,chip_def_name\\=回想_お店",
         "content/tables/回想情報:1: the row has no \"description\""},
        {"tables/回想情報",
         "#define\\:class_name\\=a\\,start_sprite_direction\\=0\\,gallery_flag_name\\="
         "Gallery_Nope\\,generate_party_member\\=Brigitte\\,description\\=d\\,"
         "chip_def_name\\=回想_お店",
         "content/tables/回想情報:1: unknown flag \"Gallery_Nope\""},
        {"tables/回想情報",
         "#define\\:class_name\\=a\\,start_sprite_direction\\=0\\,gallery_flag_name\\="
         "Gallery_Shop\\,generate_party_member\\=Brigitte\\,description\\=d\\,"
         "chip_def_name\\=どこ",
         "content/tables/回想情報:1: the map \"memory\" has no chip named \"どこ\""},
        // The enemies: a placed enemy needs its row; its tables name only its actions and
        // leave what it never leaves; the flags and scripts the code waits for exist.
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventOpening\\,chip_name_def\\=start\\,"
         "sprite_class_name\\=EnemyZombie\\,generate_rnd\\=0\\,generate_span\\=0\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=1",
         "content/tables/各マップのスプライトジェネレータ登録情報:1: the enemy \"EnemyZombie\" has "
         "no \"敵情報\" row",
         "tables/敵情報", "#define\\:id\\=TrapTreasure"},
        {"battle/スライム_行動表",
         "#define\\:now_action\\=Wait\\,distance\\=0-40\\,hp\\=0-100\\,next_action\\=Move eq "
         "1\\\\\n#define\\:now_action\\=Wait\\,distance\\=0-40\\,hp\\=0-100\\,"
         "next_action\\=Fly eq 4",
         "content/battle/スライム_行動表:2: \"Fly\" is not an action of EnemySlime"},
        {"battle/コウモリ_行動表",
         "#define\\:now_action\\=Wait\\,distance\\=0-200\\,hp\\=0-100\\,next_action\\="
         "LeaveCeiling eq 100",
         "content/battle/コウモリ_行動表:0: no row leaves \"StartFly\", which EnemyBat never "
         "leaves by itself"},
        {"chara/slime.chara",
         "anim 飛び攻撃\nframe picture=box size=8x8 body1=-4,-4,8,8 attack1=-4,-4,8,8 flags=11 "
         "frameflag=1\nframe picture=box size=8x8 body1=-4,-4,8,8 attack1=-4,-4,8,8 flags=11\n",
         "content/chara/slime.chara:1: \"飛び攻撃\" needs frame flag 1 on its last image",
         "tables/スプライトキャラクタ情報定義",
         "#define\\:def_name\\=slime\\,file_path\\=data\\chara\\slime.flci"},
        {"scripts/ボス_スライム", "*勝った\\\\\n#exit\\:",
         "content/scripts/ボス_スライム:0: no label \"*スライムを倒した\" in \"ボス_スライム\""},
        {"scripts/ボス_スライム",
         "*スライムを倒した\\\\\n#set_flag\\:flag_name\\=D01_BossSlime\\,value\\=1",
         "content/scripts/ボス_スライム:1: \"*スライムを倒した\" runs on the player and never "
         "reaches \"#exit\""},
        // A script-form window runs the store of the script that opens it.
        {"battle/悪霊(アクション)",
         "*ワープ接近\\\\\n#show_message_window\\:cmd_key_name\\=ダンジョン_メッセージ\\,"
         "cmd_label_name\\=*悪霊撃破\\\\\n#exit\\:next_action_mode\\=Move\\\\\n*ワープ離れる\\\\\n"
         "#exit\\:next_action_mode\\=Move",
         "content/battle/悪霊(アクション):2: the window reads the battle store, which has no "
         "script entry \"ダンジョン_メッセージ\""},
        {"scripts/ボス_スライム",
         "*スライムを倒した\\\\\n#show_message_window\\:cmd_key_name\\=悪霊(アクション)\\,"
         "cmd_label_name\\=*ワープ接近\\\\\n#exit\\:",
         "content/scripts/ボス_スライム:2: the window reads the common store, which has no script "
         "entry \"悪霊(アクション)\""},
        // A wall shows image floor - 1: on floor 0 it has none.
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventMapGround\\,chip_name_def\\=start\\,"
         "sprite_class_name\\=BreakableBlock\\,generate_rnd\\=0\\,generate_span\\=0\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=1",
         "content/tables/各マップのスプライトジェネレータ登録情報:1: BreakableBlock is placed on "
         "floor 0, which has no picture of it"},
        // A lift needs turn cells on its map.
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventMapD06\\,chip_name_def\\=start\\,"
         "sprite_class_name\\=EnemyFlyingBlock\\,generate_rnd\\=0\\,generate_span\\=0\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=1",
         "content/tables/各マップのスプライトジェネレータ登録情報:1: the map \"d06\" has no "
         "\"ブロックターン位置\" cell to turn the lift"},
        // A dying mimic puts out the map's first fire, which may be another mimic's.
        {"tables/各マップのスプライトジェネレータ登録情報",
         "#define\\:event_class_name\\=EventMapD05Boss\\,chip_name_def\\=boss_ground\\,"
         "sprite_class_name\\=EnemyMimic\\,generate_rnd\\=0\\,generate_span\\=0\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=1\\\\\n"
         "#define\\:event_class_name\\=EventMapD05Boss\\,chip_name_def\\=g1\\,"
         "sprite_class_name\\=EnemyMimic\\,generate_rnd\\=0\\,generate_span\\=0\\,"
         "generate_type\\=InArea\\,generate_only_one_time\\=1",
         "content/tables/各マップのスプライトジェネレータ登録情報:2: a second EnemyMimic row in "
         "\"EventMapD05Boss\""},
    };
    // Each case saves, writes, checks, then restores. Restoring matters because the cases share
    // one copy: a leftover mistake would show in every later report and fail the final check.
    for (const Case& c : cases) {
        const std::string before = Read(c.file);
        // Both originals are read before either write, so a second file is saved unchanged.
        const std::string before2 = c.file2 ? Read(c.file2) : "";
        Write(c.file, c.text);
        if (c.file2) {
            Write(c.file2, c.text2);
        }
        // The default Check has no extra animation uses, so only the planted mistake and its
        // fallout are reported.
        const std::string report = Check();
        EXPECT_NE(report.find(c.report), std::string::npos)
            << c.file << ": expected " << c.report << "\ngot:\n"
            << report;
        // Written back even when the expectation failed, because EXPECT does not stop the loop.
        Write(c.file, before);
        if (c.file2) {
            Write(c.file2, before2);
        }
    }
    // Shows that every case undid its change and that the base copy, including SetUp's table, is
    // clean.
    EXPECT_EQ(Check(), "");
}

// Declares a block character and two floors, 10 and 11, then places blocks on them. Since a wall
// shows image floor - 1, floor 10 needs image 9 and floor 11 needs image 10. The block animations
// have ten images, 0 to 9, so only floor 11 is reported.
TEST_F(BrokenCopy, WallsAndBlocksNeedThePictureOfEveryFloorThatPlacesThem) {
    // Rows appended to a table, the last old row given its row end.
    const auto append = [](const std::string& file, const std::string& rows) {
        // Trailing line ends are stripped first; otherwise the row terminator would land after a
        // blank line instead of closing the old last row.
        std::string text = Read(file);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        // Two backslashes end the old last row before the new rows; the new last row gets only a
        // newline, like the sample files.
        Write(file, text + "\\\\\n" + rows + "\n");
    };
    append("tables/スプライトキャラクタ情報定義",
           "#define\\:def_name\\=block\\,file_path\\=data\\chara\\block.flci");
    append("tables/イベントクラス定義",
           "#define\\:event_class_name\\=EventMapD10\\,floor_number\\=10\\,map_name\\=field"
           "\\\\\n#define\\:event_class_name\\=EventMapD11\\,floor_number\\=11\\,"
           "map_name\\=field");
    // Every column a generator row requires is filled, so the only fault is the floor's missing
    // picture; a row lacking "generate_span" is reported for that instead.
    const auto row = [](const char* scene, const char* cls) {
        return std::string("#define\\:event_class_name\\=") + scene +
               "\\,chip_name_def\\=start\\,sprite_class_name\\=" + cls +
               "\\,generate_rnd\\=0\\,generate_span\\=0\\,generate_type\\=InArea"
               "\\,generate_only_one_time\\=1";
    };
    // Replaces the whole generator table with three rows. Row 3 is the only floor-11 row, hence
    // ":3:" in the expected reports.
    Write("tables/各マップのスプライトジェネレータ登録情報",
          row("EventMapD10", "BreakableBlock") + "\\\\\n" + row("EventMapD10", "EnemyFlyingBlock") +
              "\\\\\n" + row("EventMapD11", "EnemyFallingBlock") + "\n");
    const std::string report = Check();
    const std::string table = "content/tables/各マップのスプライトジェネレータ登録情報:3: ";
    // Both animations of the block character need the image, and each must be reported on its own.
    for (const char* animation : {"ブロック", "破片"}) {
        EXPECT_NE(
            report.find(table + "\"" + animation + "\" of \"block\" has no image 10 for floor 11"),
            std::string::npos)
            << animation << "\n"
            << report;
    }
    // Checks the whole report, so no row on floor 10 may be reported for any reason.
    EXPECT_EQ(report.find("for floor 10"), std::string::npos) << "ten pictures serve floor 10";
}

// An AnimationUse holds a character, an animation, and an optional third value set to true here
// for a use the test calls "touching".
TEST_F(BrokenCopy, AnimationsTheCodeNamesMustExistAndTouchingOnesNeedGeometry) {
    // Both named animations exist in the copy, and the touching one has a rectangle with its flag
    // bit, so the report is empty.
    EXPECT_EQ(Check({{u"info", u"数字"}, {u"weapon", u"独立判定", true}}), "");
    EXPECT_NE(Check({{u"info", u"ない"}})
                  .find("content/chara/info.chara:0: no animation \"ない\" "
                        "(named by the game's code)"),
              std::string::npos);
    // "title" is not among the three characters SetUp's table declares.
    EXPECT_NE(Check({{u"title", u"カーソル"}}).find("the character \"title\" is not in"),
              std::string::npos);
    // The fade has no rectangles: it cannot be used for touching.
    EXPECT_NE(Check({{u"info", u"fade", true}})
                  .find("content/chara/info.chara:8: \"fade\" is used for touching but has no "
                        "rectangle with its flag bit"),
              std::string::npos);
    // A rectangle whose flag bit is clear does not count.
    Write("chara/weapon.chara",
          "anim 独立判定\nframe picture=box size=8x8 body1=-4,-4,8,8 flags=2\n");
    EXPECT_NE(Check({{u"weapon", u"独立判定", true}}).find("weapon.chara:2:"), std::string::npos);
}

// The menu scenes need the "blank" map's row, and each key-chart line a picture per key.
TEST_F(BrokenCopy, TheMenuScenesNeedTheBlankRowAndWholeKeyCharts) {
    // The maps table is cut to a single row that lacks "blank", then written back before the
    // second half of the test.
    const std::string maps = Read("tables/マップ定義");
    Write("tables/マップ定義", "#define\\:map_name\\=field\\,file_path\\=data\\field.mpda");
    EXPECT_NE(Check().find("content/tables/マップ定義:0: no row \"blank\" for the menu scenes"),
              std::string::npos);
    Write("tables/マップ定義", maps);

    std::string characters = Read("tables/スプライトキャラクタ情報定義");
    // Drops trailing newlines so the appended row terminator closes the old last row. If the text
    // were only newlines, npos + 1 wraps to 0 and everything is erased.
    characters.erase(characters.find_last_not_of('\n') + 1);
    Write("tables/スプライトキャラクタ情報定義",
          characters +
              "\\\\\n#define\\:def_name\\=key_conf\\,file_path\\=data\\chara\\key_conf.flci");
    // The sample's key chart must already be whole once its character is declared; this separates
    // the next report from any base fault.
    EXPECT_EQ(Check(), "");
    std::string chara = Read("chara/key_conf.chara");
    const std::string cap = "frame picture=glyph size=16x16 text=Q";
    // Inserts a complete extra frame line before the first "Q" glyph frame, so that chart line
    // gains one image: 11 images for its 10 keys.
    chara.insert(chara.find(cap), cap + " attack1=-8,-8,16,16 flags=10\n");
    Write("chara/key_conf.chara", chara);
    EXPECT_NE(Check().find("content/chara/key_conf.chara:0: the chart line \"キーボード1\" has 11 "
                           "images for 10 keys"),
              std::string::npos)
        << Check();
}

// Both broken sources are reported in one load, so LoadModels keeps going past the first bad file
// and still returns false.
TEST_F(BrokenCopy, SourceErrorsStopTheLoadWithTheirLine) {
    Write("maps/bad.map", "chip 16\nsize 2 1\nlayers 1\nlegend . empty\nlayer 0\n.x\n");
    Write("chara/bad.chara", "anim a\nframe picture=fill size=4\n");
    contentgen::ContentModels models;
    std::vector<std::string> errors;
    EXPECT_FALSE(contentgen::LoadModels("content", models, errors));
    const std::string all = Joined(errors);
    EXPECT_NE(all.find("content/chara/bad.chara:2: size takes WxH"), std::string::npos) << all;
    EXPECT_NE(all.find("content/maps/bad.map:6: 'x' is not in the legend"), std::string::npos)
        << all;

    // Sound sources are not part of the model load, so this fault surfaces only in BuildContent.
    Write("sound/se/bad.effect", "length 0.1\ntone wave=organ\n");
    // Cleared so the search below sees only the build's messages.
    errors.clear();
    EXPECT_FALSE(contentgen::BuildContent({"content", "out", ""}, errors));
    EXPECT_NE(Joined(errors).find("content/sound/se/bad.effect:2: unknown wave: organ"),
              std::string::npos)
        << Joined(errors);
}

// The relief scene's commands skip a statement that lacks a required argument, so the data may
// hold none.
TEST_F(BrokenCopy, ReliefSceneStatementsNeedTheirRequiredArguments) {
    Write("scripts/テスト", "*休む\\\\\n"
                            "#set_face\\:face_name\\=顔_ほっ\\\\\n"
                            "#generate_excrete_object\\:animation_name\\=しずく\\,"
                            "animation_wait\\=3\\,fit_parts\\=Hip\\\\\n"
                            "#exit\\:");
    const std::string report = Check();
    EXPECT_NE(report.find("content/scripts/テスト:2: \"#set_face\" without \"fit_parts\""),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("content/scripts/テスト:3: \"#generate_excrete_object\" without "
                          "\"auto_delete\""),
              std::string::npos)
        << report;
}

// Every class the game registers is met. The prop that only one statement makes is refused
// without it; a box's item and a map exit's scene are met by data, a class the code makes needs
// none, one a script command makes needs that command somewhere, and the classes only a test
// slot reaches need nothing.
TEST_F(BrokenCopy, EveryRegisteredClassIsMet) {
    // First half: the one statement that makes the prop class is cut from the field script, and
    // the class must then be reported as unmet.
    const std::string file = "scripts/フィールド_イベント実行表";
    const std::string original = Read(file);
    std::string script = original;
    const size_t from = script.find("#generate_sprite\\:class_name\\=KristaToiletObject");
    ASSERT_NE(from, std::string::npos);
    // Erases from the statement to just past its newline. If it had none, npos + 1 wraps to 0, the
    // count wraps to a huge value, and erase removes to the end.
    script.erase(from, script.find('\n', from) + 1 - from);
    Write(file, script);
    EXPECT_NE(Check().find("content:0: nothing meets the class \"KristaToiletObject\""),
              std::string::npos)
        << Check();
    Write(file, original);

    // Adds a class the code makes with no command, one a command present in the sample's scripts
    // makes, one only an unwritten command makes, and several classes that data or test slots
    // meet.
    const std::string report = Check({}, [](contentgen::CheckInput& input) {
        input.classes.insert({u"ItemBugGlass", u"EventMapD06", u"ByCode", u"ByCommand",
                              u"ByUnusedCommand", u"Sophie", u"EventMapGround_Leak",
                              u"ItemTestItemPMem1", u"ItemTestItemPMem2"});
        input.classUses.push_back({u"ByCode", u""});
        input.classUses.push_back({u"ByCommand", u"#generate_excrete_scene"});
        input.classUses.push_back({u"ByUnusedCommand", u"#never_written"});
    });
    // An exact match: of all the added classes, only the one whose command appears nowhere may be
    // reported, and only once.
    EXPECT_EQ(report, "content:0: nothing meets the class \"ByUnusedCommand\": no generator row, "
                      "script, item handed out, map exit or code makes it\n");
}

// Works on the item-use script twice from its original text, then restores it and expects a clean
// check.
TEST_F(BrokenCopy, ItemEventsThatLeaveTheSceneAndTheFloorSetAfterTheFirstStatement) {
    const std::string original = Read("scripts/アイテム使用");
    // The transfer's floor in its first statement: still empty when that statement is read.
    std::string script = original;
    const std::string label = "*転送の巻物\\\\\n";
    // Inserted right after the transfer label's row end, so the new statement becomes that label's
    // first statement, before anything sets the floor variable.
    script.insert(script.find(label) + label.size(),
                  "#next_event\\:event_name\\=$next_floor_class_name$\\,start_pos_def\\=start"
                  "\\\\\n");
    Write("scripts/アイテム使用", script);
    EXPECT_NE(Check().find("\"$next_floor_class_name$\" is set only after the first statement of "
                           "\"*転送の巻物\""),
              std::string::npos)
        << Check();
    // The return neither changes the scene nor ends the event.
    script = original;
    // Cuts the return label's scene change, leaving it with neither "#exit" nor "#next_event" on
    // that path.
    const size_t from = script.find("#next_event\\:event_name\\=EventMapGround");
    script.erase(from, script.find('\n', from) + 1 - from);
    Write("scripts/アイテム使用", script);
    EXPECT_NE(Check().find("\"*帰還の巻物\" runs on the player and reaches neither \"#exit\" nor "
                           "\"#next_event\""),
              std::string::npos)
        << Check();
    Write("scripts/アイテム使用", original);
    EXPECT_EQ(Check(), "");
}

} // namespace

// Rewrites either the ending script or its message list per case; both are restored after every
// case whichever was changed.
TEST_F(BrokenCopy, TheSaveQuestionNeedsReturnsAndEndingCaptionsNeitherSlashNorEq) {
    const std::string script = "scripts/エンディング_イベント実行表";
    const std::string messages = "scripts/エンディング_イベント_メッセージ一覧";
    const std::string original = Read(script);
    const std::string originalMessages = Read(messages);
    // The file is held by pointer to one of the two names above, so the report prefix and the
    // write target always agree.
    struct Case {
        const std::string* file;
        std::string text;
        const char* report;
    };
    const auto caption = [](const std::string& params) {
        return "*キャスト紹介\\\\\n#generate_sprite\\:class_name\\=EndingMessage\\,params\\=" +
               params + "\\\\\n#next_event\\:event_name\\=EventEndingSaveCheck";
    };
    const Case cases[] = {
        {&messages,
         "*セーブチェック\\\\\n#msg\\:value\\=する？\\,type\\=yes/no\\,select_yes\\=*する\\,"
         "select_no\\=*しない\\\\\n*する\\\\\n#exit\\:return\\=セーブする\\\\\n*しない\\\\\n#"
         "exit\\:",
         ":6: an \"#exit\" without \"return\": the save question waits for ever"},
        {&script, caption("message eq 朝/昼/trace_sprite eq ZivozEnding"),
         ":2: an EndingMessage caption or parameter holds \"/\" or \"eq\": \"昼\""},
        {&script, caption("message eq equal"),
         ":2: an EndingMessage caption or parameter holds \"/\" or \"eq\": \"message eq equal\""},
    };
    for (const Case& c : cases) {
        Write(*c.file, c.text);
        // The prefix is the path without "content/", and find still matches it inside the reported
        // "content/..." path.
        EXPECT_NE(Check().find(*c.file + std::string(c.report)), std::string::npos)
            << c.text << "\n"
            << Check();
        Write(script, original);
        Write(messages, originalMessages);
    }
    // The sample's caption, with its line feed and ideographic space, passes.
    EXPECT_EQ(Check(), "");
}

// The places a hit could throw the party out from, and the places the camera would show it under
// the status display, put back where they were.
TEST_F(BrokenCopy, ArrivalsStayOutOfAKnockBacksReachAndTheCameraAboveTheDisplay) {
    // Each case applies text replacements to one sample file. A report is expected for an arrival
    // within a knock-back's reach of an exit, or for a cell the camera would leave under the
    // status display.
    struct Case {
        const char* file;
        // Map lines read "fill layer char column row width height", as in the MapReach test below.
        // For example, "fill 4 U 3 29 1 1" becoming "fill 4 U 3 33 1 1" moves that one-cell mark
        // from row 29 to row 33 in column 3.
        std::vector<std::pair<const char*, const char*>> edits; // what was, what becomes
        const char* report;
    };
    const Case cases[] = {
        // The stairs up on the floor beside the start, without their landing.
        {"maps/arena.map",
         {{"fill 3 # 3 30 1 4", ""}, {"fill 4 U 3 29 1 1", "fill 4 U 3 33 1 1"}},
         "content/tables/マップ遷移情報:6: the arrival \"start\" in \"EventMapD01Boss\" lies "
         "within a knock-back's reach of its exit \"stairs_up\""},
        {"maps/d06.map",
         {{"fill 2 # 1 11 1 4", ""}, {"fill 4 U 1 10 1 1", "fill 4 U 1 14 1 1"}},
         "the arrival \"start\" in \"EventMapD06\" lies within a knock-back's reach of its exit "
         "\"stairs_up\""},
        // The ways back up beside the stairs down.
        {"maps/arena.map",
         {{"fill 4 V 39 33 1 1", "fill 4 V 45 33 1 1"}},
         "content/tables/マップ遷移情報:8: the arrival \"arrive_up\" in \"EventMapD01Boss\" lies "
         "within a knock-back's reach of its exit \"stairs_down\""},
        {"maps/field.map",
         {{"z.be.....Z", "..be..z..Z"}},
         "content/tables/マップ遷移情報:6: the arrival \"gate_front\" in \"EventMapGround\" lies "
         "within a knock-back's reach of its exit \"dungeon_gate\""},
        // The camera stopping short of the pit.
        {"tables/マップ定義",
         {{"dungeon_a.mpda\\,movable_area\\=16/16/2544/624",
           "dungeon_a.mpda\\,movable_area\\=16/16/2544/592"}},
         "content/tables/マップ定義:11: the map \"d01\" lets a member stand at cell (57, 36), "
         "under "
         "the status display once the camera stops at its lowest"},
    };
    // The edits apply in order to the same text, and each replaces only the first occurrence of
    // its old text.
    for (const Case& c : cases) {
        const std::string before = Read(c.file);
        std::string text = before;
        for (const auto& [was, becomes] : c.edits) {
            const size_t at = text.find(was);
            // Stops the test if the sample no longer holds the old text; otherwise the edit would
            // do nothing and the case would prove nothing.
            ASSERT_NE(at, std::string::npos) << was;
            text.replace(at, std::string(was).size(), becomes);
        }
        Write(c.file, text);
        const std::string report = Check();
        EXPECT_NE(report.find(c.report), std::string::npos)
            << c.file << ": expected " << c.report << "\ngot:\n"
            << report;
        // Restored before the next case, because a leftover edit would surface in later reports
        // and in the final clean check.
        Write(c.file, before);
    }
    EXPECT_EQ(Check(), "");
}

// A knock-back's flight over small maps: a floor on row 5, the arrival at (1, 4) and the exit
// cell elsewhere.
TEST(MapReach, AKnockBackReachesAsFarAsItFliesAndNoHigher) {
    // Each case names the exit cell, an optional solid column to add, and whether a knock-back
    // from the arrival at (1, 4) reaches the exit.
    struct Case {
        const char* what;
        const char* step; // extra solid cells: column, top row, height
        contentgen::Cell exit;
        bool reached;
    };
    // On flat ground a knock-back reaches six cells on but not eight. Worked example for the fifth
    // case: "3 1 4" fills column 3 from row 1 down to row 4, so the exit at (3, 0) sits four cells
    // above her feet and is out of reach. A two-cell step with its top at (3, 2) is reached.
    const Case cases[] = {
        {"beside her", "", {2, 4}, true},
        {"six cells on", "", {7, 4}, true},
        {"eight cells on", "", {9, 4}, false},
        {"up a two-cell step", "3 3 2", {3, 2}, true},
        {"on a four-cell landing", "3 1 4", {3, 0}, false},
        {"behind her, on the wall side", "", {0, 4}, true},
    };
    for (const Case& c : cases) {
        // Every cell starts empty, then row 5 is filled solid across all twelve columns as the
        // floor.
        std::string source = "chip 16\nsize 12 6\nlayers 1\nlegend . empty\n"
                             "legend # solid code=1\nfill 0 . 0 0 12 6\nfill 0 # 0 5 12 1\n";
        // An empty step string means flat ground; its first character is then the terminator.
        if (*c.step) {
            int column = 0, top = 0, height = 0;
            // Reads column, top row and height; the added fill is one cell wide.
            std::sscanf(c.step, "%d %d %d", &column, &top, &height);
            source += "fill 0 # " + std::to_string(column) + " " + std::to_string(top) + " 1 " +
                      std::to_string(height) + "\n";
        }
        contentgen::MapModel map;
        std::string error;
        ASSERT_TRUE(contentgen::ParseMap(source, "m", map, error)) << error;
        // Called with the map, the arrival cell and the exit cell.
        EXPECT_EQ(contentgen::KnockBackReaches(map, {1, 4}, c.exit), c.reached) << c.what;
    }
}

// A member standing on the map's lowest walkway: the movable area decides how far down the
// camera goes.
TEST(MapReach, TheCameraMustSinkFarEnoughForTheLowestWalkway) {
    // A 60 by 40 map of 16-pixel cells with rows 37 to 39 solid, so the lowest place a member can
    // stand has feet on row 36.
    contentgen::MapModel map;
    std::string error;
    ASSERT_TRUE(contentgen::ParseMap("chip 16\nsize 60 40\nlayers 1\nlegend . empty\n"
                                     "legend # solid code=1\nfill 0 . 0 0 60 40\n"
                                     "fill 0 # 0 37 60 3\n",
                                     "m", map, error))
        << error;
    // Feet on row 36 (y 591): the display's top lies 24 pixels above the area's bottom.
    EXPECT_EQ(contentgen::StandingUnderStatusDisplay(map, {16, 16, 944, 592}),
              std::optional<contentgen::Cell>({1, 36}));
    // Worked example: with the area's bottom at 615 the display's top is 615 - 24 = 591, which the
    // feet at y 591 reach, so the cell is still reported.
    EXPECT_EQ(contentgen::StandingUnderStatusDisplay(map, {16, 16, 944, 615}),
              std::optional<contentgen::Cell>({1, 36}));
    // At 616 the display's top is 592, below the feet, so no cell is reported. Thus 615 is the
    // largest bottom that still gets a report, and the d01 case above expects one at 592.
    EXPECT_EQ(contentgen::StandingUnderStatusDisplay(map, {16, 16, 944, 616}), std::nullopt);
}
