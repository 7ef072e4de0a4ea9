/*
 * Checks that the settings store keeps its values across a restart, answers with the caller's
 * default when it has no usable value, and goes on working after damaged files and failed writes.
 * The fixture points FileUtils at a temporary folder and purges the shared store, so the next
 * getInstance() loads from that folder. restarted() repeats the purge and the load, which is how
 * tests see what really reached the file; they take a new reference after it instead of using the
 * old one. A separate test covers the Base64 text form.
 */
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/base/Base64.h"
#include "engine/platform/FileUtils.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// Each test gets its own writable folder and a fresh store loaded from it.
class UserDefaultTest : public ::testing::Test {
protected:
    // The purge drops a store that may have been loaded from another folder; otherwise
    // getInstance() could go on serving its values. If the folder cannot be set, the ASSERT keeps
    // the test body from running, though TearDown() still runs.
    void SetUp() override {
        m_savedWritable = FileUtils::getInstance().getWritablePath();
        ASSERT_TRUE(FileUtils::getInstance().setWritablePath(m_temp.path()));
        UserDefault::purgeSharedUserDefault();
    }
    // The store goes first, while its folder is still the writable path. The folder itself
    // outlives this call, since m_temp is destroyed with the fixture.
    void TearDown() override {
        UserDefault::purgeSharedUserDefault();
        FileUtils::getInstance().setWritablePath(m_savedWritable);
    }
    // What a later run of the game would see.
    static UserDefault& restarted() {
        UserDefault::purgeSharedUserDefault();
        return UserDefault::getInstance();
    }
    // Joined without a slash, so the folder's path has to end in one.
    std::string filePath() const { return m_temp.path() + "UserDefault.xml"; }

    test_support::TempFolder m_temp;
    std::string m_savedWritable;
};

TEST_F(UserDefaultTest, MissingKeysGiveDefaultsAndNoFileIsMadeByReading) {
    UserDefault& store = UserDefault::getInstance();
    EXPECT_FALSE(store.isXMLFileExist());
    EXPECT_TRUE(store.getBoolForKey("sound", true));
    EXPECT_EQ(store.getIntegerForKey("best", 7), 7);
    EXPECT_FLOAT_EQ(store.getFloatForKey("speed", 0.25f), 0.25f);
    EXPECT_DOUBLE_EQ(store.getDoubleForKey("ratio", 1.5), 1.5);
    EXPECT_EQ(store.getStringForKey("name", "none"), "none");
    // Asked again after the five reads, since handing out a default must not store it.
    EXPECT_FALSE(store.isXMLFileExist());
    EXPECT_EQ(store.getXMLFilePath(), filePath());
}

TEST_F(UserDefaultTest, EveryTypeSurvivesARestart) {
    UserDefault& store = UserDefault::getInstance();
    store.setBoolForKey("sound", false);
    store.setIntegerForKey("best", -2048);
    store.setIntegerForKey("max", std::numeric_limits<int>::max());
    store.setFloatForKey("speed", 0.1f);
    store.setDoubleForKey("ratio", 1.0 / 3.0);
    store.setDoubleForKey("huge", 1e300);
    // No flush() was called: the setters write the file on their own.
    EXPECT_TRUE(store.isXMLFileExist());

    UserDefault& again = restarted();
    // The default is the opposite of the stored value, so a lost entry would show.
    EXPECT_FALSE(again.getBoolForKey("sound", true));
    EXPECT_EQ(again.getIntegerForKey("best"), -2048);
    EXPECT_EQ(again.getIntegerForKey("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(again.getFloatForKey("speed"), 0.1f);  // exact: shortest round-trip text
    // One third has no exact decimal form, so plain equality holds only if enough digits were
    // written to give back the same double.
    EXPECT_EQ(again.getDoubleForKey("ratio"), 1.0 / 3.0);
    EXPECT_EQ(again.getDoubleForKey("huge"), 1e300);
}

TEST_F(UserDefaultTest, AnyStringSurvivesARestart) {
    // The text with a zero byte needs its length, 3 + 1 + 4 = 8, because a plain literal would end
    // at that byte.
    const std::string values[] = {
        "",
        "plain",
        "  padded  ",
        "   ",
        "\n",
        "line one\nline two\tand tab",
        "carriage\r\nreturn",
        "<xml> & \"quotes\" ]]>",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2",
        std::string("nul\0byte", 8),
        "\x01\x02\x7F\xFF\xFE",
        "\xC3",          // cut UTF-8 sequence
        "\xED\xA0\x80",  // a surrogate
    };
    UserDefault& store = UserDefault::getInstance();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        store.setStringForKey("v" + std::to_string(i), values[i]);
        // Each value serves as content and as a key: for i = 1, "v1" holds "plain" and "plain"
        // holds "key 1".
        store.setStringForKey(values[i], "key " + std::to_string(i));  // odd bytes in keys too
    }
    UserDefault& again = restarted();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(again.getStringForKey("v" + std::to_string(i), "missing"), values[i]) << i;
        EXPECT_EQ(again.getStringForKey(values[i], "missing"), "key " + std::to_string(i)) << i;
    }
}

TEST_F(UserDefaultTest, WrongTypesAndDeletionFallBackToDefaults) {
    UserDefault& store = UserDefault::getInstance();
    store.setStringForKey("name", "Ann");
    store.setStringForKey("count", "12");
    // "Ann" is no number, so the default 5 comes back, while "12" below is converted on reading
    // although it was stored as a string.
    EXPECT_EQ(store.getIntegerForKey("name", 5), 5);
    EXPECT_EQ(store.getIntegerForKey("count", 5), 12);
    EXPECT_TRUE(store.getBoolForKey("name", true));
    store.deleteValueForKey("name");
    store.deleteValueForKey("never-set");
    EXPECT_EQ(store.getStringForKey("name", "gone"), "gone");
    // Asked after a restart too, because a deletion made only in memory would bring the old value
    // back.
    EXPECT_EQ(restarted().getStringForKey("name", "gone"), "gone");
    EXPECT_TRUE(UserDefault::getInstance().hasKey("count"));
}

// Each damage is kept once as a copy of its own (never overwritten by the next), the damage hook
// hears which file and where the copy is, and the store starts empty and keeps working.
TEST_F(UserDefaultTest, CorruptFilesAreKeptToldAndGiveAnEmptyUsableStore) {
    const struct {
        const char* name;
        std::string text;
        const char* told;
    } cases[] = {
        {"empty", "", "it was empty"},
        {"garbage", "\x89PNG garbage", "it could not be read"},
        {"truncated", "<?xml version=\"1.0\"?><userDefault><entry key=\"a\">1</entr", "it could not be read"},
        {"otherRoot", "<settings><entry key=\"a\">1</entry></settings>", "it could not be read"},
    };
    std::vector<std::string> copies;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the store loads it.
        std::ofstream(filePath(), std::ios::binary | std::ios::trunc) << c.text;
        UserDefault& store = restarted();
        std::vector<std::string> told;
        // The file was damaged before there was a hook to tell, yet the next line expects one
        // message: setting the hook delivers what was found earlier.
        store.setDamageHook([&told](const std::string& text) { told.push_back(text); });
        ASSERT_EQ(told.size(), 1u);
        const std::string prefix = std::string("UserDefault.xml was damaged: ") + c.told +
                                   "; these settings start afresh. A copy of it was kept as ";
        // A search from position 0 backwards can match only at the start. It is an ASSERT because
        // the substr below relies on the prefix being there.
        ASSERT_EQ(told[0].rfind(prefix, 0), 0u) << told[0];
        // Cuts out the name of the copy; the extra 1 drops the character that closes the sentence.
        const std::string copy = told[0].substr(prefix.size(), told[0].size() - prefix.size() - 1);
        EXPECT_EQ(copy.rfind("UserDefault.xml.corrupt-", 0), 0u) << copy;
        copies.push_back(copy);
        EXPECT_EQ(store.getIntegerForKey("a", -1), -1);
        store.setIntegerForKey("a", 3);
        // The value written after the damage has to load again, so the bad file has been replaced
        // by a readable one.
        EXPECT_EQ(restarted().getIntegerForKey("a", -1), 3);
    }
    // Every damage still has its own copy with its own bytes.
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(FileUtils::getInstance().getStringFromFile(FileUtils::getInstance().getWritablePath() +
                                                             copies[i]),
                  cases[i].text)
            << cases[i].name;
}

TEST_F(UserDefaultTest, DamagedEntriesAreSkippedAndTheRestKept) {
    std::ofstream(filePath()) << "<userDefault><entry key=\"good\">1</entry>"
                                 "<entry key64=\"!!\">2</entry>"
                                 "<entry key=\"bad\" encoding=\"base64\">%%%</entry>"
                                 "<entry>no key</entry><other/></userDefault>";
    // The entries fail in different ways: a key64 that is not Base64, a value that is not Base64,
    // no key at all, and an unknown element. None of them may cost the good entry before them.
    UserDefault& store = restarted();
    EXPECT_EQ(store.getIntegerForKey("good"), 1);
    EXPECT_FALSE(store.hasKey("bad"));
    EXPECT_EQ(store.getStringForKey("", "none"), "none");
}

TEST_F(UserDefaultTest, ReloadDropsUnwrittenValuesAndFlushRetriesFailedWrites) {
    UserDefault& store = UserDefault::getInstance();
    store.setIntegerForKey("a", 1);
    // Make the next write fail: a folder where the file should go.
    std::filesystem::remove(filePath());
    // A folder in the file's place makes every write fail until it is removed, so the setter below
    // changes memory alone.
    std::filesystem::create_directory(filePath());
    store.setIntegerForKey("a", 2);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getIntegerForKey("a"), 2);  // still served from memory
    std::filesystem::remove(filePath());
    // Nothing was set since the failed write, so flush() has to remember that 2 is still waiting.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(restarted().getIntegerForKey("a"), 2);

    // Changes the file behind the store's back. Memory still holds 2, so reading 9 shows that
    // reload() prefers the file.
    std::ofstream(filePath(), std::ios::trunc) << "<userDefault><entry key=\"a\">9</entry></userDefault>";
    UserDefault::getInstance().reload();
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("a"), 9);
}

// The last pair covers bytes outside plain text: 00 FF 10 splits into the six-bit groups 0, 15, 60
// and 16, which are A, P, 8 and Q.
TEST(Base64Test, RoundTripsAndRejectsJunk) {
    const struct {
        std::string bytes, text;
    } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xFF\x10", 3), "AP8Q"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::encode(c.bytes), c.text);
        EXPECT_EQ(Base64::decode(c.text), c.bytes);
    }
    // Wrong in turn: a length that is no multiple of four, too much padding, data after padding, a
    // space, a character outside the alphabet, and padding at the front.
    for (const char* junk : {"Zg=", "Z===", "Zg==Zg==", "Zm 9", "Zm9*", "=Zm9"}) {
        EXPECT_FALSE(Base64::decode(junk).has_value()) << junk;
    }
}

}  // namespace
}  // namespace engine
