#pragma once
// Whether an every-mode tile achievement may unlock: the best tile stored for each 4x4 mode
// (practice, classic, X-Tile, survival, read in that order) is at least the tile.

class SaveController;

namespace HELPER {

bool isTileAchievementReadyToUnlock(int tileValue);
bool isTileAchievementReadyToUnlock(SaveController& store, int tileValue);

}  // namespace HELPER
