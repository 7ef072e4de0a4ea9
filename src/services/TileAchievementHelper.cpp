/*
 * The one-argument check borrows the shared SaveController, answering false when there is none,
 * and hands it to the two-argument one, which builds keys such as "classic4x4MaxTile" and stops at
 * the first value below the tile.
 */
#include "services/TileAchievementHelper.h"

#include <string>

#include "persistence/SaveController.h"

namespace HELPER {

bool isTileAchievementReadyToUnlock(int tileValue) {
    SaveController* store = SaveController::getInstance();
    return store != nullptr && isTileAchievementReadyToUnlock(*store, tileValue);
}

bool isTileAchievementReadyToUnlock(SaveController& store, int tileValue) {
    static const char* const kModes[] = {"practice4x4", "classic4x4", "xtile4x4", "survival4x4"};
    for (const char* mode : kModes)
        if (store.getInt(std::string(mode) + "MaxTile") < tileValue)
            return false;
    return true;
}

}  // namespace HELPER
