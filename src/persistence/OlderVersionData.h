#pragma once
// What an older version of the game left behind: its plain key-value names and property-list
// board files, with the names this version stores them under. Used once, by the migration.

#include <array>
#include <optional>
#include <string>

#include "engine/base/RefPtr.h"
#include "rules/PlaygroundTurn.h"

class OlderVersionData final {
public:
    struct Mode {
        const char* modeKey;
        const char* oldScoreKey;      // -> modeKey + "Score"
        const char* oldBestScoreKey;  // -> modeKey + "BestScore"
        const char* oldMaxTileKey;    // -> modeKey + "MaxTile"
        const char* oldBoardFile;
    };
    struct Rename {
        const char* oldKey;
        const char* newKey;
    };
    // A board read from an old property list.
    struct Board {
        engine::RefPtr<PlaygroundTurn> turn;  // one record per tile, every tile "stayed"
        int timeToLeft = 0;                   // survival boards only
        int totalTimePlayed = 0;
    };

    // Classic, practice, X-Tile, survival on 4x4, then the same on 5x5.
    static const std::array<Mode, 8>& modes();
    // Values copied unchanged to a new key.
    static const std::array<Rename, 7>& renamedInts();
    // The old names of the fifteen highscore challenge levels, by level.
    static const std::array<const char*, 15>& challengeNames();

    // Nothing for a missing file and for one without a readable tile (a board without tiles
    // would be an unplayable game; a new one starts instead).
    static std::optional<Board> readBoard(const std::string& path);
};
