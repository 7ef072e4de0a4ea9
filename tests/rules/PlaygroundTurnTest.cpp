/*
 * Checks a turn as an ordered list of tile records, from single edits through reversal to emptying
 * it for reuse, and then how the history reuses a dropped turn. Records are compared by value
 * through copies, because a turn holds them by pointer. Lifetime rests on reference counts: a
 * created turn belongs to the current autorelease pool until that drains, so each test opens a
 * pool first. The last test depends on that order, draining the pool before the history drops its
 * oldest turn.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "rules/PlaygroundTurn.h"
#include "rules/TurnHistory.h"

namespace {

// The result is a snapshot, so later edits to the turn do not change it.
std::vector<TileStats> recordsOf(const PlaygroundTurn& turn) {
    std::vector<TileStats> records;
    for (const auto& stats : turn.getStatss())
        records.push_back(*stats);
    return records;
}

// Three records that differ in every field except some levels, so a wrong order shows up in a
// comparison. The fields run current cell, previous cell, current level, previous level, action.
const TileStats kA(0, 1, 2, 2, TILE_MOVED);
const TileStats kB(3, 3, 1, 1, TILE_STAYED);
// A created tile has no earlier place or level, which -1 marks in both previous fields.
const TileStats kC(7, -1, 1, -1, TILE_CREATED);

TEST(TileStats, DefaultsAndFieldOrder) {
    EXPECT_EQ(TileStats(), TileStats(0, 0, 0, 0, TILE_MOVED));
    const TileStats s(4, 5, 6, 7, TILE_MERGED);
    EXPECT_EQ(s.getCurrentIndex(), 4);
    EXPECT_EQ(s.getPreviousIndex(), 5);
    EXPECT_EQ(s.getCurrentLevel(), 6);
    EXPECT_EQ(s.getPreviousLevel(), 7);
    EXPECT_EQ(s.getAction(), TILE_MERGED);
    // The numbers themselves are fixed here: an enumerator inserted ahead of these two would shift
    // them.
    EXPECT_EQ(static_cast<int>(TILE_DESTROYED), 2);
    EXPECT_EQ(static_cast<int>(TILE_CREATED), 3);
}

// Each call treats an index past the end differently: insert appends, remove does nothing, reading
// gives the last record and replace throws. The list goes from A, C to A, B, C, then A, B, C, B,
// and back to three records, so index 3 is the first one replace must refuse.
TEST(PlaygroundTurn, EditsKeepOrder) {
    engine::AutoreleasePool pool;
    engine::RefPtr<PlaygroundTurn> turn = PlaygroundTurn::create(16);
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->count(), 0.0);
    EXPECT_EQ(turn->getStatsAtIndex(3), TileStats());  // no records: a default record, no fault
    turn->addTileStats(kA);
    turn->addTileStats(kC);
    TileStats b = kB;
    turn->insertTileStats(b, 1);
    EXPECT_EQ(recordsOf(*turn), (std::vector<TileStats>{kA, kB, kC}));
    turn->insertTileStats(b, 99);  // past the end appends
    EXPECT_EQ(turn->count(), 4.0);
    turn->removeStatsAtIndex(3);
    turn->removeStatsAtIndex(40);
    EXPECT_EQ(turn->getStatsAtIndex(1), kB);
    EXPECT_EQ(turn->getStatsAtIndex(100), kC);  // clamped to the last record
    TileStats replacement(9, 9, 9, 9, TILE_STAYED);
    turn->replaceTileStats(replacement, 0);
    EXPECT_EQ(turn->getStatsAtIndex(0), replacement);
    EXPECT_THROW(turn->replaceTileStats(replacement, 3), std::out_of_range);
}

TEST(PlaygroundTurn, ReverseCopiesAndReverseInline) {
    engine::AutoreleasePool pool;
    engine::RefPtr<PlaygroundTurn> turn = PlaygroundTurn::create(3);
    for (const TileStats& s : {kA, kB, kC})
        turn->addTileStats(s);
    engine::RefPtr<PlaygroundTurn> reversed = turn->reverse();
    EXPECT_EQ(recordsOf(*reversed), (std::vector<TileStats>{kC, kB, kA}));
    EXPECT_EQ(recordsOf(*turn), (std::vector<TileStats>{kA, kB, kC}));  // the original is untouched
    turn->reverseInline();
    EXPECT_EQ(recordsOf(*turn), recordsOf(*reversed));

    PlaygroundTurn::StatsList list;
    list.push_back(std::make_unique<TileStats>(kB));
    // Null entries are dropped when the list is taken over, so readers can dereference each record
    // without a test.
    list.push_back(nullptr);
    turn->setStatss(std::move(list));
    EXPECT_EQ(recordsOf(*turn), (std::vector<TileStats>{kB}));
}

TEST(PlaygroundTurn, AutoreleasedTurnLivesWhileRetained) {
    engine::RefPtr<PlaygroundTurn> kept;
    {
        engine::AutoreleasePool pool;
        kept = PlaygroundTurn::create(1);
        // One reference belongs to the pool and one to `kept`. Draining the pool gives up the
        // first, and the turn lives on with a count of 1.
        EXPECT_EQ(kept->getReferenceCount(), 2u);
    }
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST(PlaygroundTurn, RecycledTurnStartsEmptyAndRefillsInOrder) {
    engine::AutoreleasePool pool;
    engine::RefPtr<PlaygroundTurn> turn = PlaygroundTurn::create(4);
    turn->addTileStats(kA);
    turn->addTileStats(kB);
    // Empties the turn but leaves the object usable. Refilling in a different order shows that no
    // earlier record remains in front or in between.
    turn->recycle();
    EXPECT_EQ(turn->count(), 0.0);
    turn->addTileStats(kC);
    turn->addTileStats(kA);
    turn->addTileStats(kB);  // one more than the storage kept
    EXPECT_EQ(recordsOf(*turn), (std::vector<TileStats>{kC, kA, kB}));
}

// The history reuses the turn it drops only when nothing else holds it: a turn handed out (to a
// save, to undo) keeps its records.
struct DroppedTurnCase {
    const char* label;
    bool heldElsewhere;
    bool reused;
};

class DroppedTurn : public ::testing::TestWithParam<DroppedTurnCase> {};

TEST_P(DroppedTurn, IsReusedOnlyWhenNothingElseHoldsIt) {
    engine::RefPtr<PlaygroundTurn> held;
    PlaygroundTurn* oldest = nullptr;
    TurnHistory history;
    history.setMaxCount(2);
    {
        engine::AutoreleasePool pool;  // drained before the turns drop, as a frame would
        for (int i = 0; i < 3; ++i) {
            PlaygroundTurn* turn = history.beginTurn(4);
            ASSERT_NE(turn, nullptr);
            turn->addTileStats(i == 0 ? kA : kB);
            if (i == 0) {
                oldest = turn;
                // This extra reference outlives the pool, so the turn is still held when the
                // history lets it go.
                if (GetParam().heldElsewhere)
                    held = turn;
            }
        }
    }
    // Once the pool has drained, the history holds the only reference to the oldest turn unless
    // `held` has one too. That difference decides whether the dropped turn is kept for the next
    // beginTurn.
    history.endTurn();  // three turns, two kept: the oldest goes
    ASSERT_EQ(history.size(), 2u);
    engine::AutoreleasePool pool;
    PlaygroundTurn* next = history.beginTurn(4);
    ASSERT_NE(next, nullptr);
    // A new turn is also in the pool; the reused one only in the history. (The address alone could
    // be a new turn's where the old one was freed.)
    EXPECT_EQ(next->getReferenceCount(), GetParam().reused ? 1u : 2u);
    if (GetParam().reused) {
        EXPECT_EQ(next, oldest);
    }
    EXPECT_EQ(next->count(), 0.0) << "a new turn starts without records";
    EXPECT_EQ(history.newest(), next);
    // Reuse would have emptied the turn, so finding kA still there shows that the held turn was
    // left alone.
    if (held) {
        EXPECT_EQ(recordsOf(*held), (std::vector<TileStats>{kA}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DroppedTurn,
                         ::testing::Values(DroppedTurnCase{"NothingElseHoldsIt", false, true},
                                           DroppedTurnCase{"HeldElsewhere", true, false}),
                         [](const ::testing::TestParamInfo<DroppedTurnCase>& info) {
                             return info.param.label;
                         });

}  // namespace
