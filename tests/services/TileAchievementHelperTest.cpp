/*
 * Checks that a tile achievement is ready only when the stored maximum tile of all four 4x4 modes
 * reaches the asked value, using a real save store filled per case.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "services/TileAchievementHelper.h"

using namespace services_testing;

namespace {

TEST(TileAchievementHelper, NeedsTheTileInEveryFourByFourMode) {
    const struct {
        const char* name;
        int practice, classic, xtile, survival;
        bool ready;
    } cases[] = {
        {"all at the tile", 512, 512, 512, 512, true}, {"all above", 4096, 1024, 2048, 512, true},
        {"practice below", 256, 512, 512, 512, false}, {"classic below", 512, 511, 512, 512, false},
        {"xtile below", 512, 512, 128, 512, false},    {"survival below", 512, 512, 512, 0, false},
        {"nothing stored", 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps tiles stored by the previous one out of the result.
        test_support::TempFolder folder;
        auto store = openSaveStore(folder.path());
        const std::pair<const char*, int> stored[] = {
            {"practice4x4MaxTile", c.practice},
            {"classic4x4MaxTile", c.classic},
            {"xtile4x4MaxTile", c.xtile},
            {"survival4x4MaxTile", c.survival},
        };
        // Zero is left unstored, so those cases cover an absent key. Note that setInt takes the
        // value before the key.
        for (const auto& [key, value] : stored)
            if (value != 0)
                store->setInt(value, key);
        // The 5x5 modes never count.
        store->setInt(8192, "classic5x5MaxTile");
        EXPECT_EQ(HELPER::isTileAchievementReadyToUnlock(*store, 512), c.ready);
    }
}

}  // namespace
