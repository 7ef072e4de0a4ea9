/*
 * Runs the keeper on real files in a temporary folder and compares its answers with what is then
 * on disk. One test damages the same file again and again, and checks the copy made each time,
 * then which copies are left at the end. The other moves a folder away and checks that its
 * contents went along. The helpers read and write raw bytes, so nothing is translated between what
 * was written and what is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/DamagedFileKeeper.h"
#include "support/TempFolder.h"

using engine::DamagedFileKeeper;

namespace {

// A file that can't be opened gives an empty string, so a missing copy shows up as a mismatch and
// not as an exception.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

// A file damaged again and again: each new damage is kept beside the others, no copy is ever
// overwritten, and the oldest go once there are kMaxCopies.
TEST(DamagedFileKeeper, KeepsEachDamageOnceAndDropsTheOldestPastItsBound) {
    test_support::TempFolder folder;
    const DamagedFileKeeper keeper;
    const std::string path = folder.file("settings.xml");
    std::vector<std::string> kept;  // copy names, oldest first
    // Three rounds past the bound, so the three oldest copies have to go.
    for (int damage = 0; damage < DamagedFileKeeper::kMaxCopies + 3; ++damage) {
        // The number makes each round's bytes different; equal bytes would count as the same
        // damage and add no copy.
        const std::string bytes = "<USERS damage=\"" + std::to_string(damage) + "\"";
        writeBytes(path, bytes);
        const auto copy = keeper.keep(path);
        ASSERT_TRUE(copy) << damage;
        EXPECT_EQ(keeper.keep(path), copy) << "the same damage is kept once";
        EXPECT_EQ(std::find(kept.begin(), kept.end(), *copy), kept.end()) << "a copy is never reused";
        kept.push_back(*copy);
        EXPECT_EQ(readBytes(folder.file(*copy)), bytes);
    }
    std::vector<std::string> left = namesStartingWith(folder.path(), "settings.xml.corrupt-");
    // Directory order is unspecified, so both lists are sorted and compared as sets of names.
    std::sort(left.begin(), left.end());
    std::vector<std::string> newest(kept.end() - DamagedFileKeeper::kMaxCopies, kept.end());
    std::sort(newest.begin(), newest.end());
    EXPECT_EQ(left, newest);
    // Every copy left still holds the damage it was made for.
    for (std::size_t i = kept.size() - DamagedFileKeeper::kMaxCopies; i < kept.size(); ++i)
        EXPECT_EQ(readBytes(folder.file(kept[i])), "<USERS damage=\"" + std::to_string(i) + "\"");
}

TEST(DamagedFileKeeper, MovesAFolderAsideWhole) {
    test_support::TempFolder folder;
    const DamagedFileKeeper keeper;
    const std::string path = folder.file("practice4x4.xml");
    std::filesystem::create_directory(path);
    writeBytes(path + "/inside", "x");
    const auto moved = keeper.moveAside(path);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(readBytes(folder.file(*moved) + "/inside"), "x");
    EXPECT_FALSE(keeper.moveAside(path)) << "nothing left to move";
}

}  // namespace
