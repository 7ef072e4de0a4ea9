/*
 * Damages save files on disk and checks what the next start makes of them. The tests share one
 * course: a store saves good data and is destroyed, the file is spoiled, and a new store opens the
 * same folder while its reports and messages are collected in a StoreEvents. They then check the
 * values that survive, the text shown to the player, the number of ".corrupt-" copies and, in many
 * cases, the time taken. The events are usually cleared between the two stores, because toldDamage
 * accepts exactly two messages.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/SaveFileReader.h"
#include "persistence/SavePointJournal.h"

using namespace persistence_testing;

namespace {

// Reserves the full size first, so a million repeats need no regrowing of the string.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A settings file the player or the disk spoiled, and what the next starts must make of it.
struct HostileCase {
    const char* name;
    // Runs once the saving store is gone. It gets the file's path and the bytes that store wrote,
    // and leaves something else at that path.
    std::function<void(const std::string& path, const std::string& good)> spoil;
    bool keepsScore;   // the value saved before the damage survives
    // The whole text between "was damaged: " and ". A copy of it was kept", as toldDamage compares
    // from the start of the message through the copy's name up to ".corrupt-".
    const char* told;  // what the player hears became of the file
};

constexpr const char* kAfresh = "your progress starts afresh";

class HostileSettings : public ::testing::TestWithParam<HostileCase> {
protected:
    // Each test gets a folder of its own, so the copies counted there come from one case.
    test_support::TempFolder m_folder;
    StoreEvents m_events;
};

// Goes through four further starts: one on the damaged file, one with nothing saved in between,
// one that saves, and one that reads that save back.
TEST_P(HostileSettings, StartsQuicklyTellsThePlayerAndKeepsTheDamageOnce) {
    const std::string path = m_folder.file("settings.xml");
    std::string good;
    {
        // The block ends the store's life before the file is spoiled, so nothing it does on the
        // way out can touch the damaged file.
        auto store = openStore(m_folder.path(), m_events);
        store->setInt(77, "classic4x4BestScore");
        ASSERT_TRUE(store->flush());
        good = readFile(path);
    }
    GetParam().spoil(path, good);
    // Drops whatever the first start reported, so the exact counts below belong to the damaged
    // start alone.
    m_events = {};

    const auto started = std::chrono::steady_clock::now();
    auto store = openStore(m_folder.path(), m_events);
    // The bound catches work that grows out of hand with nested or huge input. A start that blocks
    // for good never gets here and hangs the test instead.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_TRUE(toldDamage(m_events, "settings.xml", GetParam().told));
    ASSERT_EQ(m_events.reports.size(), 1u);
    // rfind with position 0 can match at the start alone, so this tests a prefix and leaves the
    // rest of the label open.
    EXPECT_EQ(m_events.reports[0].rfind("MAIN_SETTINGS_", 0), 0u) << m_events.reports[0];
    // A value that did not survive reads as 0, the same as one never saved.
    EXPECT_EQ(store->getInt("classic4x4BestScore"), GetParam().keepsScore ? 77 : 0);
    EXPECT_EQ(filesStartingWith(m_folder.path(), "settings.xml.corrupt-").size(), 1u);

    // A second start before anything was saved keeps no second copy.
    store.reset();
    // The returned store is destroyed at the end of this statement. What it adds to m_events is
    // not looked at; the events are cleared before they are checked again.
    openStore(m_folder.path(), m_events);
    EXPECT_EQ(filesStartingWith(m_folder.path(), "settings.xml.corrupt-").size(), 1u);

    // The game goes on saving into a sound, readable file.
    store = openStore(m_folder.path(), m_events);
    store->setInt(5, "after");
    ASSERT_TRUE(store->flush());
    // Matters most for the Fifo and Directory cases, where something other than a file stood at
    // this path.
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    const std::string written = readFile(path);
    std::string checked = written;
    EXPECT_FALSE(engine::SaveFileReader::repairUtf8(checked));
    m_events = {};
    // With a good file in place the damage must not be announced again, hence no messages at all.
    EXPECT_EQ(openStore(m_folder.path(), m_events)->getInt("after"), 5);
    EXPECT_TRUE(m_events.messages.empty());
}

// The names become test names, so they keep to letters and digits. Only InvalidUtf8 keeps the
// score; in the other cases the saved value is gone, of another type, or belongs to a player who
// is no longer the current one.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileSettings,
    ::testing::Values(
        HostileCase{"DeepOpenNesting",
                    [](const std::string& path, const std::string&) {
                        // A million tags that never close, about 3 MB. A parser that calls itself
                        // once per level would run out of stack.
                        writeFile(path, "<USERS>" + repeated("<a>", 1000000));
                    },
                    false, kAfresh},
        HostileCase{"DeepClosedNesting",
                    [](const std::string& path, const std::string&) {
                        // Here each tag is closed, so the nesting depth is the trouble and not a
                        // missing end.
                        writeFile(path, "<LAST_USER>default</LAST_USER><USERS>" + repeated("<a>", 100000) +
                                            repeated("</a>", 100000) + "</USERS>");
                    },
                    false, kAfresh},
        HostileCase{"Fifo",
                    [](const std::string& path, const std::string&) {
                        // A FIFO has no bytes and no writer here: a plain blocking open for
                        // reading would wait for ever.
                        std::filesystem::remove(path);
                        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                    },
                    false, kAfresh},
        HostileCase{"Directory",
                    [](const std::string& path, const std::string&) {
                        std::filesystem::remove(path);
                        std::filesystem::create_directory(path);
                        // The file inside keeps the folder from being removed as an empty one, and
                        // a plain file cannot be renamed over a folder, so it has to be moved out
                        // of the way.
                        writeFile(path + "/inside", "x");
                    },
                    false, kAfresh},
        HostileCase{"Huge",
                    [](const std::string& path, const std::string& good) {
                        // The good text stays at the front and zero bytes stretch the file to 64
                        // MiB. The score is still expected to be lost, so a file of this size is
                        // not mined for its readable start.
                        writeFile(path, good);
                        // Sparse: a huge file without the disk space.
                        ASSERT_EQ(::truncate(path.c_str(), 64 << 20), 0);
                    },
                    false, kAfresh},
        HostileCase{"InvalidUtf8",
                    [](const std::string& path, const std::string& good) {
                        std::string flipped = good;
                        // 0xFF and 0xFE occur nowhere in valid UTF-8. They go in front of the
                        // <USERS> tag, outside the saved values, which is why the 77 can survive.
                        flipped.insert(flipped.find("<USERS>"), "\xFF\xFE");
                        writeFile(path, flipped);
                    },
                    true, "what could be read of your progress was kept"},
        HostileCase{"Empty", [](const std::string& path, const std::string&) { writeFile(path, ""); }, false,
                    kAfresh},
        // Well-formed files of the wrong shape.
        HostileCase{"NoUsers",
                    [](const std::string& path, const std::string&) {
                        writeFile(path, "<?xml version=\"1.0\"?>\n<LAST_USER>default</LAST_USER>\n");
                    },
                    false, "it held no players, so your progress starts afresh"},
        HostileCase{"IntsUnderAnotherTag",
                    [](const std::string& path, const std::string& good) {
                        std::string text = good;
                        // The search may resume at the same spot because "<float>" does not
                        // contain "<int>". The closing tags get a loop of their own, so the
                        // elements still match and just their type is wrong.
                        for (std::size_t at = text.find("<int>"); at != std::string::npos;
                             at = text.find("<int>", at))
                            text.replace(at, 5, "<float>");
                        for (std::size_t at = text.find("</int>"); at != std::string::npos;
                             at = text.find("</int>", at))
                            text.replace(at, 6, "</float>");
                        writeFile(path, text);
                    },
                    false,
                    "the value \"classic4x4BestScore\" was stored under another type than INT and "
                    "was reset"},
        HostileCase{"LastUserNamesNoUser",
                    [](const std::string& path, const std::string& good) {
                        std::string text = good;
                        // 18 is the length of "<LAST_USER>default", 11 for the tag and 7 for the
                        // name. The closing tag stays, and the players' own data is untouched, so
                        // the score is still in the file but under another name than "ghost".
                        text.replace(text.find("<LAST_USER>default"), 18, "<LAST_USER>ghost");
                        writeFile(path, text);
                    },
                    false, "its last player \"ghost\" was not among its players, so a new one was made"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose every value was spoiled is kept and told once, and still starts at once.
TEST(HostileValues, ThousandsOfSpoiledValuesAreKeptAndToldOnce) {
    test_support::TempFolder folder;
    StoreEvents events;
    {
        auto store = openStore(folder.path(), events);
        // value0 is saved as 0, so it counts among the zeros below whether or not its damage is
        // noticed.
        for (int i = 0; i < 3000; ++i)
            store->setInt(i, "value" + std::to_string(i));
        ASSERT_TRUE(store->flush());
    }
    std::string text = readFile(folder.file("settings.xml"));
    // The last digit of each value's first number (only its lowest 8 bits count).
    for (std::size_t at = text.find("<int>"); at != std::string::npos; at = text.find("<int>", at + 1)) {
        // The number ends at the first '-' after the tag, so the character before that is its last
        // digit.
        char& digit = text[text.find('-', at) - 1];
        // Makes sure the digit changes: 40 becomes 49 and 39 becomes 31. The number moves by 1 to
        // 9, never by a multiple of 256, so its lowest 8 bits change too.
        digit = digit == '9' ? '1' : '9';
    }
    writeFile(folder.file("settings.xml"), text);
    events = {};
    // The clock covers the lookups as well as the start, since a cost paid per damaged value would
    // show in the getInt calls.
    const auto started = std::chrono::steady_clock::now();
    auto store = openStore(folder.path(), events);
    int zeros = 0;
    for (int i = 0; i < 3000; ++i)
        zeros += store->getInt("value" + std::to_string(i)) == 0 ? 1 : 0;
    // Looked up again per value it took 4.5 s (a Release build); once per file, a fraction of one.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // Leaves room for up to 99 values that read as something other than 0.
    EXPECT_GT(zeros, 2900);
    // toldDamage wants exactly two messages, so thousands of bad values must add up to one
    // telling.
    EXPECT_TRUE(toldDamage(events, "settings.xml", "a value in it could not be read and counts as nothing"));
    EXPECT_EQ(filesStartingWith(folder.path(), "settings.xml.corrupt-").size(), 1u);
}

// INT_MIN has no positive counterpart in an int, so storing or checking it by way of its absolute
// value would overflow.
TEST(HostileValues, ExtremeNumbersComeBackAsTheyWereSaved) {
    test_support::TempFolder folder;
    StoreEvents events;
    {
        auto store = openStore(folder.path(), events);
        store->setInt(INT_MAX, "classic4x4Score");
        store->setInt(INT_MIN, "classic4x4Rotation");
        ASSERT_TRUE(store->flush());
    }
    auto store = openStore(folder.path(), events);
    EXPECT_EQ(store->getInt("classic4x4Score"), INT_MAX);
    EXPECT_EQ(store->getInt("classic4x4Rotation"), INT_MIN);
}

class DamagedBoard : public ::testing::Test {
protected:
    // Gives each turn records of its own, so a mix-up shows: turn 2 moves from 2 to 3 and creates
    // at 12. The store is local and gone on return, which leaves the caller free to spoil the
    // file.
    std::vector<engine::RefPtr<PlaygroundTurn>> saveTurns(int count) {
        std::vector<engine::RefPtr<PlaygroundTurn>> turns;
        for (int i = 0; i < count; ++i) {
            engine::RefPtr<PlaygroundTurn> turn = PlaygroundTurn::create(2);
            turn->addTileStats(TileStats(i, i + 1, 1, 1, TILE_MOVED));
            turn->addTileStats(TileStats(10 + i, -1, 2, -1, TILE_CREATED));
            turns.push_back(turn);
        }
        auto store = openStore(m_folder.path(), m_events);
        store->setPlaygroundTurns(turns, "practice4x4");
        // EXPECT, as a function that returns a value cannot use ASSERT; a failed save is recorded
        // and the test goes on.
        EXPECT_TRUE(store->flush());
        return turns;
    }

    // Declared first, so it is in place before a test makes its first turn and is destroyed after
    // the other members.
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
    StoreEvents m_events;
};

TEST_F(DamagedBoard, CutShortKeepsItsIntactTurns) {
    const auto saved = saveTurns(4);
    const std::string path = m_folder.file("practice4x4.xml");
    const std::string whole = readFile(path);
    // Losing the last 20 bytes breaks the end of the file and the fourth turn with it, while the
    // three before it stay whole.
    writeFile(path, whole.substr(0, whole.size() - 20));

    const auto started = std::chrono::steady_clock::now();
    auto store = openStore(m_folder.path(), m_events);
    const auto turns = store->getPlaygroundTurns("practice4x4");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_EQ(turns.size(), 3u);
    for (std::size_t i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i]->getStatsAtIndex(0), saved[i]->getStatsAtIndex(0)) << i;
    // The events were not cleared after saveTurns, so this also requires that the good save showed
    // no message.
    EXPECT_TRUE(
        toldDamage(m_events, "practice4x4.xml", "the game goes on from the last of its 3 intact turns"));
    EXPECT_EQ(filesStartingWith(m_folder.path(), "practice4x4.xml.corrupt-").size(), 1u);
    // Reading the same board again from the same store must not make another copy.
    store->getPlaygroundTurns("practice4x4");
    EXPECT_EQ(filesStartingWith(m_folder.path(), "practice4x4.xml.corrupt-").size(), 1u);
}

TEST_F(DamagedBoard, FolderInItsPlaceIsMovedAsideAndTheNextSaveWorks) {
    const std::string path = m_folder.file("practice4x4.xml");
    // No board was saved before, so there is nothing to recover and an empty result is right.
    std::filesystem::create_directory(path);
    auto store = openStore(m_folder.path(), m_events);
    EXPECT_TRUE(store->getPlaygroundTurns("practice4x4").empty());
    EXPECT_TRUE(toldDamage(m_events, "practice4x4.xml", "the game in it starts anew"));
    EXPECT_EQ(filesStartingWith(m_folder.path(), "practice4x4.xml.corrupt-").size(), 1u);
    // Closes this store before saveTurns opens its own on the same folder.
    store.reset();
    saveTurns(2);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

}  // namespace

namespace {

// Damage to a board or to the journal: what the player is told, what is kept, how long it takes.
TEST_F(DamagedBoard, EachKindIsToldAndKeptOnce) {
    // In each case file names both the damaged file and, with ".corrupt-" added, its kept copy.
    // The two board cases lose their turns; the two journal cases leave the board alone, so all 4
    // must still be there.
    const struct {
        const char* name;
        const char* file;
        std::function<void(const std::string& folder)> spoil;
        const char* told;
        std::size_t turnsLeft;
    } cases[] = {
        {"EmptyBoard", "practice4x4.xml",
         [](const std::string& folder) { writeFile(folder + "/practice4x4.xml", ""); },
         "it was empty; the game in it starts anew", 0},
        {"BoardOfTextAndNoTurns", "practice4x4.xml",
         [](const std::string& folder) {
             // The tags match, but the one record carries no data, so no turn can be made of it.
             writeFile(folder + "/practice4x4.xml", "<TURN><TILE_STATS/></TURN>");
         },
         "the game in it starts anew", 0},
        {"FlippedJournal", "savepoint.journal",
         [](const std::string& folder) {
             // The journal holds an empty board file. If it were applied in spite of the damage,
             // the 4 turns would be lost, which the count below would show.
             std::string journal =
                 SavePointJournal::encode({{"settings.xml", "<USERS/>"}, {"practice4x4.xml", ""}});
             // Flips one bit in the third character, turning 'S' (0x53) into 'W' (0x57). The
             // length stays the same, so the contents alone are wrong.
             journal[journal.find("<USERS/>") + 2] ^= 0x04;
             writeFile(folder + "/savepoint.journal", journal);
         },
         "the save point it held was not used; your saves stay as they were", 4},
        {"JournalNamingAForeignFile", "savepoint.journal",
         [](const std::string& folder) {
             std::string journal = SavePointJournal::encode({{"settings.xml", "<USERS/>"}});
             // Both names are 12 characters long, so the bytes around the name keep their places.
             journal.replace(journal.find("settings.xml"), 12, "gameservices");
             writeFile(folder + "/savepoint.journal", journal);
         },
         "the save point it held was not used; your saves stay as they were", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture and thus one folder. Without this sweep the copy kept for
        // EmptyBoard would be counted again in the next case, which damages the same file.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            std::filesystem::remove_all(entry.path());
        saveTurns(4);
        c.spoil(m_folder.path());
        m_events = {};
        const auto started = std::chrono::steady_clock::now();
        auto store = openStore(m_folder.path(), m_events);
        // Reads the board before the messages are checked, so damage found at the start and damage
        // found on reading both count.
        EXPECT_EQ(store->getPlaygroundTurns("practice4x4").size(), c.turnsLeft);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_TRUE(toldDamage(m_events, c.file, c.told));
        EXPECT_EQ(filesStartingWith(m_folder.path(), std::string(c.file) + ".corrupt-").size(), 1u);
        // The file the altered journal names must not have been created.
        EXPECT_FALSE(std::filesystem::exists(m_folder.file("gameservices")));
    }
}

}  // namespace
