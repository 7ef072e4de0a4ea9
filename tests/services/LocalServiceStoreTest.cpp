/*
 * Runs the achievement and score store against real files in a scratch folder and judges it by
 * what it returns, logs and leaves on disk. The usual path is to open a store, change it, destroy
 * it, then open a second one on the same file to see what was kept. The later tests harm that file
 * between or during those steps: junk bytes, a folder or FIFO in its place, a killed writer
 * process, a half-made leftover. Time comes from a number in the fixture, so recorded times can be
 * checked exactly.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "ServicesTestSupport.h"
#include "services/LocalServiceStore.h"

using namespace services_testing;

namespace {

class LocalServiceStoreTest : public ::testing::Test {
protected:
    std::string path() const { return m_folder.file(LocalServiceStore::kFileName); }
    // Each call makes a new store on the same file, so a second call shows what reached the disk.
    // The clock callback reads m_now whenever it is called, so a test moves time by assigning that
    // field. It holds the fixture's pointer, so a store must not outlive the fixture. A failed
    // open is reported with EXPECT because ASSERT needs a function that returns void.
    std::unique_ptr<LocalServiceStore> openStore() {
        auto store = std::make_unique<LocalServiceStore>(path(), [this] { return m_now; });
        EXPECT_TRUE(store->open());
        return store;
    }
    // Binary mode keeps each byte as stored. A file that cannot be opened reads as an empty
    // string, not as an error.
    static std::string readFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test_support::TempFolder m_folder;
    LogCapture m_log;
    int64_t m_now = 1000;
};

TEST_F(LocalServiceStoreTest, RecordsSurviveReopen) {
    {
        // The inner scope destroys this store before the next one opens, so the checks below can
        // be met only from the file.
        auto store = openStore();
        ASSERT_TRUE(store->unlock("a", 1));
        ASSERT_TRUE(store->increment("steps", 3, 10));
        ASSERT_TRUE(store->submitScore("board", 2048));
    }
    auto store = openStore();
    const auto unlocked = store->getAchievement("a");
    ASSERT_TRUE(unlocked.has_value());
    EXPECT_TRUE(unlocked->unlocked);
    EXPECT_EQ(unlocked->unlockedAt, 1000);
    const auto steps = store->getAchievement("steps");
    ASSERT_TRUE(steps.has_value());
    EXPECT_FALSE(steps->unlocked);
    EXPECT_EQ(steps->steps, 3);
    EXPECT_EQ(store->getScore("board")->best, 2048);
    // An id that was never touched has no record at all, which differs from a record with zero
    // steps.
    EXPECT_FALSE(store->getAchievement("never").has_value());
    EXPECT_TRUE(store->getLastMovedAside().empty());
}

TEST_F(LocalServiceStoreTest, StepsStopAtTheTotalAndUnlockOnce) {
    auto store = openStore();
    ASSERT_TRUE(store->increment("m", 6, 10));
    m_now = 2000;
    // 6 + 6 would be 12, but the count is clipped to the total of 10. This call is the one that
    // reaches the total, so the unlock carries 2000, its own time, and not 1000.
    ASSERT_TRUE(store->increment("m", 6, 10));
    auto record = store->getAchievement("m");
    EXPECT_EQ(record->steps, 10);
    EXPECT_TRUE(record->unlocked);
    EXPECT_EQ(record->unlockedAt, 2000);

    m_now = 3000;  // a second unlock keeps the first time
    ASSERT_TRUE(store->unlock("m", 10));
    // An increment past the total still reports success and changes neither the count nor the
    // time.
    ASSERT_TRUE(store->increment("m", 1, 10));
    record = store->getAchievement("m");
    EXPECT_EQ(record->unlockedAt, 2000);
    EXPECT_EQ(record->steps, 10);
}

TEST_F(LocalServiceStoreTest, ScoresKeepTheBestWithItsTime) {
    auto store = openStore();
    // The rows share one store, so their order matters. 300 at 20 loses to 500 and keeps time 10;
    // 900 at 30 replaces both values; the equal 900 at 40 leaves the time at 30, so only a
    // strictly better score moves it.
    const struct {
        int64_t score;
        int64_t now;
        int64_t best;
        int64_t at;
    } cases[] = {{500, 10, 500, 10}, {300, 20, 500, 10}, {900, 30, 900, 30}, {900, 40, 900, 30}};
    for (const auto& c : cases) {
        m_now = c.now;
        ASSERT_TRUE(store->submitScore("b", c.score));
        const auto record = store->getScore("b");
        EXPECT_EQ(record->best, c.best) << c.score;
        EXPECT_EQ(record->submittedAt, c.at) << c.score;
    }
}

// Whatever id or value the game posts is kept as given.
TEST_F(LocalServiceStoreTest, AcceptsEveryIdAndValueTheGamePosts) {
    // The id with a quote and semicolons would break a statement that had ids pasted into its
    // text. The -1 shows that a first score is kept as it is and not measured against an assumed
    // 0. Each id is used for a score and an achievement alike, so the two kinds must not collide.
    const struct {
        const char* id;
        int64_t score;
    } cases[] = {
        {"ERROR", 0},
        {"", 7},
        {"'; DROP TABLE scores; --", INT_MAX},
        {"CgkIquadrimEAIQl00", -1},
        {"unicode \xc3\xa9\xe2\x9c\x93", INT64_MAX},
    };
    auto store = openStore();
    for (const auto& c : cases) {
        EXPECT_TRUE(store->submitScore(c.id, c.score)) << c.id;
        EXPECT_TRUE(store->unlock(c.id, 1)) << c.id;
    }
    // The new store opens before the assignment destroys the old one, so for a moment two
    // connections share the file.
    store = openStore();
    for (const auto& c : cases) {
        ASSERT_TRUE(store->getScore(c.id).has_value()) << c.id;
        EXPECT_EQ(store->getScore(c.id)->best, c.score) << c.id;
        EXPECT_TRUE(store->getAchievement(c.id)->unlocked) << c.id;
    }
}

// Each kind of damage is kept aside once, the player told which file and what became of it, and
// the records start afresh in a working database.
TEST_F(LocalServiceStoreTest, DamagedFileIsMovedAsideToldAndRecreated) {
    // A row's spoil puts the damage at the given path, and its why must directly follow the fixed
    // opening of the message the player is told.
    const struct {
        const char* name;
        std::function<void(const std::string& path)> spoil;
        const char* why;
        std::string keptContent;  // what the kept copy holds ("" for a folder or FIFO)
    } cases[] = {
        {"garbage",
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(4096, 'x'); },
         "it could not be read", std::string(4096, 'x')},
        {"truncated header",
         [](const std::string& p) {
             // The length 16 keeps the NUL that ends the header text; building the string from the
             // literal alone would stop before it. The sum is formed before the write, so 116
             // bytes go out: a valid beginning and then junk.
             std::ofstream(p, std::ios::binary)
                 << std::string("SQLite format 3\0", 16) + std::string(100, '\x7f');
         },
         "it could not be read", std::string("SQLite format 3\0", 16) + std::string(100, '\x7f')},
        {"cut to nothing", [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc); },
         "it was empty", ""},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "it was not a file",
         ""},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it was not a file",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            std::filesystem::remove_all(entry.path());
        {
            // A database with a record the damage then loses.
            auto before = openStore();
            ASSERT_TRUE(before->unlock("old", 1));
        }
        // The path must be free first: neither a folder nor a FIFO can be created where a file
        // already stands.
        std::filesystem::remove(path());
        c.spoil(path());
        m_log.clear();
        std::vector<std::string> told;
        // Built by hand because the hook has to be set before open, which is when the damage is
        // found and told.
        auto store = std::make_unique<LocalServiceStore>(path());
        store->setDamageHook([&told](const std::string& text) { told.push_back(text); });
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(store->open());
        // This matters most for the FIFO: opening one for reading blocks until a writer appears,
        // so the store has to recognise what it is without waiting on it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        ASSERT_FALSE(store->getLastMovedAside().empty());
        const std::string keptName = std::filesystem::path(store->getLastMovedAside()).filename().string();
        // Finding the text at position 0 is a starts-with test; what follows the prefix is left
        // open.
        EXPECT_EQ(keptName.rfind("gameservices.sqlite.corrupt-", 0), 0u) << keptName;
        // A folder has no bytes to compare, and reading a FIFO here would block the test.
        if (std::filesystem::is_regular_file(store->getLastMovedAside())) {
            EXPECT_EQ(readFile(store->getLastMovedAside()), c.keptContent);
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].rfind(std::string("gameservices.sqlite was damaged: ") + c.why, 0), 0u) << told[0];
        EXPECT_NE(told[0].find("A copy of it was kept as " + keptName + "."), std::string::npos) << told[0];
        EXPECT_TRUE(m_log.contains("Game service data was damaged"));
        EXPECT_TRUE(store->unlock("a", 1));
        EXPECT_TRUE(store->getAchievement("a")->unlocked);
        // Closes the first store so that the next one stands for a separate start of the program.
        store.reset();
        // The next start finds a sound database and tells nothing.
        told.clear();
        auto again = std::make_unique<LocalServiceStore>(path());
        again->setDamageHook([&told](const std::string& text) { told.push_back(text); });
        ASSERT_TRUE(again->open());
        EXPECT_TRUE(told.empty());
        EXPECT_TRUE(again->getAchievement("a")->unlocked);
    }
}

TEST_F(LocalServiceStoreTest, DamageFoundWhileOpenIsRecoveredOnTheNextChange) {
    auto store = openStore();
    ASSERT_TRUE(store->unlock("a", 1));
    {
        // Overwrite the pages behind the open connection, as a failing disk would.
        std::fstream file(path(), std::ios::in | std::ios::out | std::ios::binary);
        // Opening for both reading and writing keeps the existing file in place, so the connection
        // still refers to the one being overwritten. The 8192 bytes start at 0 and so cover the
        // database header.
        file.seekp(0);
        const std::string junk(8192, '\x5a');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // The change that meets the damage still succeeds: the bad file is moved aside and the record
    // lands in the fresh database. Nothing is asked about "a", which was in the lost file.
    EXPECT_TRUE(store->unlock("b", 1));
    EXPECT_TRUE(store->getAchievement("b")->unlocked);
    EXPECT_FALSE(store->getLastMovedAside().empty());
    EXPECT_TRUE(m_log.contains("Game service data was damaged"));
}

// A writer killed at any moment leaves a database that opens without repair, each record whole.
TEST_F(LocalServiceStoreTest, KilledWriterLeavesAWholeDatabase) {
    // The short delay may hit the child while it is still creating the database, the longer ones
    // while it is writing records.
    for (const int killAfterMs : {5, 20, 60}) {
        SCOPED_TRACE(killAfterMs);
        std::filesystem::remove(path());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LocalServiceStore store(path());
            // If the open fails, the child exits normally and the WIFSIGNALED check below fails,
            // so the test cannot pass on a writer that never wrote. _exit skips destructors, so
            // the child does not clean up the fixture it shares with the parent.
            if (!store.open())
                ::_exit(2);
            for (int i = 0;; ++i) {
                store.increment("steps", 1, 1000000);
                store.submitScore("board", i);
            }
        }
        ::usleep(static_cast<useconds_t>(killAfterMs * 1000));
        ::kill(child, SIGKILL);
        // The child has to be reaped before the reopen, so that it is surely gone and holds no
        // lock on the file.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        m_log.clear();
        auto store = openStore();
        EXPECT_TRUE(store->getLastMovedAside().empty());
        EXPECT_FALSE(m_log.contains("damaged"));
        const auto steps = store->getAchievement("steps");
        const auto score = store->getScore("board");
        if (steps && score) {
            // Each loop commits the step and then the score: the two differ by at most one.
            EXPECT_GE(steps->steps, score->best + 1);
            // Score i follows increment i + 1. After a whole pass with i = 4 there are 5 steps and
            // best 4, a gap of 1; a kill between the next increment and its score leaves 6 and 4,
            // a gap of 2.
            EXPECT_LE(steps->steps, score->best + 2);
        }
        EXPECT_TRUE(store->increment("steps", 1, 1000000));
    }
}

// A start killed while the store was first made leaves a half-made file beside it: the next start
// makes the store afresh, tells no damage and leaves nothing of the first attempt behind.
TEST_F(LocalServiceStoreTest, AHalfMadeNewStoreIsNeitherDamageNorLeftBehind) {
    const std::string halfMade = path() + ".new";
    // One leftover is an empty file and one is 512 bytes of junk, so the outcome must not depend
    // on how far the first attempt came.
    for (const std::string& leftover : {std::string(), std::string(512, '\x5a')}) {
        SCOPED_TRACE(leftover.size());
        // Without the real file, the open below is a first start again.
        std::filesystem::remove(path());
        std::ofstream(halfMade, std::ios::binary) << leftover;
        m_log.clear();
        {
            auto store = openStore();
            EXPECT_TRUE(store->getLastMovedAside().empty());
            EXPECT_TRUE(store->unlock("a", 1));
        }
        EXPECT_FALSE(m_log.contains("damaged"));
        EXPECT_FALSE(std::filesystem::exists(halfMade));
        EXPECT_GT(std::filesystem::file_size(path()), 0u) << "the store is whole from its first start";
        EXPECT_TRUE(openStore()->getAchievement("a")->unlocked);
    }
}

TEST_F(LocalServiceStoreTest, UnwritableFolderFailsWithoutCrashing) {
    // The parent folders do not exist, so open is expected to fail; the calls after it must then
    // answer with false or no record.
    LocalServiceStore store(m_folder.file("missing/folder/") + LocalServiceStore::kFileName);
    EXPECT_FALSE(store.open());
    EXPECT_FALSE(store.unlock("a", 1));
    EXPECT_FALSE(store.getAchievement("a").has_value());
    EXPECT_TRUE(m_log.contains("cannot be kept"));
}

}  // namespace
