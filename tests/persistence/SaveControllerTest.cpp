/*
 * Runs a settings store against real files in a temporary folder and checks both its answers in
 * memory and the text in settings.xml. Most tests follow one path: open a store, set values,
 * flush, then open another store over the same folder to see what reached the disk. Damage is
 * staged by writing or editing the file while no store that matters is open, and the next opening
 * or read has to cope with it. Reports and player messages gather in one StoreEvents per test, so
 * stores opened in the same test add to the same lists. Failing writes are staged through hooks on
 * the store, which also replace its pauses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "PersistenceTestSupport.h"
#include "persistence/SaveController.h"
#include "support/LogCapture.h"

using namespace persistence_testing;

namespace {

class SaveControllerTest : public ::testing::Test {
protected:
    // Each call gives a separate store over the same folder, so a test can read through a second
    // one what the first has flushed. Both feed m_events, so a test that counts reports counts
    // those of all its stores.
    std::unique_ptr<SaveController> open() { return openStore(m_folder.path(), m_events); }

    // The framework builds a new fixture for each test, so files and events never carry over from
    // one test to the next.
    test_support::TempFolder m_folder;
    StoreEvents m_events;
};

TEST_F(SaveControllerTest, FirstStartWritesAnEmptyDefaultUserAtOnce) {
    auto store = open();
    // No flush comes before this read: opening alone must have written the file.
    const std::string text = readFile(m_folder.file("settings.xml"));
    // The whole text is compared, so indentation, the space before each closing slash and the
    // order of the four types are all fixed by this test. LAST_USER stands before USERS here;
    // after a change of user it moves behind them, as the Users test shows.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\"?>\n"
              "<LAST_USER>default</LAST_USER>\n"
              "<USERS>\n"
              "\t<USER name=\"default\">\n"
              "\t\t<VARIABLES>\n"
              "\t\t\t<OBJECT type=\"STRING\" />\n"
              "\t\t\t<OBJECT type=\"INT\" />\n"
              "\t\t\t<OBJECT type=\"FLOAT\" />\n"
              "\t\t\t<OBJECT type=\"BOOL\" />\n"
              "\t\t</VARIABLES>\n"
              "\t</USER>\n"
              "</USERS>\n");
    EXPECT_EQ(store->getCurrentUserName(), "default");
    EXPECT_TRUE(m_events.reports.empty());
}

// One row per type: set, read back, replace, and what an absent key gives.
struct TypedCase {
    // Becomes the end of the test's name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    const char* name;
    std::function<void(SaveController&, const std::string&, int)> set;  // int selects one of two values
    // Gives the value as text whatever its type, which lets one test body compare all four types.
    std::function<std::string(SaveController&, const std::string&)> get;
    std::function<bool(SaveController&, const std::string&)> exists;
    // What get must return after set with 0, after set with 1, and for a key that was never set.
    std::string first, second, absent;
};

// Joins the shared fixture with a parameter, so the test body can use open() and m_events as the
// plain tests do.
class TypedVariables : public SaveControllerTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedVariables, SetGetReplaceAndAbsent) {
    const TypedCase& c = GetParam();
    auto store = open();
    // The read comes before the existence check on purpose: asking for an absent key must give the
    // default without creating an entry.
    EXPECT_EQ(c.get(*store, "swipeIndex"), c.absent);
    EXPECT_FALSE(c.exists(*store, "swipeIndex"));
    c.set(*store, "swipeIndex", 0);
    EXPECT_TRUE(c.exists(*store, "swipeIndex"));
    EXPECT_EQ(c.get(*store, "swipeIndex"), c.first);
    c.set(*store, "swipeIndex", 1);
    EXPECT_EQ(c.get(*store, "swipeIndex"), c.second);
    // Replacing keeps a single pair.
    const std::string text = store->serializeSettings();
    // Counts the key elements in the settings text. Each search starts one character past the last
    // hit, so the loop ends, and a second set that added a pair instead of replacing it would give
    // 2.
    std::size_t count = 0;
    for (std::size_t at = text.find("<key>swipeIndex</key>"); at != std::string::npos;
         at = text.find("<key>swipeIndex</key>", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    // Survives a flush and a fresh start.
    ASSERT_TRUE(store->flush());
    // The first store is still alive here, so the value can only come from the file that flush
    // wrote, not from a save made when a store is destroyed.
    auto reopened = open();
    EXPECT_EQ(c.get(*reopened, "swipeIndex"), c.second);
    EXPECT_TRUE(m_events.messages.empty());
}

// std::to_string writes six decimals, so 0.1f compares as 0.100000 and 1e-7f as 0.000000. Expected
// and actual values both pass through here, which keeps the comparison free of formatting
// differences.
std::string floatText(float f) {
    return std::to_string(f);
}

// In each row the setter maps 0 to the first value and 1 to the second; the int row gives 5 and
// then -1, so a negative number is covered too. A failure is listed under the row's name, for
// example EachType/TypedVariables.SetGetReplaceAndAbsent/int.
INSTANTIATE_TEST_SUITE_P(
    EachType, TypedVariables,
    ::testing::Values(
        TypedCase{"int", [](SaveController& s, const std::string& k, int v) { s.setInt(v ? -1 : 5, k); },
                  [](SaveController& s, const std::string& k) { return std::to_string(s.getInt(k)); },
                  [](SaveController& s, const std::string& k) { return s.isIntAtKey(k); }, "5", "-1", "0"},
        TypedCase{"float",
                  [](SaveController& s, const std::string& k, int v) { s.setFloat(v ? 1e-7f : 0.1f, k); },
                  [](SaveController& s, const std::string& k) { return floatText(s.getFloat(k)); },
                  [](SaveController& s, const std::string& k) { return s.isFloatAtKey(k); }, floatText(0.1f),
                  floatText(1e-7f), floatText(0.f)},
        TypedCase{
            "bool", [](SaveController& s, const std::string& k, int v) { s.setBool(v == 0, k); },
            [](SaveController& s, const std::string& k) { return std::string(s.getBool(k) ? "T" : "F"); },
            [](SaveController& s, const std::string& k) { return s.isBoolAtKey(k); }, "T", "F", "F"},
        TypedCase{"string",
                  [](SaveController& s, const std::string& k, int v) {
                      // The second text mixes bytes outside ASCII with the characters XML uses for
                      // markup and quoting, so it comes back whole only if the value survives both
                      // the enciphering and the XML layer.
                      s.setString(v ? std::string("\xc3\xa9t\xc3\xa9 <&>\"") : std::string("Night"), k);
                  },
                  [](SaveController& s, const std::string& k) { return s.getString(k); },
                  [](SaveController& s, const std::string& k) { return s.isStringAtKey(k); }, "Night",
                  "\xc3\xa9t\xc3\xa9 <&>\"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveControllerTest, TypesAreIndependentUnderOneKeyName) {
    auto store = open();
    // A key is unique only within its type: the bool set next must leave this 7 in place.
    store->setInt(7, "swipeIndex");
    store->setBool(true, "swipeIndex");
    EXPECT_EQ(store->getInt("swipeIndex"), 7);
    EXPECT_TRUE(store->getBool("swipeIndex"));
    // The reverse case: a key known only as a bool must look absent to the int calls, giving the
    // default 0 and no existence.
    store->setBool(true, "onlyBool");
    EXPECT_EQ(store->getInt("onlyBool"), 0);
    EXPECT_FALSE(store->isIntAtKey("onlyBool"));
}

TEST_F(SaveControllerTest, ValueTextsBeforeEnciphering) {
    auto store = open();
    struct Case {
        float value;
        const char* text;
    };
    // The expected texts have six significant digits at most, so 1234567 is stored as 1.23457e+06
    // and loses its last digits. A change of float formatting would change what saved files hold.
    for (const Case c :
         {Case{0.1f, "0.1"}, Case{1234567.f, "1.23457e+06"}, Case{-2.5f, "-2.5"}, Case{0.f, "0"}}) {
        // Each round replaces the value under the same key, so the settings hold a single float
        // element and the first one found is the current one.
        store->setFloat(c.value, "f");
        const std::string all = store->serializeSettings();
        // The opening tag is seven characters long, so adding 7 lands on the first character of
        // the stored value; the text then runs up to the closing tag.
        const std::size_t start = all.find("<float>") + 7;
        const std::string stored = all.substr(start, all.find("</float>") - start);
        // Deciphering needs the key the value was stored under, here f, because the name takes
        // part in the cipher.
        EXPECT_EQ(store->str_decode(stored, "f"), c.text);
    }
    store->setInt(-1, "i");
    store->setBool(true, "b");
    // The loop ended with 0, so this reads a stored zero, while the key none below gives the same
    // 0 by default.
    EXPECT_EQ(store->getFloat("f"), 0.f);
    EXPECT_EQ(store->getInt("i"), -1);
    EXPECT_NEAR(store->getFloat("none"), 0.f, 0.f);
}

TEST_F(SaveControllerTest, EmptyStringIsStoredWithoutACorruptionAlert) {
    auto store = open();
    store->setString("", "lastName");
    // getString returns an empty text for an absent key as well, so only this check tells a stored
    // empty string from nothing stored.
    EXPECT_TRUE(store->isStringAtKey("lastName"));
    EXPECT_EQ(store->getString("lastName"), "");
    EXPECT_TRUE(m_events.messages.empty());
}

TEST_F(SaveControllerTest, UndecipherableValueGivesDefaultAndTellsThePlayerOnce) {
    {
        auto store = open();
        store->setInt(42, "classic4x4Score");
        store->setInt(43, "classic4x4BestScore");
        // The scope ends the first store once its values are on disk, so the file is edited with
        // no store holding it.
        ASSERT_TRUE(store->flush());
    }
    std::string text = readFile(m_folder.file("settings.xml"));
    // Hand-edit the last digit of each value's first number (only its lowest 8 bits count).
    for (std::size_t at = text.find("<int>"); at != std::string::npos; at = text.find("<int>", at + 1)) {
        // The first dash after the tag ends the first number, so the character before it is that
        // number's last digit.
        char& digit = text[text.find('-', at) - 1];
        // The digit always changes: a 9 becomes 1 and anything else becomes 9. The number shifts
        // by 1 to 9, for example 124 to 129, which is never a multiple of 256, so its lowest 8
        // bits change as well.
        digit = digit == '9' ? '1' : '9';
    }
    writeFile(m_folder.file("settings.xml"), text);
    auto store = open();
    EXPECT_EQ(store->getInt("classic4x4Score"), 0);
    EXPECT_EQ(store->getInt("classic4x4BestScore"), 0);
    EXPECT_TRUE(
        toldDamage(m_events, "settings.xml", "a value in it could not be read and counts as nothing"));
    // Two values are spoiled and both are read, yet the file is set aside once and not once per
    // value.
    EXPECT_EQ(filesStartingWith(m_folder.path(), "settings.xml.corrupt-").size(), 1u);
}

// A value under another type's tag can be neither read nor replaced: it is kept in the copy, told,
// and dropped from the settings so the next write of it counts.
TEST_F(SaveControllerTest, KeyWithoutMatchingValueElementIsKeptToldAndReset) {
    // The other three type objects are present and empty, so the bool element inside the INT
    // object is the only thing wrong with this file.
    writeFile(
        m_folder.file("settings.xml"),
        "<?xml version=\"1.0\"?>\n<LAST_USER>default</LAST_USER>\n<USERS><USER name=\"default\"><VARIABLES>"
        "<OBJECT type=\"STRING\"/><OBJECT type=\"INT\"><key>odd</key><bool>1-0-0-0-</bool></OBJECT>"
        "<OBJECT type=\"FLOAT\"/><OBJECT type=\"BOOL\"/></VARIABLES></USER></USERS>\n");
    auto store = open();
    EXPECT_TRUE(toldDamage(m_events, "settings.xml",
                           "the value \"odd\" was stored under another type than INT and was reset"));
    EXPECT_EQ(m_events.reports, std::vector<std::string>{"MAIN_SETTINGS_Wrong_shape"});
    const std::vector<std::string> copies = filesStartingWith(m_folder.path(), "settings.xml.corrupt-");
    ASSERT_EQ(copies.size(), 1u);
    // filesStartingWith gives bare names, so the folder has to be put in front again. The copy
    // must still show the misplaced element that the live settings drop below.
    EXPECT_NE(readFile(m_folder.file(copies[0])).find("<bool>1-0-0-0-</bool>"), std::string::npos);
    EXPECT_EQ(store->getInt("odd"), 0);
    EXPECT_EQ(store->serializeSettings().find("<bool>1-0-0-0-</bool>"), std::string::npos);
    // Proves the reset worked: with the odd pair gone, a new write under the same key is stored
    // and read normally.
    store->setInt(3, "odd");
    EXPECT_EQ(store->getInt("odd"), 3);
}

TEST_F(SaveControllerTest, Users) {
    auto store = open();
    // Refused because a store must keep at least one user; the next call is refused because no
    // such user exists.
    EXPECT_FALSE(store->removeUser("default"));  // the only user
    EXPECT_FALSE(store->removeUser("nobody"));
    store->addUser("anna");
    // Adding a name twice has no effect: the list below shows anna once, and the names stay in the
    // order they were added.
    store->addUser("anna");
    store->addUser("bob");
    EXPECT_EQ(store->getUserNames(), (std::vector<std::string>{"default", "anna", "bob"}));
    // Written for default, since addUser does not switch to the user it adds.
    store->setInt(1, "x");
    store->setUser("anna");
    EXPECT_EQ(store->getCurrentUserName(), "anna");
    // Variables belong to the user, so the x that default set to 1 is absent for anna and gives 0.
    EXPECT_EQ(store->getInt("x"), 0);
    store->setInt(2, "x");
    ASSERT_TRUE(store->flush());
    {
        // A second store checks the file while the first stays open; the removals below then go on
        // from the first store's own memory.
        auto reopened = open();
        EXPECT_EQ(reopened->getCurrentUserName(), "anna");
        EXPECT_EQ(reopened->getInt("x"), 2);
        const std::string text = readFile(m_folder.file("settings.xml"));
        // The newest LAST_USER comes after USERS, and there is only one.
        EXPECT_GT(text.find("<LAST_USER>anna</LAST_USER>"), text.find("</USERS>"));
        EXPECT_EQ(text.find("<LAST_USER>default"), std::string::npos);
    }
    // Removing the current user is allowed while others remain. The store falls back to default,
    // whose x is still 1, and bob is untouched.
    EXPECT_TRUE(store->removeUser("anna"));
    EXPECT_EQ(store->getCurrentUserName(), "default");
    EXPECT_EQ(store->getInt("x"), 1);
    EXPECT_FALSE(store->isUserExist("anna"));
    EXPECT_TRUE(store->isUserExist("bob"));
}

TEST_F(SaveControllerTest, UnknownCurrentUserIsCreatedSoWritesAreKept) {
    // LAST_USER names a user that has no entry under USERS, so a value set for the current user
    // has nowhere to go unless the store creates that user first.
    writeFile(
        m_folder.file("settings.xml"),
        "<?xml version=\"1.0\"?>\n<LAST_USER>ghost</LAST_USER>\n<USERS><USER name=\"default\"><VARIABLES>"
        "<OBJECT type=\"STRING\"/><OBJECT type=\"INT\"/><OBJECT type=\"FLOAT\"/><OBJECT type=\"BOOL\"/>"
        "</VARIABLES></USER></USERS>\n");
    {
        auto store = open();
        store->setInt(9, "kept");
        EXPECT_TRUE(store->isUserExist("ghost"));
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(open()->getInt("kept"), 9);
}

struct DamagedCase {
    const char* name;
    // An empty text stands for a healthy file cut short, which the test makes itself because the
    // enciphered content is only known at run time.
    std::string content;
    // Whether the value 77 saved before the damage must still be readable afterwards; if not, the
    // default 0 is expected.
    bool keepsRecoveredValue;
};

class DamagedSettings : public SaveControllerTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettings, IsReportedKeptAsideAndTheGameGoesOn) {
    std::string good;
    {
        auto store = open();
        store->setInt(77, "classic4x4BestScore");
        ASSERT_TRUE(store->flush());
        good = readFile(m_folder.file("settings.xml"));
    }
    // A file laid out as on a first start ends with the closing tags of USER and USERS. Losing 12
    // characters removes the whole last line and the end of the one before, leaving an unfinished
    // closing tag after all the values.
    const std::string damaged =
        GetParam().content.empty() ? good.substr(0, good.size() - 12) : GetParam().content;
    writeFile(m_folder.file("settings.xml"), damaged);

    auto store = open();
    // Exactly one report over both openings, so the healthy first store must have made none. The
    // assert also guards the reads of element 0 below.
    ASSERT_EQ(m_events.reports.size(), 1u);
    // rfind with position 0 matches only at the very start, so this tests the prefix.
    EXPECT_EQ(m_events.reports[0].rfind("MAIN_SETTINGS_", 0), 0u) << m_events.reports[0];
    EXPECT_EQ(m_events.reports[0].find(' '), std::string::npos);
    EXPECT_FALSE(m_events.wrongCategory);
    const auto copies = filesStartingWith(m_folder.path(), "settings.xml.corrupt-");
    ASSERT_EQ(copies.size(), 1u);
    // The copy has to equal the damaged file byte for byte, not a repaired or parsed form of it.
    EXPECT_EQ(readFile(m_folder.file(copies[0])), damaged);

    EXPECT_EQ(store->getInt("classic4x4BestScore"), GetParam().keepsRecoveredValue ? 77 : 0);
    store->setInt(5, "after");
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(readFile(m_folder.file(copies[0])), damaged);  // the copy outlives the rewrite
    // Emptied so that the check after the next opening sees only new reports; none may come,
    // because the flush has replaced the damaged file with a sound one.
    m_events.reports.clear();
    auto reopened = open();
    EXPECT_TRUE(m_events.reports.empty());
    EXPECT_EQ(reopened->getInt("after"), 5);
}

// Only the truncated file still contains the saved 77. The other three texts never held it, so
// they expect 0.
INSTANTIATE_TEST_SUITE_P(
    Corruption, DamagedSettings,
    ::testing::Values(DamagedCase{"Truncated", "", true},
                      DamagedCase{"Garbage", std::string("\x01\x89PNG\r\n garbage <<<", 19), false},
                      DamagedCase{"UnclosedElement",
                                  "<?xml version=\"1.0\"?>\n<LAST_USER>default</LAST_USER>\n<USERS><USER",
                                  false},
                      DamagedCase{"MismatchedTags", "<LAST_USER>default</USERS>", false}),
    [](const auto& info) { return std::string(info.param.name); });

// What the store tells the log when files go wrong: one line per event, tagged "persistence".
TEST_F(SaveControllerTest, TroubleIsLoggedUnderItsOwnTag) {
    struct Case {
        const char* name;
        std::function<void()> cause;
        std::vector<std::string> expected;  // fragments of lines, in order
    };
    // Each cause performs the whole mishap, including any healthy save it needs first, because
    // every case starts in an empty folder.
    const std::vector<Case> cases = {
        {"damaged settings",
         [this] {
             writeFile(m_folder.file("settings.xml"), "<LAST_USER>default</USERS>");
             open();
         },
         {"E/persistence: ERROR FILE MAIN_SETTINGS_",
          "W/persistence: " + m_folder.file("settings.xml") + " is damaged ("}},
        {"undecipherable value",
         [this] {
             {
                 auto store = open();
                 store->setInt(42, "classic4x4Score");
                 ASSERT_TRUE(store->flush());
             }
             std::string text = readFile(m_folder.file("settings.xml"));
             // The same edit as in the test of undecipherable values, applied to the first int
             // element only.
             char& digit = text[text.find('-', text.find("<int>")) - 1];
             digit = digit == '9' ? '1' : '9';
             writeFile(m_folder.file("settings.xml"), text);
             open()->getInt("classic4x4Score");
         },
         {"W/persistence: stored value under \"classic4x4Score\" does not decipher"}},
        {"failed write",
         [this] {
             auto store = open();
             // A hook that returns false makes that step fail. Everything before the rename
             // succeeds, so the failure comes at the last moment, with the temporary file already
             // made.
             store->setWriteStepHook(
                 [](AtomicFile::Step step, const std::string&) { return step != AtomicFile::Step::Rename; });
             // Takes the place of the wait between attempts, so the case does not slow the run.
             store->setPauseHook([](std::chrono::milliseconds) {});
             store->setInt(12, "classic4x4Score");
             EXPECT_FALSE(store->flush());
         },
         {"W/persistence: writing " + m_folder.file("settings.xml") + " failed (attempt 1)",
          "W/persistence: writing " + m_folder.file("settings.xml") + " failed (attempt 2)",
          "E/persistence: ERROR FILE MAIN_SETTINGS_Write_failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the case before, such as its corrupt copies, would change what this one
        // logs.
        std::filesystem::remove_all(m_folder.path());
        std::filesystem::create_directories(m_folder.path());
        // Created after the folder is reset and before the cause runs, and gone at the end of the
        // round, so each case sees only its own lines.
        test_support::LogCapture log;
        c.cause();
        std::vector<std::string> found;
        // Fragments are collected in the order of the log, so the comparison below fails if one is
        // missing, repeated or out of order. Lines that match no fragment are ignored.
        for (const std::string& line : log.lines()) {
            for (const std::string& fragment : c.expected) {
                if (line.find(fragment) != std::string::npos)
                    found.push_back(fragment);
            }
        }
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(SaveControllerTest, WellFormedFileWithoutStructureIsRepaired) {
    // This text parses as XML but has neither LAST_USER nor USERS, so no parse error reveals that
    // the structure must be built.
    writeFile(m_folder.file("settings.xml"), "<?xml version=\"1.0\"?>\n<SOMETHING/>\n");
    {
        auto store = open();
        EXPECT_EQ(store->getCurrentUserName(), "default");
        store->setInt(4, "k");
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(open()->getInt("k"), 4);
}

TEST_F(SaveControllerTest, FailedWritesAreRetriedBrieflyReportedAndKeptForTheNextFlush) {
    auto store = open();
    int attempts = 0;
    bool failing = true;
    // Each attempt starts by creating a temporary file, so counting that step counts attempts. The
    // flag is captured by reference, so the same hook lets writes through once it is cleared.
    store->setWriteStepHook([&](AtomicFile::Step step, const std::string&) {
        if (step == AtomicFile::Step::CreateTemporary)
            ++attempts;
        return !(failing && step == AtomicFile::Step::Rename);
    });
    int pauses = 0;
    // Adds up what the store asked to wait; nothing really sleeps.
    std::chrono::milliseconds paused{0};
    store->setPauseHook([&](std::chrono::milliseconds ms) {
        ++pauses;
        paused += ms;
    });
    auto* turn = PlaygroundTurn::create(1);
    turn->addTileStats(TileStats(1, 1, 2, 2, TILE_STAYED));
    store->setPlaygroundTurn(turn, "classic4x4");
    store->setInt(12, "classic4x4Score");

    EXPECT_FALSE(store->flush());
    // Two files are due, the settings and one board, and each gets the full number of attempts.
    // The reports below name them in that order.
    EXPECT_EQ(attempts, 2 * SaveController::kWriteAttempts);
    EXPECT_LE(paused, SaveController::kFlushPauseBudget);
    EXPECT_EQ(m_events.reports,
              (std::vector<std::string>{"MAIN_SETTINGS_Write_failed", "MAIN_classic4x4_Write_failed"}));
    // A failed board stays in memory for the next flush, and its real file must not appear half
    // written.
    EXPECT_TRUE(store->hasPendingBoard("classic4x4"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("classic4x4.xml")));
    EXPECT_TRUE(filesStartingWith(m_folder.path(), ".").empty());  // no temporaries left behind

    failing = false;
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->hasPendingBoard("classic4x4"));
    // Both last checks use new stores, so they read what the second flush put on disk.
    EXPECT_EQ(open()->getInt("classic4x4Score"), 12);
    EXPECT_EQ(open()->getPlaygroundTurns("classic4x4").size(), 1u);
}

TEST_F(SaveControllerTest, ManyFailingBoardsStayWithinThePauseBudget) {
    auto store = open();
    store->setWriteStepHook([](AtomicFile::Step, const std::string&) { return false; });
    std::chrono::milliseconds paused{0};
    store->setPauseHook([&](std::chrono::milliseconds ms) { paused += ms; });
    // A board with no turns still counts as something to write, so this queues forty files that
    // all fail at the first step.
    for (int i = 0; i < 40; ++i)
        store->setPlaygroundTurns(std::vector<PlaygroundTurn*>{}, "board" + std::to_string(i));
    EXPECT_FALSE(store->flush());
    // The budget covers the whole flush, not each file; otherwise the waiting would grow with the
    // number of failing boards.
    EXPECT_LE(paused, SaveController::kFlushPauseBudget);
}

TEST_F(SaveControllerTest, FileDecodeRoundTripAndDamagedFileIsLeftAlone) {
    auto store = open();
    const std::string path = m_folder.file("data.txt");
    writeFile(path, "line one\nline two\r\n");
    // With false the call enciphers the file in place, and with true it deciphers it.
    EXPECT_TRUE(store->fileDecode(path, false));
    EXPECT_NE(readFile(path), "line oneline two");
    EXPECT_TRUE(store->fileDecode(path, true));
    // Line ends are not kept: the two lines come back joined, without the line feed or the
    // carriage return.
    EXPECT_EQ(readFile(path), "line oneline two");
    // Text that does not decipher makes the call fail, and the file must then keep its content
    // instead of being emptied or half replaced.
    writeFile(path, "1-2-3-4-5-6-7-8-");
    EXPECT_FALSE(store->fileDecode(path, true));
    EXPECT_EQ(readFile(path), "1-2-3-4-5-6-7-8-");
    EXPECT_FALSE(store->fileDecode(m_folder.file("missing.txt"), true));
}

TEST_F(SaveControllerTest, StaleTemporariesOfAKilledWriterAreRemovedAtStart) {
    open();
    // The two names differ only in their suffix: abcdef has six characters, as the writer's own
    // temporaries do, while the other has fourteen and must be left alone.
    writeFile(m_folder.file(".settings.xml.tmp-abcdef"), "half");
    writeFile(m_folder.file(".settings.xml.tmp-keep-me-please"), "not ours");
    open();
    EXPECT_FALSE(std::filesystem::exists(m_folder.file(".settings.xml.tmp-abcdef")));
    EXPECT_TRUE(std::filesystem::exists(m_folder.file(".settings.xml.tmp-keep-me-please")));
}

}  // namespace
