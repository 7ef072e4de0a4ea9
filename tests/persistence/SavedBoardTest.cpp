/*
 * Checks how boards, kept as lists of turns with tile records, travel through a store into one
 * file per mode and back. Tests build turns with makeTurn, hand them to the store, flush, and
 * compare plain copies of the records taken with contents. The rest write files that do not parse,
 * do not decipher or hold impossible records, and check how much of the game is kept, what the
 * player is told and that a single copy is set aside. The last test compares the written
 * attributes with the cipher directly, without reading the board back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "persistence/SavedBoard.h"

using namespace persistence_testing;

namespace {

engine::RefPtr<PlaygroundTurn> makeTurn(const std::vector<TileStats>& records) {
    engine::RefPtr<PlaygroundTurn> turn = PlaygroundTurn::create(static_cast<unsigned>(records.size()));
    for (const TileStats& stats : records)
        turn->addTileStats(stats);
    return turn;
}

// Copies the records out of the turns, so that two boards compare by value and not by which
// objects hold them.
std::vector<std::vector<TileStats>> contents(const std::vector<engine::RefPtr<PlaygroundTurn>>& turns) {
    std::vector<std::vector<TileStats>> result;
    for (const auto& turn : turns) {
        // Added before the records are read, so a turn without any still yields an empty list and
        // is not confused with a missing turn.
        result.emplace_back();
        for (const auto& stats : turn->getStatss())
            result.back().push_back(*stats);
    }
    return result;
}

class SavedBoardTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the folder and the events.
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
    StoreEvents m_events;
};

TEST_F(SavedBoardTest, TurnsRoundTripThroughTheFile) {
    // Outermost are the cases, then the turns, then the records. A board with no turns and a board
    // with one empty turn are separate cases and must stay distinct after reading.
    const std::vector<std::vector<std::vector<TileStats>>> cases = {
        {},    // no turns
        {{}},  // one turn without records
        {{TileStats(5, 4, 1, 1, TILE_MOVED), TileStats(0, -1, 1, -1, TILE_CREATED)}},
        {{TileStats(3, 2, 2, 2, TILE_DESTROYED), TileStats(3, 1, 3, 2, TILE_MERGED)},
         {},
         {TileStats(255, 255, 998, 998, TILE_STAYED), TileStats(24, 24, 26, 25, TILE_MERGED)}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<engine::RefPtr<PlaygroundTurn>> turns;
        for (const auto& records : cases[i])
            turns.push_back(makeTurn(records));
        auto store = openStore(m_folder.path(), m_events);
        // A key of its own for each case keeps their files apart. It names no board size, so cells
        // up to 255 are accepted, which the last case needs.
        const std::string key = "practice" + std::to_string(i);
        store->setPlaygroundTurns(turns, key);
        // Before the flush the pending board is what a rebuilt screen must see.
        EXPECT_EQ(contents(store->getPlaygroundTurns(key)), cases[i]) << i;
        EXPECT_FALSE(std::filesystem::exists(m_folder.file(key + ".xml")))
            << "nothing written before the flush";
        ASSERT_TRUE(store->flush());
        // A new store has no pending board, so this result must come from the file.
        EXPECT_EQ(contents(openStore(m_folder.path(), m_events)->getPlaygroundTurns(key)), cases[i]) << i;
    }
    EXPECT_TRUE(m_events.messages.empty());
    EXPECT_TRUE(m_events.reports.empty());
}

TEST_F(SavedBoardTest, SecondSaveBeforeFlushReplacesTheFirst) {
    auto store = openStore(m_folder.path(), m_events);
    store->setPlaygroundTurn(makeTurn({TileStats(1, 1, 1, 1, TILE_STAYED)}).get(), "classic4x4");
    store->setPlaygroundTurn(makeTurn({TileStats(2, 2, 2, 2, TILE_STAYED)}).get(), "classic4x4");
    int boardWrites = 0;
    store->setWriteStepHook([&](AtomicFile::Step step, const std::string& path) {
        // The flush may write the settings too, so only temporaries made for the board's path are
        // counted. One write shows that the first board was dropped, not written and then
        // overwritten.
        if (step == AtomicFile::Step::CreateTemporary && path.find("classic4x4") != std::string::npos)
            ++boardWrites;
        // Every step is let through; this hook only watches.
        return true;
    });
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(boardWrites, 1);
    EXPECT_EQ(contents(store->getPlaygroundTurns("classic4x4")),
              (std::vector<std::vector<TileStats>>{{TileStats(2, 2, 2, 2, TILE_STAYED)}}));
}

TEST_F(SavedBoardTest, MissingFileIsANewGameWithoutReport) {
    EXPECT_TRUE(openStore(m_folder.path(), m_events)->getPlaygroundTurns("xtile5x5").empty());
    EXPECT_TRUE(m_events.reports.empty());
}

TEST_F(SavedBoardTest, UnparsableFileIsReportedAndKeptAside) {
    for (const std::string content : {"<TURN><TILE_STATS currentIndex=\"1-2", "just some text", "<?xml"}) {
        // A folder and an event list for each text, so the counts of one report and one copy hold
        // for every round.
        test_support::TempFolder folder;
        StoreEvents events;
        writeFile(folder.file("survival4x4.xml"), content);
        auto store = openStore(folder.path(), events);
        EXPECT_TRUE(store->getPlaygroundTurns("survival4x4").empty());
        ASSERT_EQ(events.reports.size(), 1u) << content;
        EXPECT_EQ(events.reports[0].rfind("MAIN_survival4x4_", 0), 0u);
        EXPECT_EQ(events.reports[0].find(' '), std::string::npos);
        EXPECT_EQ(filesStartingWith(folder.path(), "survival4x4.xml.corrupt-").size(), 1u);
    }
}

TEST_F(SavedBoardTest, DamagedOrMissingAttributesReadAsZeroWithAnAlert) {
    auto store = openStore(m_folder.path(), m_events);
    // Enciphered under the name currentIndex, so it can be read back only from that attribute.
    const std::string good = store->str_encode("9", "currentIndex");
    // Only currentIndex can be read, as 9. previousIndex does not decipher and both levels are
    // absent, so they count as 0, and so does action, where 0 means TILE_MOVED. The elements with
    // other names around and inside the turn are skipped.
    writeFile(m_folder.file("classic5x5.xml"), "<IGNORED/>\n<TURN>\n<TILE_STATS currentIndex=\"" + good +
                                                   "\" previousIndex=\"1-2-3-4-5-6-7-8-\" action=\"" + good +
                                                   "\"/>\n<OTHER/>\n</TURN>\n");
    const auto turns = store->getPlaygroundTurns("classic5x5");
    ASSERT_EQ(turns.size(), 1u);
    ASSERT_EQ(turns[0]->count(), 1.0);
    // "action" was enciphered under another name: it does not decipher either.
    EXPECT_EQ(turns[0]->getStatsAtIndex(0), TileStats(9, 0, 0, 0, TILE_MOVED));
    // Two attributes fail, yet there is one general alert and one message about the file, not a
    // pair for each bad value.
    ASSERT_EQ(m_events.messages.size(), 2u);
    EXPECT_EQ(m_events.messages[0], "Game data was corrupted!");
    EXPECT_EQ(m_events.messages[1].rfind("classic5x5.xml was damaged: a value in it could not be read", 0),
              0u)
        << m_events.messages[1];
    EXPECT_EQ(filesStartingWith(m_folder.path(), "classic5x5.xml.corrupt-").size(), 1u);
}

// Records that decipher but make no sense end the game at the first turn holding one: the turns
// before it are played, the file is kept once and the player told.
TEST_F(SavedBoardTest, UnsoundTurnsEndTheGameWhereTheyStart) {
    // A valid turn on its own: one tile moves from cell 4 to 5, and a new one appears in cell 0
    // with -1 for the place and level it did not have before.
    const std::vector<TileStats> sound = {TileStats(5, 4, 1, 1, TILE_MOVED),
                                          TileStats(0, -1, 1, -1, TILE_CREATED)};
    // Each record is wrong for a board of 16 cells, numbered 0 to 15. Cell 16 is one too far, a
    // created tile may not come from cell 2, and the last row puts a second tile on cell 5, which
    // the first sound record already fills.
    const struct {
        const char* name;
        TileStats record;
    } cases[] = {
        {"CellPastTheBoard", TileStats(16, 15, 1, 1, TILE_MOVED)},
        {"NegativeCell", TileStats(-7, 3, 1, 1, TILE_MOVED)},
        {"LevelPastTheLargestTile", TileStats(3, 3, 27, 27, TILE_STAYED)},
        {"SwappedCellAndLevel", TileStats(2, 2, 15, 2, TILE_STAYED)},
        {"SwappedLevelAndCell", TileStats(21, 20, 3, 3, TILE_MOVED)},
        {"UnknownAction", TileStats(3, 3, 1, 1, TileAction(77))},
        {"NewTileFromACell", TileStats(3, 2, 1, -1, TILE_CREATED)},
        {"SecondTileOnACell", TileStats(5, 6, 2, 2, TILE_MOVED)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempFolder folder;
        StoreEvents events;
        std::vector<TileStats> spoiled = sound;
        spoiled.push_back(c.record);
        {
            auto store = openStore(folder.path(), events);
            // The third of four turns is spoiled. The fourth is sound but builds on a turn that
            // cannot be trusted, so the game keeps only the first two.
            store->setPlaygroundTurns({makeTurn(sound), makeTurn(sound), makeTurn(spoiled), makeTurn(sound)},
                                      "classic4x4");
            ASSERT_TRUE(store->flush());
        }
        // Dropped so that only what the second store says is counted.
        events = {};
        auto store = openStore(folder.path(), events);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(contents(store->getPlaygroundTurns("classic4x4")),
                  (std::vector<std::vector<TileStats>>{sound, sound}));
        // A nonsense number must not lead to long work, such as a loop or an allocation of its
        // size.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        ASSERT_EQ(events.messages.size(), 2u);
        EXPECT_EQ(
            events.messages[1].rfind("classic4x4.xml was damaged: the game goes on from the last of its 2 "
                                     "intact turns. A copy of it was kept as classic4x4.xml.corrupt-",
                                     0),
            0u)
            << events.messages[1];
        EXPECT_EQ(events.reports, std::vector<std::string>{"MAIN_classic4x4_Unsound_turns"});
        // Reading the same board again must neither make another copy nor tell the player a second
        // time.
        store->getPlaygroundTurns("classic4x4");
        EXPECT_EQ(filesStartingWith(folder.path(), "classic4x4.xml.corrupt-").size(), 1u);
        EXPECT_EQ(events.messages.size(), 2u) << "told once";
    }
}

TEST(SavedBoardCells, TheModeKeyNamesTheBoardsSize) {
    // The size is the product of the two numbers around the x, so 3x4 gives 12 even with text
    // after it. A key without a usable size gets 256, and so does 99x99, whose 9801 cells are not
    // taken.
    EXPECT_EQ(SavedBoard::cellsOfKey("classic4x4"), 16);
    EXPECT_EQ(SavedBoard::cellsOfKey("practice5x5"), 25);
    EXPECT_EQ(SavedBoard::cellsOfKey("survival3x4x"), 12);
    EXPECT_EQ(SavedBoard::cellsOfKey("practice"), 256);
    EXPECT_EQ(SavedBoard::cellsOfKey("x99x99"), 256);
}

}  // namespace

namespace {

// A board enciphers each distinct value once per attribute name: the file must still hold, for
// every attribute, exactly what the cipher gives for that value under that name, values at the
// edges of what is enciphered once (and past them) included.
TEST_F(SavedBoardTest, RepeatedValuesAreStoredAsTheCipherWritesThemUnderEachName) {
    // Values repeat within a record, across records and across both turns, so a text kept for one
    // attribute name and wrongly used for another would show. Some records are impossible on this
    // board, which does no harm because the file is inspected directly and not loaded as a game.
    const std::vector<TileStats> records = {
        TileStats(255, 256, 998, -1, TILE_MERGED), TileStats(255, 255, 998, 998, TILE_MERGED),
        TileStats(-1, -2, 0, 0, TILE_MOVED),       TileStats(3, 3, 3, 3, TileAction(3)),
        TileStats(3, 4, 3, 4, TILE_STAYED),        TileStats(256, -1, 26, -1, TILE_CREATED)};
    auto store = openStore(m_folder.path(), m_events);
    store->setPlaygroundTurns({makeTurn(records), makeTurn(records)}, "classic4x4");
    ASSERT_TRUE(store->flush());

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(m_folder.file("classic4x4.xml").c_str()));
    // The order must match that of the values array below, since one index picks from both.
    const char* const names[] = {"currentIndex", "previousIndex", "currentLevel", "previousLevel", "action"};
    int checked = 0;
    for (const pugi::xml_node turn : document.children("TURN")) {
        // Starts again for each turn, because both turns were made from the same records.
        std::size_t i = 0;
        for (const pugi::xml_node stats : turn.children("TILE_STATS")) {
            // Stops before reading past the list if the file holds more records than were saved.
            ASSERT_LT(i, records.size());
            const TileStats& r = records[i++];
            const int values[] = {r.getCurrentIndex(), r.getPreviousIndex(), r.getCurrentLevel(),
                                  r.getPreviousLevel(), static_cast<int>(r.getAction())};
            for (std::size_t a = 0; a < 5; ++a) {
                // This comparison relies on the cipher giving the same text each time for the same
                // value and name.
                EXPECT_EQ(std::string(stats.attribute(names[a]).value()),
                          store->str_encode(std::to_string(values[a]), names[a]))
                    << names[a] << " = " << values[a];
                ++checked;
            }
        }
    }
    // Two turns of six records with five attributes make 60 comparisons. Without this count, a
    // file with no turns would pass, since the loops would not run at all.
    EXPECT_EQ(checked, 2 * 6 * 5);
    EXPECT_TRUE(m_events.reports.empty());
}

}  // namespace
