#include "engine/platform/AtomicWrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

namespace engine {
namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::size_t entryCount(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

// A step that fails keeps the old file whole and leaves no temporary file behind; only the folder
// sync comes after the new file is in place, so refusing it still reports success.
TEST(AtomicWriteTest, EachRefusedStepKeepsTheOldFileOrTheNewOne) {
    const AtomicWriteStep steps[] = {
        AtomicWriteStep::CreateTemporary, AtomicWriteStep::Write,  AtomicWriteStep::Sync,
        AtomicWriteStep::Close,           AtomicWriteStep::Rename, AtomicWriteStep::SyncFolder};
    for (const AtomicWriteStep refused : steps) {
        SCOPED_TRACE(static_cast<int>(refused));
        test_support::TempFolder folder;
        const std::string path = folder.file("save.json");
        ASSERT_TRUE(writeFileAtomically(path, "old"));
        const bool lastStep = refused == AtomicWriteStep::SyncFolder;
        EXPECT_EQ(
            writeFileAtomically(path, "new", [refused](AtomicWriteStep step) { return step != refused; }),
            lastStep);
        EXPECT_EQ(contents(path), lastStep ? "new" : "old");
        EXPECT_EQ(entryCount(folder.path()), 1u) << "no temporary file may stay behind";
    }
}

TEST(AtomicWriteTest, RejectsAPathWithoutAFileName) {
    test_support::TempFolder folder;
    EXPECT_FALSE(writeFileAtomically(folder.path(), "data"));
    EXPECT_EQ(atomicWriteTemporaryPrefix("save.json"), ".save.json.tmp-");
}

}  // namespace
}  // namespace engine
