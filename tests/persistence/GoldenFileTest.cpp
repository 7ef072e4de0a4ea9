/*
 * Guards the on-disk format of the settings and board files. One test makes a fixed series of
 * calls on a fresh store, flushes it, and compares both files with stored copies. Changing the
 * calls, their order or their values changes the expected files too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PersistenceTestSupport.h"
#include "engine/base/AutoreleasePool.h"

using namespace persistence_testing;

namespace {

// The files written by a fixed sequence of calls must stay byte for byte what older builds wrote
// and read. QUADRIM_UPDATE_GOLDEN=1 rewrites the expected files (review the diff!).
void compareWithGolden(const std::string& actual, const std::string& name) {
    const std::string path = std::string(QUADRIM_TEST_DATA) + "/persistence/" + name;
    // Only the presence of the variable counts, so even the value 0 rewrites the files. The
    // comparison below then reads what was just written.
    if (std::getenv("QUADRIM_UPDATE_GOLDEN"))
        writeFile(path, actual);
    EXPECT_EQ(actual, readFile(path)) << "format drift in " << name;
}

TEST(GoldenFiles, SettingsAndBoardFilesKeepTheirExactForm) {
    engine::AutoreleasePool pool;
    test_support::TempFolder folder;
    StoreEvents events;
    auto store = openStore(folder.path(), events);
    store->setSalt("Qd7#");
    store->setInt(3, "swipeIndex");
    store->setInt(-1, "classic4x4Score");
    store->setInt(2147483647, "classic4x4BestScore");
    // The floats pin down how numbers become text: a fraction binary cannot hold exactly, a
    // negative whole number and one of seven digits.
    store->setFloat(0.1f, "classic4x4Rotation");
    store->setFloat(-180.f, "practice5x5Rotation");
    store->setFloat(1234567.f, "big");
    store->setBool(true, "musicEnabled");
    store->setBool(false, "soundEnabled");
    store->setString("Night", "lastStyle");
    store->setString("", "empty");
    store->setInt(7, "swipeIndex");  // replaced in place
    store->addUser("second");
    store->setUser("second");
    // Stored while the second user is current, so the file holds values of two users.
    store->setInt(1, "x");
    store->setUser("default");

    auto* first = PlaygroundTurn::create(3);
    first->addTileStats(TileStats(5, 6, 2, 1, TILE_MERGED));
    first->addTileStats(TileStats(5, 4, 1, 1, TILE_DESTROYED));
    first->addTileStats(TileStats(0, -1, 1, -1, TILE_CREATED));
    // A turn without tiles has its own form in the file.
    auto* empty = PlaygroundTurn::create(0);
    store->setPlaygroundTurns(std::vector<PlaygroundTurn*>{first, empty}, "practice4x4");
    ASSERT_TRUE(store->flush());

    compareWithGolden(readFile(folder.file("settings.xml")), "settings.xml");
    compareWithGolden(readFile(folder.file("practice4x4.xml")), "practice4x4.xml");
}

}  // namespace
