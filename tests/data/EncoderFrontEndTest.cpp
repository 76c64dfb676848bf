/*
 * Tests the front ends that encode and decode through the EnDe.so shared library. By default the
 * library is found beside the executable, or in a folder chosen with SetFolder. A failure of the
 * library, a key or the data logs an error and ends the process, which the DataTest hook turns
 * into ProcessEnded. A missing or unreadable input file is only logged. TearDown resets the folder
 * to "" so the next test uses the default library again.
 */
#include "DataTestSupport.h"
#include "GameKeys.h"
#include "base/StringUtility.h"
#include "data/EncoderLibrary.h"
#include "data/USDecode.h"
#include "data/USEncode.h"
#include "writers/Encoding.h"

#include <filesystem>
#include <fstream>

namespace {

using Hangar = DataHangar<unsigned char>;

const std::u16string kKey = u"front end key";

// Output buffers are filled before each call, so a test can tell whether the call replaced,
// emptied or left them alone.
Hangar Filled(std::initializer_list<unsigned char> bytes) {
    Hangar h(bytes.size());
    std::copy(bytes.begin(), bytes.end(), h.Data());
    return h;
}

std::vector<unsigned char> Of(const Hangar& h) {
    return {h.Data(), h.Data() + h.Size()};
}

class EncoderFrontEnd : public DataTest {
protected:
    void TearDown() override {
        EncoderLibrary::SetFolder("");
        DataTest::TearDown();
    }
};

// /proc/self/exe names the running executable on Linux, and the library must sit in the same
// folder.
TEST_F(EncoderFrontEnd, LibraryIsTheFileBesideTheExecutable) {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(EncoderLibrary::Path(), (exe.parent_path() / "EnDe.so").string());
    EXPECT_TRUE(std::filesystem::exists(EncoderLibrary::Path()));
}

// Both buffers start with bytes that the calls must replace, not append to, and a successful round
// trip writes no log file at all.
TEST_F(EncoderFrontEnd, EncodeThenDecodeGivesTheBytesBack) {
    const std::vector<unsigned char> plain = {1, 2, 3, 0, 255, 7};
    Hangar coded = Filled({9, 9});
    USEncode::EncodeData(plain.data(), plain.size(), coded, kKey);
    ASSERT_GT(coded.Size(), plain.size());
    Hangar back = Filled({8});
    USDecode::decode(coded.Data(), coded.Size(), back, kKey);
    EXPECT_EQ(Of(back), plain);
    EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));
}

// The wrong key differs from kKey by its last character only.
TEST_F(EncoderFrontEnd, WrongKeyOrFlippedByteEndsTheProcess) {
    const std::vector<unsigned char> plain(100, 0x41);
    Hangar coded;
    USEncode::EncodeData(plain.data(), plain.size(), coded, kKey);
    Hangar out = Filled({1, 2});
    EXPECT_THROW(USDecode::decode(coded.Data(), coded.Size(), out, u"front end kex"), ProcessEnded);
    // A failed decode empties the output before the process ends.
    EXPECT_TRUE(out.Empty());
    // Flipping one bit in the middle byte fails with the same message as the wrong key, so the log
    // holds two identical lines.
    coded[coded.Size() / 2] ^= 0x10;
    EXPECT_THROW(USDecode::decode(coded.Data(), coded.Size(), out, kKey), ProcessEnded);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"error: USDecode::decode  データ不正",
                                                    "error: USDecode::decode  データ不正"}));
}

// The file is written by the tools' encoder and read by its game path with a backslash, so both
// sides must agree on the format.
TEST_F(EncoderFrontEnd, DecodesAWholeFileByItsGameName) {
    std::filesystem::create_directory("data");
    const writers::Bytes plain = {10, 20, 30};
    writers::WriteFile("data/x.dat", writers::Encode(plain, kKey));
    Hangar out;
    USDecode::DecodeData(u"data\\x.dat", out, kKey);
    EXPECT_EQ(Of(out), plain);
}

// A file that cannot be opened is only logged: the output keeps its old bytes and the process goes
// on.
TEST_F(EncoderFrontEnd, MissingFileIsLoggedOnceAndLeavesTheOutput) {
    Hangar out = Filled({4, 5, 6});
    USDecode::DecodeData(u"data\\none.dat", out, kKey);
    EXPECT_EQ(Of(out), (std::vector<unsigned char>{4, 5, 6}));
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{
                  "error: USDecode::DecodeData  filename='data\\none.dat'の読み込みエラー"}));
}

TEST_F(EncoderFrontEnd, EmptyFileIsStillHandedToTheLibrary) {
    std::ofstream("empty.dat").close();
    Hangar out = Filled({1});
    // The library refuses 0 bytes as not decodable, which shows it was asked; the message names
    // the file, which is all a player sees of it on the terminal.
    EXPECT_THROW(USDecode::DecodeData(u"empty.dat", out, kKey), ProcessEnded);
    // The failing decode empties the output here as it does for corrupt data.
    EXPECT_TRUE(out.Empty());
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: USDecode::decode  データ不正 filename='empty.dat'"}));
}

// A folder where a data file should be: its "size" is never believed, nothing is allocated, and
// it is logged by name like a file that cannot be opened.
TEST_F(EncoderFrontEnd, AFolderInPlaceOfAFileIsLoggedByNameAndLeavesTheOutput) {
    // A folder named like the data file is created, so opening it as a file must fail.
    std::filesystem::create_directories("data/common.dat");
    Hangar out = Filled({4, 5, 6});
    USDecode::DecodeData(u"data\\common.dat", out, kKey);
    EXPECT_EQ(Of(out), (std::vector<unsigned char>{4, 5, 6}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "error: USDecode::DecodeData  filename='data\\common.dat'の読み込み"
                              "エラー: a folder, not a file"}));
}

// Also when tests keep the library mapped between calls: a file removed or replaced since the
// last call is what the next call finds.
TEST_F(EncoderFrontEnd, EachCallLoadsTheLibraryAnew) {
    // The destructor puts KeepLoaded back to false when the test leaves its scope, even after
    // failed expectations.
    struct KeepOff {
        ~KeepOff() { EncoderLibrary::KeepLoaded(false); }
    } keepOff;
    const std::string library = EncoderLibrary::Path();
    const std::string noEncode = std::string(ENDE_VARIANTS_DIR) + "/no-encode/EnDe.so";
    const unsigned char byte = 1;
    // Each pass copies the library into its own folder and makes two good encodes. It then swaps
    // in a library without encodeData and finally removes the file. Both later failures must show
    // up in the kept-loaded mode too.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept loaded" : "loaded for each call");
        EncoderLibrary::KeepLoaded(keep);
        // The log is removed so that LogLines shows only the messages from this pass.
        std::filesystem::remove("gamelog.txt");
        const auto folder = dir_.Path() / (keep ? "kept" : "lib");
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(library, folder / "EnDe.so");
        EncoderLibrary::SetFolder(folder.string());
        Hangar out;
        USEncode::EncodeData(&byte, 1, out, kKey);
        EXPECT_FALSE(out.Empty());
        USEncode::EncodeData(&byte, 1, out, kKey);
        EXPECT_FALSE(out.Empty());
        std::filesystem::remove(folder / "EnDe.so");
        std::filesystem::copy_file(noEncode, folder / "EnDe.so");
        EXPECT_THROW(USEncode::EncodeData(&byte, 1, out, kKey), ProcessEnded);
        std::filesystem::remove(folder / "EnDe.so");
        EXPECT_THROW(USEncode::EncodeData(&byte, 1, out, kKey), ProcessEnded);
        EXPECT_EQ(LogLines(), (std::vector<std::string>{
                                  "error: USEncode::EncodeData  \"encodeData\"関数の呼び出しに失敗",
                                  "error: USEncode::EncodeData  \"EnDe.dll\"の呼び出しに失敗"}));
    }
}

struct BrokenLibraryCase {
    std::string variant; // folder under the test libraries; "missing" has no library at all
    bool encode;
    std::string message; // empty: the call succeeds with an empty result
};

// Each case loads one library from the variants folder and runs a single encode or decode. The
// output starts as {7, 7} and must be empty in the end, whether the call fails or returns an empty
// result.
TEST_F(EncoderFrontEnd, BrokenLibrariesEndTheProcessWithTheirMessage) {
    const BrokenLibraryCase cases[] = {
        {"missing", true, "USEncode::EncodeData  \"EnDe.dll\"の呼び出しに失敗"},
        {"missing", false, "USDecode::decode  \"EnDe.dll\"の呼び出しに失敗"},
        {"no-encode", true, "USEncode::EncodeData  \"encodeData\"関数の呼び出しに失敗"},
        {"no-decode", false, "USDecode::DecodeData  \"decodeData\"関数の呼び出しに失敗"},
        {"no-size", true, "USEncode::EncodeData  \"getGeneratedDataSize\"関数の呼び出しに失敗"},
        {"no-size", false, "USDecode::DecodeData  \"getGeneratedDataSize\"関数の呼び出しに失敗"},
        {"no-data", true, "USEncode::EncodeData  \"getGeneratedData\"関数の呼び出しに失敗"},
        {"no-data", false, "USDecode::DecodeData  \"getGeneratedData\"関数の呼び出しに失敗"},
        // An empty result: encoding still asks for the data, decoding does not.
        {"empty", true, "USEncode::EncodeData  \"getGeneratedData\"関数の呼び出しに失敗"},
        {"empty", false, ""},
    };
    const std::vector<unsigned char> input = {1, 2, 3};
    for (const BrokenLibraryCase& c : cases) {
        SCOPED_TRACE(c.variant + (c.encode ? " encode" : " decode"));
        // The log is removed so that each case sees only its own message, or no log file at all
        // when the call succeeds.
        std::filesystem::remove("gamelog.txt");
        EncoderLibrary::SetFolder(std::string(ENDE_VARIANTS_DIR) + "/" + c.variant);
        Hangar out = Filled({7, 7});
        auto call = [&] {
            if (c.encode) {
                USEncode::EncodeData(input.data(), input.size(), out, kKey);
            } else {
                USDecode::decode(input.data(), input.size(), out, kKey);
            }
        };
        if (c.message.empty()) {
            call();
            EXPECT_FALSE(std::filesystem::exists("gamelog.txt"));
        } else {
            EXPECT_THROW(call(), ProcessEnded);
            EXPECT_EQ(LogLines(), std::vector<std::string>{"error: " + c.message});
        }
        EXPECT_TRUE(out.Empty());
    }
    // The working stand-in copies the bytes, and the mutex was released by every failure.
    EncoderLibrary::SetFolder(std::string(ENDE_VARIANTS_DIR) + "/copy");
    Hangar out;
    USDecode::decode(input.data(), input.size(), out, kKey);
    EXPECT_EQ(Of(out), input);
}

} // namespace
