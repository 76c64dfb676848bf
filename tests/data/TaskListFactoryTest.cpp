/*
 * Tests TaskListFactory, which cuts entry bodies into statements at a two-backslash separator and
 * turns statements of the form "#command\:name\=value\,..." into a command name and a ParamMap.
 * The text tests call the static CutStatements and ConvertStatement directly. The Store fixture
 * writes a container with the tools' writer, then runs Clear, Load with the data key and Convert,
 * in that order, before it queries statement counts, labels, commands and table rows. Damaged and
 * missing containers must log an error line and end the run by throwing ProcessEnded.
 */
#include "data/TaskListFactory.h"
#include "DataTestSupport.h"
#include "GameKeys.h"
#include "Reproducers.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "framework/EventController.h"
#include "framework/Globals.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "writers/ContainerWriter.h"
#include "writers/Encoding.h"

#include <filesystem>

namespace {

using Texts = std::vector<std::u16string>;
using Args = std::map<std::u16string, std::u16string>;

// Converts to UTF-8 so a failing case can print its UTF-16 input in the gtest message.
std::string U8(const std::u16string& s) {
    return ToUtf8(s);
}

struct CutCase {
    std::u16string body;
    Texts statements;
};

// In the source each "\\\\" is two backslash characters, which is the statement separator. A body
// with n separators gives n+1 statements, so an empty body still gives one empty statement.
TEST(TaskListFactoryText, CutsBodiesIntoStatements) {
    const CutCase cases[] = {
        {u"", {u""}},
        {u"one", {u"one"}},
        {u"a\\\\b", {u"a", u"b"}},
        {u"a\\\\", {u"a", u""}},
        // The search resumes behind each separator: the third backslash starts the next one.
        {u"a\\\\\\b", {u"a", u"\\b"}},
        {u"a\\\\\\\\b", {u"a", u"", u"b"}},
        // Empty and "//" lines go; one CR LF joins what is left.
        {u"first\r\n\r\nthird", {u"first\r\nthird"}},
        {u"first\r\n// note\r\nthird", {u"first\r\nthird"}},
        {u"first\r\n  // kept\r\nthird", {u"first\r\n  // kept\r\nthird"}},
        // A lone LF or CR stays inside its line, and the trim takes blanks at both ends.
        {u"  a\nb\rc \t\v", {u"a\nb\rc"}},
        {u"// only a comment", {u""}},
        {u"\r\n  label  \r\n\\\\#x\\:", {u"label", u"#x\\:"}},
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(TaskListFactory::CutStatements(c.body), c.statements) << U8(c.body);
    }
}

struct ConvertCase {
    std::u16string statement;
    bool converted;
    std::u16string command;
    Args arguments;
};

// The text after "\:" holds the arguments, split at "\,", and each argument is split at "\=" into
// a name and a value. A statement converts only if it starts with "#" and holds "\:".
TEST(TaskListFactoryText, ConvertsCommandStatements) {
    const ConvertCase cases[] = {
        {u"#set_var\\:name\\=a\\,value\\=1",
         true,
         u"#set_var",
         {{u"name", u"a"}, {u"value", u"1"}}},
        // A third piece is ignored.
        {u"#x\\:a\\=1\\:b\\=2", true, u"#x", {{u"a", u"1"}}},
        {u"#x", false, u"", {}},
        {u"#x\\:", true, u"#x", {}},
        {u"x\\:a\\=1", false, u"", {}},
        {u"", false, u"", {}},
        // Names and values are trimmed, the command name is not.
        {u"#define \\: a \\= 1 ", true, u"#define ", {{u"a", u"1"}}},
        // Arguments with no "\=" or with two, and empty ones, are dropped.
        {u"#x\\:a\\=1\\=2\\,b\\,\\,c\\=3", true, u"#x", {{u"c", u"3"}}},
        // The first of two arguments with one name wins.
        {u"#x\\:a\\=1\\,a\\=2", true, u"#x", {{u"a", u"1"}}},
        // Other escapes stay as text, and the value keeps its inner CR LF.
        {u"#msg\\:text\\=a\\nb\r\nc", true, u"#msg", {{u"text", u"a\\nb\r\nc"}}},
    };
    for (const ConvertCase& c : cases) {
        // Stale outputs are planted before each call so the test can show that ConvertStatement
        // resets command and arguments, including on a false return.
        std::u16string command = u"stale";
        ParamMap arguments{{u"stale", ThreeTypesHolder(u"1")}};
        EXPECT_EQ(TaskListFactory::ConvertStatement(c.statement, TaskListSeparators(), command,
                                                    arguments),
                  c.converted)
            << U8(c.statement);
        EXPECT_EQ(command, c.command) << U8(c.statement);
        Args texts;
        for (const auto& [name, value] : arguments) {
            texts[name] = value.GetString();
        }
        EXPECT_EQ(texts, c.arguments) << U8(c.statement);
    }
}

// A value parsed from text can be read as an int or a double as well as a string.
TEST(TaskListFactoryText, ValuesKeepTheirThreeForms) {
    std::u16string command;
    ParamMap arguments;
    TaskListFactory::ConvertStatement(u"#x\\:value\\=1", TaskListSeparators(), command, arguments);
    EXPECT_EQ(arguments.at(u"value").GetInt(), 1);
    EXPECT_EQ(arguments.at(u"value").GetDouble(), 1.0);
}

// A container on disk, written with the tools' writer, and a store loaded from it.
class Store : public DataTest {
protected:
    // The parent directory is created first because WriteContainer is given a relative path such
    // as "data/common.dat".
    void Write(const std::vector<writers::TextEntry>& entries,
               const std::string& path = "data/common.dat") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(writers::WriteContainer(path, entries));
    }
    // Clear comes before Load so one store can be loaded again within a test. The name uses a
    // backslash, the form Load and its log lines use, while Write takes a filesystem path.
    void Load(TaskListFactory& store, unsigned workers = 2,
              const std::u16string& name = u"data\\common.dat") {
        store.Clear();
        store.Load(name, HexToString(kDataKeyHex));
        store.Convert(workers);
    }
    // CommonStore is a global that outlives each test, so it is emptied here to keep one test's
    // entries out of the next.
    void TearDown() override {
        CommonStore.Clear();
        DataTest::TearDown();
    }
};

// The first body's leading "//" line is dropped when it is cut, so its first statement starts at
// "#define". Its six rows cover a duplicate id (Knife at prices 10 and 40), an empty value (kind),
// a row with no id, and a name with a blank before "\:".
const std::vector<writers::TextEntry> kTables = {
    {u"アイテム一覧", u"// items\r\n#define\\:id\\=Knife\\,price\\=10\\\\"
                      u"#define\\:id\\=Bomb\\,price\\=20\\,kind\\=\\\\"
                      u"#item\\:id\\=Knife\\\\"
                      u"#define \\:id\\=Spaced\\\\"
                      u"#define\\:price\\=30\\\\"
                      u"#define\\:id\\=Knife\\,price\\=40"},
    {u"script", u"start\\\\#wait\\:frame\\=3\\\\plain text\\\\  end  \\\\"},
};

TEST_F(Store, LoadsEntriesAndAnswersQueries) {
    Write(kTables);
    Load(CommonStore);
    // The script body cuts into "start", "#wait\:frame\=3", "plain text", "end" (trimmed from "
    // end  ") and an empty statement after the trailing separator, so 5 statements.
    EXPECT_EQ(CommonStore.GetStatementCount(u"script"), 5);
    EXPECT_EQ(CommonStore.GetStatementCount(u"nothing"), 0);
    EXPECT_EQ(CommonStore.FindLabel(u"script", u"start"), 0);
    EXPECT_EQ(CommonStore.FindLabel(u"script", u"end"), 3);
    EXPECT_EQ(CommonStore.FindLabel(u"script", u"end "), -1);
    EXPECT_EQ(CommonStore.FindLabel(u"nothing", u"start"), -1);

    std::u16string command;
    ParamMap arguments;
    ASSERT_TRUE(CommonStore.GetCommand(u"script", 1, command, arguments));
    EXPECT_EQ(command, u"#wait");
    EXPECT_EQ(arguments.at(u"frame").GetInt(), 3);
    // Index 0 is a label, 2 is plain text, 4 is empty, and -1 and 5 lie outside the 5 statements.
    // Each failed call must also clear the outputs filled by the call at index 1.
    for (int index : {-1, 0, 2, 4, 5}) {
        EXPECT_FALSE(CommonStore.GetCommand(u"script", index, command, arguments)) << index;
        EXPECT_TRUE(command.empty());
        EXPECT_TRUE(arguments.empty());
    }
    // No error was logged, so the log file was never created.
    EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));
}

struct SelectCase {
    std::u16string command;
    Args filter;
    bool firstOnly;
    std::vector<std::u16string> prices; // of the rows found, in order
};

TEST_F(Store, SelectTableRowsFiltersByExactText) {
    Write(kTables);
    Load(CommonStore);
    const SelectCase cases[] = {
        {u"#define", {}, false, {u"10", u"20", u"30", u"40"}},
        {u"#define", {}, true, {u"10"}},
        {u"#define", {{u"id", u"Knife"}}, false, {u"10", u"40"}},
        {u"#define", {{u"id", u"Knife"}, {u"price", u"40"}}, false, {u"40"}},
        // An empty filter text still needs the argument.
        {u"#define", {{u"kind", u""}}, false, {u"20"}},
        {u"#define", {{u"id", u"knife"}}, false, {}},
        // The blank before "\:" belongs to the command name.
        {u"#define ", {}, false, {u""}},
        {u"#item", {}, false, {u""}},
    };
    for (const SelectCase& c : cases) {
        // The placeholder row at index 0 shows that found rows are appended behind it, so prices
        // are read from index 1 on.
        std::vector<ParamMap> rows(1); // rows are appended to what is there
        const bool found = SelectTableRows(u"アイテム一覧", c.command, c.filter, rows, c.firstOnly);
        // The result is true for every case here, including "knife", whose filter matches nothing:
        // the table holds the command, and an empty row list is still a find.
        EXPECT_EQ(found, true);
        std::vector<std::u16string> prices;
        for (size_t i = 1; i < rows.size(); ++i) {
            const ThreeTypesHolder* price = FindParam(rows[i], u"price");
            prices.push_back(price ? price->GetString() : u"");
        }
        EXPECT_EQ(prices, c.prices) << U8(c.command) << " " << c.filter.size();
    }
    std::vector<ParamMap> rows;
    // False when the table has no statement with that command, or when no table has that name.
    EXPECT_FALSE(SelectTableRows(u"アイテム一覧", u"#coin", {}, rows, false));
    EXPECT_FALSE(SelectTableRows(u"nothing", u"#define", {}, rows, false));
    // BattleStore is never asked.
    EXPECT_FALSE(SelectTableRows(u"script", u"#none", {}, rows, false));
}

TEST_F(Store, FirstOfTwoEntriesWithOneNameIsKept) {
    // Two entries are both named "t". Only the first entry's row survives, so rows holds a single
    // "first".
    Write({{u"t", u"#define\\:n\\=first"}, {u"u", u"x"}, {u"t", u"#define\\:n\\=second"}});
    Load(CommonStore);
    std::vector<ParamMap> rows;
    ASSERT_TRUE(SelectTableRows(u"t", u"#define", {}, rows, false));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(u"n").GetString(), u"first");
}

TEST_F(Store, WorkersShareTheEntriesByOrdinal) {
    std::vector<writers::TextEntry> entries;
    // Seven entries named "a" to "g", each with two command statements, so record.index 0 picks
    // out one record per entry.
    for (char16_t c = u'a'; c < u'a' + 7; ++c) {
        entries.push_back({std::u16string(1, c), u"#x\\:\\\\#y\\:"});
    }
    Write(entries);
    TaskListFactory store;
    Load(store, 3);
    std::u16string order;
    for (const auto& record : store.ConvertedList()) {
        if (record.index == 0) {
            order += record.entryName;
        }
    }
    // With 3 workers, worker 0 takes ordinals 0, 3 and 6 (a, d, g), worker 1 takes 1 and 4 (b, e),
    // and worker 2 takes 2 and 5 (c, f). ConvertedList lists the workers' output one after another
    // in that order.
    EXPECT_EQ(order, u"adgbecf");
}

TEST_F(Store, OneWorkerAndManyGiveTheSameStore) {
    std::vector<writers::TextEntry> entries;
    for (int e = 0; e < 40; ++e) {
        std::u16string body;
        for (int s = 0; s < 30; ++s) {
            // Each pass adds a "#row" command and a label, and the body ends with a separator, so
            // every entry has 61 statements, of which only the 30 "#row" ones are converted.
            body += FormatWide(u"#row\\:n\\=%d\\,s\\=%d\\\\label%d\\\\", e, s, s);
        }
        entries.push_back({FormatWide(u"entry%02d", e), body});
    }
    Write(entries);
    TaskListFactory one, many;
    Load(one, 1);
    Load(many, 16);
    EXPECT_EQ(one.Statements(), many.Statements());
    // 40 entries times 30 command statements gives 1200 converted records; labels and empty
    // statements add none.
    ASSERT_EQ(one.ConvertedList().size(), 40u * 30u);
    ASSERT_EQ(many.ConvertedList().size(), one.ConvertedList().size());
    for (const auto& [name, statements] : one.Statements()) {
        for (int i = 0; i < static_cast<int>(statements.size()); ++i) {
            std::u16string c1, c2;
            ParamMap a1, a2;
            EXPECT_EQ(one.GetCommand(name, i, c1, a1), many.GetCommand(name, i, c2, a2));
            EXPECT_EQ(c1, c2);
            ASSERT_EQ(a1.size(), a2.size());
            for (const auto& [key, value] : a1) {
                EXPECT_EQ(value.GetString(), a2.at(key).GetString());
            }
        }
    }
    TaskListFactory none;
    Load(none, 0); // a count of 0 works as 1
    EXPECT_EQ(none.ConvertedList().size(), one.ConvertedList().size());
}

// Damaged plain containers, encoded as the game stores them.
struct DamagedCase {
    std::string what;
    size_t size;                                     // the plain image is cut to this many bytes
    std::vector<std::pair<size_t, int32_t>> patches; // 32-bit fields overwritten
};

TEST_F(Store, ContainersReachingOutsideTheirBytesAreRefused) {
    const writers::Bytes good = writers::BuildContainer({{u"ab", u"body"}, {u"c", u"d"}});
    // The count field sits at 998, just before the record table. The header ends at 1002, and each
    // 12-byte record holds an offset at +0, a name length at +4 and a body length at +8, so record
    // 1 starts at 1014.
    const size_t record0 = 1002, record1 = 1014;
    const DamagedCase cases[] = {
        {"shorter than the header", 1001, {}},
        {"table past the end", 1020, {}},
        {"count past the end", good.size(), {{998, 1000000}}},
        {"huge count", good.size(), {{998, 0x7FFFFFFF}}},
        {"offset negative", good.size(), {{record0, -4}}},
        {"offset past the end", good.size(), {{record1, static_cast<int32_t>(good.size())}}},
        {"name too long", good.size(), {{record1 + 4, 100}}},
        {"body too long", good.size(), {{record0 + 8, 0x7FFFFFFF}}},
        {"text cut", good.size() - 1, {}},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        writers::ByteWriter image;
        image.Raw(writers::Bytes(good.begin(), good.begin() + c.size));
        for (const auto& [offset, value] : c.patches) {
            image.PatchI32(offset, value);
        }
        std::filesystem::create_directories("data");
        writers::WriteFile("data/common.dat",
                           writers::Encode(image.Data(), HexToString(kDataKeyHex)));
        // The log is removed before each case because each case expects exactly one logged line.
        std::filesystem::remove("gamelog.txt");
        TaskListFactory store;
        EXPECT_THROW(Load(store), ProcessEnded);
        EXPECT_EQ(LogLines(), std::vector<std::string>{"error: TaskListFactory::Load  データ不正 "
                                                       "filename='data\\common.dat'"});
    }
}

// Every entry reads the same long text: a small file would hold two thousand copies of it.
TEST_F(Store, TextsLongerTogetherThanTheBytesAreRefused) {
    std::filesystem::create_directories("data");
    writers::WriteFile("data/common.dat", writers::Encode(reproducers::ContainerOverlappingTexts(),
                                                          HexToString(kDataKeyHex)));
    TaskListFactory store;
    EXPECT_THROW(Load(store), ProcessEnded);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"error: TaskListFactory::Load  データ不正 "
                                                   "filename='data\\common.dat'"});
    // A refused container leaves the store without any entries.
    EXPECT_TRUE(store.Statements().empty());
}

TEST_F(Store, CountBelowOneAndNegativeLengthsAreEmpty) {
    writers::Bytes image = writers::BuildContainer({{u"name", u"body"}});
    writers::ByteWriter patched;
    patched.Raw(image);
    // A negative body length reads as an empty body, and an empty body cuts into a single empty
    // statement.
    patched.PatchI32(1002 + 8, -5); // body length: counts as 0
    std::filesystem::create_directories("data");
    writers::WriteFile("data/common.dat",
                       writers::Encode(patched.Data(), HexToString(kDataKeyHex)));
    TaskListFactory store;
    Load(store);
    EXPECT_EQ(store.Statements().at(u"name"), Texts{u""});

    // A count of -1 is below one, so the container loads with no entries instead of being refused.
    patched.PatchI32(998, -1);
    writers::WriteFile("data/common.dat",
                       writers::Encode(patched.Data(), HexToString(kDataKeyHex)));
    Load(store);
    EXPECT_TRUE(store.Statements().empty());
}

TEST_F(Store, LoadsWithTheRunningControllersDataKey) {
    Write({{u"t", u"#define\\:n\\=1"}});
    // Load below is given no key, so it must take the data key from the EventControllerEx built on
    // the headless kit.
    kit::headless::Use(0);
    EventControllerEx controller;
    CommonStore.Load(u"data\\common.dat");
    CommonStore.Convert();
    std::vector<ParamMap> rows;
    EXPECT_TRUE(SelectTableRows(u"t", u"#define", {}, rows, false));
}

TEST_F(Store, MissingContainerIsLoggedAndFatal) {
    TaskListFactory store;
    EXPECT_THROW(Load(store), ProcessEnded);
    // The decoder logs its read error first; then Load logs its own invalid-data line and ends the
    // run.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "error: USDecode::DecodeData  filename='data\\common.dat'の読み込みエラー",
                  "error: TaskListFactory::Load  データ不正 filename='data\\common.dat'"}));
}

} // namespace
