#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "engine/base/AutoreleasePool.h"

using namespace persistence_testing;

namespace {

// Why a data folder cannot take the saves, how to cause it and how to mend it. `cause` returns the
// store's folder, or an empty text with `skip` set when this system cannot stage it.
struct SaveFailureCase {
    const char* name;
    std::function<std::string(const std::string& scratch, std::string& skip)> cause;
    std::function<void(const std::string& scratch)> mend;
};

// Leaves a plain file where the folder should be, so no path below "data/" can be opened. Like the
// other causes, it appends to `scratch` directly and needs it to end in a slash.
std::string folderThatIsAFile(const std::string& scratch, std::string&) {
    writeFile(scratch + "data", "not a folder");
    return scratch + "data/";
}

std::string readOnlyFolder(const std::string& scratch, std::string& skip) {
    // Root passes the permission checks, so mode 0500 (read and enter, no write) would not stop
    // the saves and the test would prove nothing.
    if (::geteuid() == 0) {
        skip = "root writes into read-only folders";
        return {};
    }
    std::filesystem::create_directory(scratch + "data");
    ::chmod((scratch + "data").c_str(), 0500);
    return scratch + "data/";
}

std::string fullDisk(const std::string& scratch, std::string& skip) {
    std::filesystem::create_directory(scratch + "data");
    // The mount is capped at 64 KiB, the same amount the filler asks for, so the shortage stays
    // inside the scratch folder and the real disk is not filled.
    if (::mount("tmpfs", (scratch + "data").c_str(), "tmpfs", 0, "size=64k") != 0) {
        skip = "no tmpfs can be mounted here (needs root)";
        return {};
    }
    // Fill it, leaving too little for a save point.
    writeFile(scratch + "data/filler", std::string(64 * 1024, 'x'));
    return scratch + "data/";
}

class SaveFailure : public ::testing::TestWithParam<SaveFailureCase> {
protected:
    // Runs after failed and skipped tests too, before the members are destroyed. The mount has to
    // go and the folder has to be writable again before m_scratch is cleaned up. Results are
    // ignored, since most rows have nothing to unmount.
    void TearDown() override {
        ::umount2((m_scratch.path() + "data").c_str(), MNT_DETACH);
        ::chmod((m_scratch.path() + "data").c_str(), 0700);
    }
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_scratch;
    StoreEvents m_events;
};

TEST_P(SaveFailure, ThePlayerIsToldOnceWithTheFolderAndWhenItWorksAgain) {
    std::string skip;
    const std::string folder = GetParam().cause(m_scratch.path(), skip);
    // GTEST_SKIP returns from the test body, so no store is opened on an empty path.
    if (folder.empty())
        GTEST_SKIP() << skip;
    auto store = openStore(folder, m_events);
    auto* turn = PlaygroundTurn::create(1);
    turn->addTileStats(TileStats(1, 1, 2, 2, TILE_STAYED));
    store->setPlaygroundTurn(turn, "classic4x4");
    store->setInt(12, "classic4x4Score");
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());  // the game keeps trying at every save point
    EXPECT_TRUE(store->lastSaveFailed());
    // Two flushes failed but only one message is allowed, or the player would be told again at
    // every save point.
    ASSERT_EQ(m_events.messages.size(), 1u);
    EXPECT_NE(m_events.messages[0].find("cannot be saved in " + folder), std::string::npos)
        << m_events.messages[0];

    // The folder is mended under the open store, and nothing is set again: the next flush must
    // write what the failed ones kept.
    GetParam().mend(m_scratch.path());
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->lastSaveFailed());
    // The first message is compared with itself, so this checks that exactly one more arrived and
    // that it is the "works again" text.
    EXPECT_EQ(m_events.messages,
              (std::vector<std::string>{m_events.messages[0], SaveController::kSavingWorksAgainMessage}));
    EXPECT_EQ(openStore(folder, m_events)->getInt("classic4x4Score"), 12);
}

// Each mend undoes only its own cause. For the full disk it removes the filler and leaves the
// mount in place, so the last store still reads from it; TearDown unmounts it.
INSTANTIATE_TEST_SUITE_P(
    Folders, SaveFailure,
    ::testing::Values(SaveFailureCase{"FolderIsAFile", folderThatIsAFile,
                                      [](const std::string& scratch) {
                                          std::filesystem::remove(scratch + "data");
                                          std::filesystem::create_directory(scratch + "data");
                                      }},
                      SaveFailureCase{
                          "ReadOnlyFolder", readOnlyFolder,
                          [](const std::string& scratch) { ::chmod((scratch + "data").c_str(), 0700); }},
                      SaveFailureCase{"FullDisk", fullDisk,
                                      [](const std::string& scratch) {
                                          std::filesystem::remove(scratch + "data/filler");
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The storage behind the data folder (the browser's) is told apart from the folder: each of its
// outcomes in turn, and the texts the player has seen after it.
TEST(StorageBehindTheFolder, ThePlayerIsToldOnceWhenItFailsAndOnceWhenItWorksAgain) {
    test_support::TempFolder scratch;
    StoreEvents events;
    auto store = openStore(scratch.path(), events);
    const std::string fails = SaveController::kStorageFailsMessage;
    const std::string again = SaveController::kSavingWorksAgainMessage;
    const struct {
        bool written;
        std::vector<std::string> told;
    } steps[] = {
        {true, {}},  // working from the start: nothing to say
        {false, {fails}},
        {false, {fails}},  // still failing: not told again
        {true, {fails, again}},
        {true, {fails, again}},
        {false, {fails, again, fails}},
    };
    for (const auto& step : steps) {
        store->tellStorageOutcome(step.written);
        EXPECT_EQ(events.messages, step.told);
    }
    // The folder itself still takes the saves, and says nothing of the storage behind it.
    store->setInt(7, "classic4x4Score");
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->lastSaveFailed());
    EXPECT_EQ(events.messages.size(), 3u);
}

}  // namespace
