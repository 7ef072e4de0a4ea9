/*
 * Exercises file lookup, reading, atomic writing, folder handling, the choice of the default
 * writable path and property list parsing. FileUtils is a singleton, so each test that changes its
 * settings has to put them back. The fixture does this for the resource root and the search paths,
 * and points both into a temporary folder. The environment tests swap variables through a scoped
 * guard and pass an identity to a static function. Most property list tests build a document in
 * memory and parse it directly; the last one goes through a file on disk.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>

#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Writes with the standard library and not through FileUtils, so files can appear on disk without
// FileUtils being told. The lookup tests depend on that difference.
void putFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Saves and restores the singleton's configuration so tests do not leak into each other.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty path, the root below would become the relative folder "res" and tests
        // would write into the working directory. A fatal failure in SetUp keeps the test body
        // from running.
        ASSERT_FALSE(m_temp.path().empty());
        m_savedRoot = files().getResourceRoot();
        m_savedSearchPaths = files().getSearchPaths();
        // Given without a trailing slash, while root() returns it with one; the expected paths in
        // the tests rely on the slash being added. The folder itself appears only once a test puts
        // something into it.
        files().setResourceRoot(m_temp.path() + "res");
        files().setSearchPaths({});
    }
    // The writable path is not among the saved values, so a test that changes it restores it
    // itself.
    void TearDown() override {
        files().setResourceRoot(m_savedRoot);
        files().setSearchPaths(m_savedSearchPaths);
    }
    static FileUtils& files() { return FileUtils::getInstance(); }
    std::string root() const { return m_temp.path() + "res/"; }
    // Files in the folder other than the ones named (atomic writes must leave no temporaries).
    std::vector<std::string> listFolder(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // Directory iteration has no defined order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // GoogleTest builds a new fixture object per test, so no test sees another's files. Names are
    // appended straight to path(), which relies on it ending in a slash.
    test_support::TempFolder m_temp;
    std::string m_savedRoot;
    std::vector<std::string> m_savedSearchPaths;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    putFile(root() + "big/a.png", "big");
    putFile(root() + "small/a.png", "small");
    putFile(root() + "a.png", "root");
    putFile(root() + "small/only-small.png", "s");
    putFile(m_temp.path() + "elsewhere/a.png", "abs");

    // Worked example: "only-small.png" with only "big" searched is tried in res/big and then in
    // res, and is not found although res/small has it. The last two rows name files that do exist
    // once ".." is resolved, so they show that such names are refused, even when they stay inside
    // the root.
    const struct {
        std::vector<std::string> searchPaths;
        std::string name;
        std::string expected;  // relative to the temp folder, "" = not found
    } cases[] = {
        {{}, "a.png", "res/a.png"},
        {{"big", "small"}, "a.png", "res/big/a.png"},
        {{"small/", "big"}, "a.png", "res/small/a.png"},
        {{"big"}, "only-small.png", ""},
        {{"big", "small"}, "only-small.png", "res/small/only-small.png"},
        {{"missing"}, "a.png", "res/a.png"},
        {{m_temp.path() + "elsewhere"}, "a.png", "elsewhere/a.png"},
        {{"big"}, "nothing.png", ""},
        {{"big"}, "", ""},
        {{"big"}, "small", ""},  // a folder is not a file
        {{"big"}, "../res/a.png", ""},
        {{"big"}, "small/../a.png", ""},
    };
    for (const auto& c : cases) {
        // The same name is looked up under one list after another, so a result remembered from the
        // previous list would fail here.
        files().setSearchPaths(c.searchPaths);
        const std::string expected = c.expected.empty() ? "" : m_temp.path() + c.expected;
        EXPECT_EQ(files().fullPathForFilename(c.name), expected)
            << c.name << " with " << c.searchPaths.size();
        EXPECT_EQ(files().isFileExist(c.name), !c.expected.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, RememberedLookupsFollowWritesRemovalsAndARelativeRoot) {
    putFile(root() + "a.png", "root");
    // The folder "big" does not exist yet, so the first lookup falls through to the root and that
    // answer may be remembered.
    files().setSearchPaths({"big"});
    EXPECT_EQ(files().fullPathForFilename("a.png"), root() + "a.png");
    // A file written earlier in the search order wins from then on.
    fs::create_directories(root() + "big");
    // This write goes through FileUtils, unlike putFile, and must make it forget that a.png was
    // found in the root. The removal below must do the same in the other direction.
    ASSERT_TRUE(files().writeStringToFile("big", root() + "big/a.png"));
    EXPECT_EQ(files().fullPathForFilename("a.png"), root() + "big/a.png");
    ASSERT_TRUE(files().removeFile(root() + "big/a.png"));
    EXPECT_EQ(files().fullPathForFilename("a.png"), root() + "a.png");
    // A missing file found later (a finished download) is not remembered as missing.
    EXPECT_EQ(files().fullPathForFilename("late.png"), "");
    // Written behind FileUtils' back, so the second lookup can succeed only by checking the disk
    // again.
    putFile(root() + "late.png", "late");
    EXPECT_EQ(files().fullPathForFilename("late.png"), root() + "late.png");

    // A relative root is made absolute, so a resolved path read back finds the same file.
    const fs::path saved = fs::current_path();
    // The working directory belongs to the whole process. It is restored before the checks, so
    // reading the resolved path back works only if that path is absolute.
    fs::current_path(m_temp.path());
    files().setResourceRoot("res");
    const std::string resolved = files().fullPathForFilename("a.png");
    fs::current_path(saved);
    EXPECT_EQ(resolved, root() + "a.png");
    EXPECT_EQ(files().getStringFromFile(resolved), "root");
}

TEST_F(FileUtilsTest, AbsoluteNamesPassThroughAndAddSearchPathOrders) {
    // An absolute name is returned without checking that the file exists; isFileExist is the call
    // that checks.
    EXPECT_EQ(files().fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_FALSE(files().isFileExist("/no/such/file"));

    files().setSearchPaths({"b"});
    files().addSearchPath("c");
    // The flag puts the path at the front: {b} becomes {b, c}, then {a, b, c}. Each entry also
    // gains a trailing slash.
    files().addSearchPath("a", true);
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{"a/", "b/", "c/"}));
}

TEST_F(FileUtilsTest, ReadsAndAtomicWritesRoundTrip) {
    const std::string path = m_temp.path() + "save.bin";
    // The zero bytes in the middle would cut the data short if it were handled as a C string, and
    // 255 is not valid text in UTF-8.
    const std::vector<std::uint8_t> bytes{0, 1, 2, 255, 0, 'x'};
    ASSERT_TRUE(files().writeDataToFile(bytes, path));
    EXPECT_EQ(files().getDataFromFile(path), bytes);

    ASSERT_TRUE(files().writeStringToFile("first", path));
    ASSERT_TRUE(files().writeStringToFile("second, longer", path));
    EXPECT_EQ(files().getStringFromFile(path), "second, longer");
    // Shrinking from a long text to an empty one would reveal leftover bytes if the old content
    // were not fully replaced.
    ASSERT_TRUE(files().writeStringToFile("", path));
    EXPECT_EQ(files().getStringFromFile(path), "");
    // A missing file also reads as "", so only this check proves that an empty file was written.
    EXPECT_TRUE(files().isFileExist(path));

    EXPECT_EQ(listFolder(m_temp.path()), (std::vector<std::string>{"save.bin"}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileUtilsTest, FailedWritesReportFalseAndKeepTheOldFile) {
    const std::string folder = m_temp.path() + "locked/";
    const std::string path = folder + "save.xml";
    putFile(path, "old");

    // Missing parent folders are not created by a write; createDirectory has to come first.
    EXPECT_FALSE(files().writeStringToFile("x", m_temp.path() + "missing/dir/file"));
    EXPECT_FALSE(files().writeStringToFile("x", folder));                    // a folder
    EXPECT_FALSE(files().writeStringToFile("x", m_temp.path() + "locked"));  // also a folder
    EXPECT_FALSE(files().writeStringToFile("x", ""));
    EXPECT_EQ(files().getStringFromFile(path), "old");

    if (::geteuid() != 0) {  // root ignores folder permissions
        ::chmod(folder.c_str(), 0500);
        // Mode 0500 lets the owner enter and list the folder but not add entries. Overwriting
        // save.xml in place would still be possible, so the failure shows that a write needs a new
        // entry in the folder. Write permission is given back right after.
        EXPECT_FALSE(files().writeStringToFile("new", path));
        ::chmod(folder.c_str(), 0700);
        EXPECT_EQ(files().getStringFromFile(path), "old");
    }
    EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"save.xml"}));
}

TEST_F(FileUtilsTest, MissingFilesReadAsEmpty) {
    EXPECT_EQ(files().getStringFromFile(m_temp.path() + "none"), "");
    EXPECT_TRUE(files().getDataFromFile(m_temp.path() + "none").empty());
    EXPECT_EQ(files().getStringFromFile(m_temp.path()), "");  // a folder
    EXPECT_TRUE(files().getValueMapFromFile(m_temp.path() + "none.plist").empty());
}

TEST_F(FileUtilsTest, DirectoriesAndRemoval) {
    const std::string deep = m_temp.path() + "a/b/c";
    EXPECT_FALSE(files().isDirectoryExist(deep));
    // Creates the whole chain a, a/b and a/b/c in one call.
    EXPECT_TRUE(files().createDirectory(deep));
    EXPECT_TRUE(files().createDirectory(deep));  // already there
    EXPECT_TRUE(files().isDirectoryExist(deep));
    EXPECT_FALSE(files().isFileExist(deep));

    putFile(deep + "/f", "x");
    EXPECT_FALSE(files().createDirectory(deep + "/f"));  // a file is in the way
    EXPECT_FALSE(files().removeFile(deep));              // never folders
    EXPECT_TRUE(files().removeFile(deep + "/f"));
    EXPECT_FALSE(files().removeFile(deep + "/f"));
    EXPECT_FALSE(files().isFileExist(deep + "/f"));
}

TEST_F(FileUtilsTest, WritablePathEndsWithSlashAndIsCreated) {
    const std::string saved = files().getWritablePath();
    EXPECT_EQ(saved.back(), '/');
    EXPECT_TRUE(files().setWritablePath(m_temp.path() + "data/user"));
    EXPECT_EQ(files().getWritablePath(), m_temp.path() + "data/user/");
    EXPECT_TRUE(files().isDirectoryExist(files().getWritablePath()));
    // Put back by hand, since the fixture does not cover this setting and the temporary folder is
    // about to disappear.
    files().setWritablePath(saved);
}

// Sets or clears one environment variable for the test's duration, then puts the old value back.
class ScopedEnvironment final {
public:
    // A null value unsets the variable, while "" sets it to an empty string. The old value is
    // copied before the change because setenv may invalidate the pointer getenv returned.
    ScopedEnvironment(std::string name, const char* value) : m_name(std::move(name)) {
        if (const char* old = std::getenv(m_name.c_str())) {
            m_old = old;
            m_hadOld = true;
        }
        set(value);
    }
    ~ScopedEnvironment() { set(m_hadOld ? m_old.c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly after another guard had changed
    // it.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const char* value) {
        if (value != nullptr) {
            ::setenv(m_name.c_str(), value, 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }
    std::string m_name;
    std::string m_old;
    // Tells a variable that was set to "" from one that was not set, since m_old is empty in both
    // cases.
    bool m_hadOld = false;
};

TEST(FileUtilsWritableDefaultTest, FollowsTheApplicationsVariableThenXdgThenHome) {
    ApplicationIdentity identity;
    identity.dataFolder = "someapp";
    identity.environmentPrefix = "SOMEAPP";
    ApplicationIdentity anonymous;  // names neither a folder nor a variable
    // Without a usable HOME the account's home from the password database stands in.
    const std::string account = FileUtils::accountHome();
    // If the account has no known home either, the last resort is a folder relative to the working
    // directory.
    const std::string fromAccount = account.empty() ? "./someapp-data/" : account + "/.local/share/someapp/";
    const struct {
        const char* own;   // SOMEAPP_DATA_DIR (null = unset)
        const char* xdg;   // XDG_DATA_HOME
        const char* home;  // HOME
        const ApplicationIdentity* identity;
        // Some rows point into fromAccount, which therefore has to outlive the table and stay
        // unchanged.
        const char* expected;
    } cases[] = {
        {"/srv/own", "/x", "/h", &identity, "/srv/own/"},
        {"relative/own", "/x", "/h", &identity, "relative/own/"},     // used as given, like --data-dir
        {"", "/x/", "/h", &identity, "/x/someapp/"},                  // empty = unset
        {nullptr, "x", "/h", &identity, "/h/.local/share/someapp/"},  // relative XDG is ignored
        {nullptr, nullptr, "/h/", &identity, "/h/.local/share/someapp/"},
        {nullptr, nullptr, "h", &identity, fromAccount.c_str()},
        {nullptr, nullptr, nullptr, &identity, fromAccount.c_str()},
        {"/srv/own", "/x", "/h", &anonymous, "./data/"},  // no prefix: the variable is not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The guards are destroyed at the end of each pass, so every row starts from the process's
        // real environment and not from the previous row's.
        ScopedEnvironment own("SOMEAPP_DATA_DIR", c.own);
        ScopedEnvironment unnamed("_DATA_DIR", c.own);  // what an empty prefix must not read
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(FileUtils::defaultWritablePath(*c.identity), c.expected);
    }
}

TEST(FileUtilsWritablePathTest, IsMadeAbsoluteWhenSet) {
    FileUtils& files = FileUtils::getInstance();
    const std::string saved = files.getWritablePath();
    test_support::TempFolder temp;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    EXPECT_TRUE(files.setWritablePath("relative/data"));
    // Back in the old directory before the check, so a path kept as relative would now name a
    // different place.
    std::filesystem::current_path(before);
    // Normalising works on the text alone, removing "." parts and doubled slashes while keeping
    // the trailing slash.
    EXPECT_EQ(files.getWritablePath(),
              std::filesystem::path(temp.path() + "relative/data/").lexically_normal().string());
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() + "relative/data"));
    files.setWritablePath(saved);
}

// --- Property lists ---------------------------------------------------------------------------------

std::string plist(const std::string& body) {
    // The body is inserted as it is, without escaping, so tests can pass broken markup. The
    // closing plist tag is added even when the body leaves elements open.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           body + "</plist>";
}

ValueMap parse(const std::string& text) {
    return FileUtils::getInstance().getValueMapFromData(text.data(), text.size());
}

TEST(PropertyListTest, ReadsEveryElementType) {
    const ValueMap map = parse(plist(R"(
      <dict>
        <key>name</key><string>Ann &amp; Bo</string>
        <key>score</key><integer> 2048 </integer>
        <key>negative</key><integer>-5</integer>
        <key>ratio</key><real>0.75</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>when</key><date>2014-03-01T10:00:00Z</date>
        <key>blob</key><data>
          AAEC
          Aw==
        </data>
        <key>empty</key><string/>
        <!-- comments are ignored -->
        <key>board</key>
        <array>
          <array><integer>1</integer><integer>2</integer></array>
          <array/>
          <dict><key>x</key><real>-1e3</real></dict>
        </array>
      </dict>)"));
    ASSERT_EQ(map.size(), 10u);
    EXPECT_EQ(map.at("name").asString(), "Ann & Bo");
    // The spaces around 2048 in the document are ignored.
    EXPECT_EQ(map.at("score"), Value(2048));
    EXPECT_EQ(map.at("negative").asInt(), -5);
    EXPECT_DOUBLE_EQ(map.at("ratio").asDouble(), 0.75);
    EXPECT_EQ(map.at("on"), Value(true));
    EXPECT_EQ(map.at("off"), Value(false));
    EXPECT_EQ(map.at("when").asString(), "2014-03-01T10:00:00Z");
    // Data elements stay base64 text: the line breaks and indentation are removed, but the bytes
    // are not decoded.
    EXPECT_EQ(map.at("blob").asString(), "AAECAw==");
    EXPECT_EQ(map.at("empty"), Value(""));
    const ValueVector& board = map.at("board").asValueVector();
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].asValueVector().size(), 2u);
    EXPECT_EQ(board[0].asValueVector()[1].asInt(), 2);
    EXPECT_TRUE(board[1].asValueVector().empty());
    EXPECT_DOUBLE_EQ(board[2].asValueMap().at("x").asDouble(), -1000.0);
}

TEST(PropertyListTest, AcceptsABareDictRoot) {
    EXPECT_EQ(parse("<dict><key>a</key><integer>1</integer></dict>").at("a").asInt(), 1);
}

TEST(PropertyListTest, HugeNumbersClampInsteadOfFailing) {
    const ValueMap map =
        parse(plist("<dict><key>big</key><integer>99999999999999999999999</integer>"
                    "<key>small</key><integer>-99999999999999999999999</integer>"
                    "<key>int64</key><integer>9223372036854775807</integer>"
                    "<key>far</key><real>1e999</real></dict>"));
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map.at("big").asInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(map.at("small").asInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(map.at("int64").asInt64(), std::numeric_limits<std::int64_t>::max());
    // Clamping happens again when narrowing to int. Plain truncation of the largest 64-bit value
    // would give -1.
    EXPECT_EQ(map.at("big").asInt(), std::numeric_limits<int>::max());
    // 1e999 is beyond the range of a double, which ends near 1.8e308, and becomes infinity instead
    // of an error.
    EXPECT_TRUE(std::isinf(map.at("far").asDouble()));
}

// One error anywhere discards the whole document, as in badNested, where the fault sits two levels
// down; no partly filled map is returned.
TEST(PropertyListTest, MalformedDocumentsGiveAnEmptyMap) {
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<array>";
    const std::string good = plist("<dict><key>a</key><integer>1</integer></dict>");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"notXml", "this is not xml"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"truncatedAfterKey", plist("<dict><key>a</key>")},
        {"arrayRoot", plist("<array><integer>1</integer></array>")},
        {"stringRoot", plist("<string>x</string>")},
        {"emptyPlist", plist("")},
        {"twoRoots", plist("<dict/><dict/>")},
        {"otherRoot", "<settings><key>a</key></settings>"},
        {"keyWithoutValue", plist("<dict><key>a</key></dict>")},
        {"twoKeys", plist("<dict><key>a</key><key>b</key><integer>1</integer></dict>")},
        {"valueWithoutKey", plist("<dict><integer>1</integer></dict>")},
        {"unknownElement", plist("<dict><key>a</key><blob>1</blob></dict>")},
        {"badInteger", plist("<dict><key>a</key><integer>12x</integer></dict>")},
        {"emptyInteger", plist("<dict><key>a</key><integer></integer></dict>")},
        {"badReal", plist("<dict><key>a</key><real>one</real></dict>")},
        {"badNested", plist("<dict><key>a</key><array><dict><key>b</key></dict></array></dict>")},
        {"tooDeep", plist("<dict><key>a</key>" + deep)},
        {"tooDeepButClosed",
         [] {
             // Unlike the unclosed "tooDeep" text, this document is well formed, so only a limit
             // on nesting can reject it. That limit protects the stack if the reader recurses.
             std::string open, close;
             for (int i = 0; i < 200; ++i) {
                 open += "<array>";
                 close += "</array>";
             }
             return plist("<dict><key>a</key>" + open + close + "</dict>");
         }()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(parse(c.text).empty()) << c.name;
    // No data at all counts as a malformed document and must not be dereferenced.
    EXPECT_TRUE(FileUtils::getInstance().getValueMapFromData(nullptr, 0).empty());
}

TEST_F(FileUtilsTest, WrittenPropertyListsReadBackEqual) {
    // Covers the awkward values: markup characters that need escaping, the smallest 64-bit
    // integer, whose positive counterpart does not fit the type, and 0.1, which has no exact
    // binary form.
    const ValueMap original{
        {"name", Value("a <b> & \"c\"")},
        {"level", Value(11)},
        {"big", Value(std::numeric_limits<std::int64_t>::min())},
        {"speed", Value(0.1)},
        {"sound", Value(true)},
        {"music", Value(false)},
        {"tiles",
         Value(ValueVector{Value(ValueVector{Value(1), Value(2)}), Value(ValueMap{{"k", Value("v")}})})},
        {"nothing", Value()},
    };
    const std::string path = m_temp.path() + "board.plist";
    ASSERT_TRUE(files().writeValueMapToFile(original, path));
    ValueMap expected = original;
    // A null value is left out when writing and does not make the write fail, so the key is absent
    // after reading back.
    expected.erase("nothing");
    EXPECT_EQ(files().getValueMapFromFile(path), expected);
}

}  // namespace
}  // namespace engine
