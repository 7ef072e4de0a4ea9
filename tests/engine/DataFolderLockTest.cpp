/*
 * Checks that a data folder has one holder at a time, by taking and releasing locks on temporary
 * folders. The lock file stores the holder's process id, which a refused second caller gets back
 * in its error text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/platform/DataFolderLock.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

TEST(DataFolderLockTest, OneHolderAtATimeAndTheSecondIsToldWho) {
    test_support::TempFolder folder;
    DataFolderLock first;
    std::string error;
    ASSERT_TRUE(first.acquire(folder.path(), error)) << error;
    // Both locks live in this process, so the refusal must work between two objects of one
    // program, and the process named is the test itself.
    DataFolderLock second;
    EXPECT_FALSE(second.acquire(folder.path(), error));
    EXPECT_EQ(error, "the game is already running on the data folder '" + folder.path() + "' (process " +
                         std::to_string(::getpid()) + ")");
    EXPECT_FALSE(second.isHeld());
    first.release();
    EXPECT_TRUE(second.acquire(folder.path(), error)) << error;
}

TEST(DataFolderLockTest, ALockFileOfADeadProcessIsTakenOver) {
    test_support::TempFolder folder;
    // What a killed program leaves: the file with its id, but no lock on it.
    std::ofstream(folder.file(DataFolderLock::kFileName)) << "999999999\n";
    DataFolderLock lock;
    std::string error;
    ASSERT_TRUE(lock.acquire(folder.path(), error)) << error;
    // Read back to see that the old id was replaced, not kept or appended to.
    std::ifstream in(folder.file(DataFolderLock::kFileName));
    std::string holder;
    in >> holder;
    EXPECT_EQ(holder, std::to_string(::getpid()));
}

TEST(DataFolderLockTest, AFolderThatCannotHoldTheFileIsAnError) {
    test_support::TempFolder folder;
    DataFolderLock lock;
    std::string error;
    // The subfolder was never created, so the lock file can't be opened in it.
    EXPECT_FALSE(lock.acquire(folder.path() + "missing/", error));
    EXPECT_NE(error.find("cannot open the lock file"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
