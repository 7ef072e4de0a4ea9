#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "persistence/SavePointJournal.h"

using namespace persistence_testing;

namespace {

// A writer process is killed just before each step of a save; whatever is on disk afterwards
// must parse and hold either the old or the new values.
TEST(CrashSafety, KilledWriterLeavesTheOldOrTheNewFile) {
    const AtomicFile::Step steps[] = {
        AtomicFile::Step::CreateTemporary, AtomicFile::Step::Write,  AtomicFile::Step::Sync,
        AtomicFile::Step::Close,           AtomicFile::Step::Rename, AtomicFile::Step::SyncFolder};
    for (const AtomicFile::Step killAt : steps) {
        test_support::TempFolder folder;
        StoreEvents events;
        {
            auto store = openStore(folder.path(), events);
            store->setInt(1, "generation");
            ASSERT_TRUE(store->flush());
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StoreEvents childEvents;
            auto store = openStore(folder.path(), childEvents);
            store->setInt(2, "generation");
            for (int i = 0; i < 200; ++i)
                store->setInt(i, "padding" + std::to_string(i));
            store->setWriteStepHook([killAt](AtomicFile::Step step, const std::string&) {
                if (step == killAt)
                    ::kill(::getpid(), SIGKILL);
                return true;
            });
            store->flush();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "step " << static_cast<int>(killAt);

        auto store = openStore(folder.path(), events);
        EXPECT_TRUE(events.reports.empty()) << "step " << static_cast<int>(killAt);
        const int generation = store->getInt("generation");
        EXPECT_TRUE(generation == 1 || generation == 2) << generation;
        // Before the rename the old file is in place; from the rename on, the new one.
        const bool renamed = killAt == AtomicFile::Step::SyncFolder;
        EXPECT_EQ(generation, renamed ? 2 : 1) << "step " << static_cast<int>(killAt);
        EXPECT_EQ(store->isIntAtKey("padding5"), renamed);
        EXPECT_TRUE(
            filesStartingWith(folder.path(), ".").empty());  // the killed writer's temporary is cleaned up
    }
}

// One save point of several files, as a practice game with turns and a survival game make it.
struct SavePointState {
    int practiceScore = 0;
    int survivalTime = 0;
    std::vector<int> practiceTurns;  // the first record's index of each saved turn
    std::vector<int> survivalTurns;

    bool operator==(const SavePointState&) const = default;
};

engine::RefPtr<PlaygroundTurn> turnAt(int index) {
    engine::RefPtr<PlaygroundTurn> turn = PlaygroundTurn::create(2);
    turn->addTileStats(TileStats(index, index, 1, 1, TILE_STAYED));
    turn->addTileStats(TileStats(15, -1, 1, -1, TILE_CREATED));
    return turn;
}

void save(SaveController& store, const SavePointState& state) {
    store.setInt(state.practiceScore, "practice4x4Score");
    store.setInt(state.survivalTime, "survival4x4SurvivalTime");
    std::vector<engine::RefPtr<PlaygroundTurn>> practice;
    for (const int index : state.practiceTurns)
        practice.push_back(turnAt(index));
    store.setPlaygroundTurns(practice, "practice4x4");
    std::vector<engine::RefPtr<PlaygroundTurn>> survival;
    for (const int index : state.survivalTurns)
        survival.push_back(turnAt(index));
    store.setPlaygroundTurns(survival, "survival4x4");
}

SavePointState load(SaveController& store) {
    SavePointState state;
    state.practiceScore = store.getInt("practice4x4Score");
    state.survivalTime = store.getInt("survival4x4SurvivalTime");
    for (const auto& turn : store.getPlaygroundTurns("practice4x4"))
        state.practiceTurns.push_back(turn->getStatsAtIndex(0).getCurrentIndex());
    for (const auto& turn : store.getPlaygroundTurns("survival4x4"))
        state.survivalTurns.push_back(turn->getStatsAtIndex(0).getCurrentIndex());
    return state;
}

// A game killed at every write, sync and rename of a save point of three files: the next start
// sees one save point whole, never the settings of one and a board of another.
TEST(CrashSafety, KilledSavePointComesBackWhole) {
    const SavePointState before{100, 30, {1, 2}, {3}};
    const SavePointState after{260, 45, {1, 2, 4, 5}, {3, 6, 7}};
    int wholeStarts = 0;
    int kills = 0;
    for (int killAt = 0;; ++killAt) {
        SCOPED_TRACE("killed before step " + std::to_string(killAt));
        engine::AutoreleasePool pool;
        test_support::TempFolder folder;
        StoreEvents events;
        {
            auto store = openStore(folder.path(), events);
            save(*store, before);
            ASSERT_TRUE(store->flush());
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StoreEvents childEvents;
            auto store = openStore(folder.path(), childEvents);
            save(*store, after);
            int steps = 0;
            store->setWriteStepHook([&steps, killAt](AtomicFile::Step, const std::string&) {
                if (steps++ == killAt)
                    ::kill(::getpid(), SIGKILL);
                return true;
            });
            store->flush();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status);

        auto store = openStore(folder.path(), events);
        const SavePointState seen = load(*store);
        EXPECT_TRUE(seen == before || seen == after)
            << seen.practiceScore << " " << seen.practiceTurns.size();
        // The journal is in place before the first file changes: every kill finishes the new one.
        EXPECT_EQ(seen, after);
        wholeStarts += seen == before || seen == after ? 1 : 0;
        EXPECT_TRUE(events.reports.empty());
        EXPECT_TRUE(filesStartingWith(folder.path(), ".").empty());
        EXPECT_TRUE(filesStartingWith(folder.path(), SavePointJournal::kFileName).empty());
        if (!killed)
            break;
        ++kills;
    }
    EXPECT_GE(kills, 3 * 6);  // every step of the three files
    EXPECT_EQ(wholeStarts, kills + 1);
}

}  // namespace
