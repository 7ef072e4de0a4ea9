/*
 * Holds the lookup tables for carrying old saved values over to their present keys, and rebuilds
 * an old board file as a single turn. The tables are function-local constants, built on first call
 * and handed out by reference, so callers may keep those references. Reading a board uses none of
 * the tables: the path comes from the caller, and the result is either a board with at least one
 * tile or nothing.
 */
#include "persistence/OlderVersionData.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

const std::array<OlderVersionData::Mode, 8>& OlderVersionData::modes() {
    // Rows are filled by position and every field is a C string, so two swapped names still
    // compile. Take care with the practice rows: plain "Score" is their best score and becomes
    // "practice4x4BestScore", while the running score is in "originalWithUndoScore".
    static const std::array<Mode, 8> table = {{
        {"classic4x4", "originalScore", "ScorePro", "maxBoxKeyoriginal", "saveOriginal.plist"},
        {"practice4x4", "originalWithUndoScore", "Score", "maxBoxKeyoriginalWithUndo",
         "saveOriginalWithUndo.plist"},
        {"xtile4x4", "originalZeroTileScore", "originalZeroTileBestScore", "maxBoxKeyoriginalZeroTile",
         "saveOriginalZeroTile.plist"},
        {"survival4x4", "originalSpeedLimitScore", "originalSpeedLimitBestScore",
         "maxBoxKeyoriginalSpeedLimit", "saveOriginalSpeedLimit.plist"},
        {"classic5x5", "originalScore5x5", "ScorePro5x5", "maxBoxKeyoriginal5x5", "saveOriginal5x5.plist"},
        {"practice5x5", "originalWithUndoScore5x5", "Score5x5", "maxBoxKeyoriginalWithUndo5x5",
         "saveOriginalWithUndo5x5.plist"},
        {"xtile5x5", "originalZeroTileScore5x5", "originalZeroTileBestScore5x5",
         "maxBoxKeyoriginalZeroTile5x5", "saveOriginalZeroTile5x5.plist"},
        {"survival5x5", "originalSpeedLimitScore5x5", "originalSpeedLimitBestScore5x5",
         "maxBoxKeyoriginalSpeedLimit5x5", "saveOriginalSpeedLimit5x5.plist"},
    }};
    return table;
}

const std::array<OlderVersionData::Rename, 7>& OlderVersionData::renamedInts() {
    // The old 5x5 suffix is irregular ("SurvivalTime5x5" but "TimesGameWasWonx5"), so new keys
    // can't be derived by a rule and each pair is spelled out.
    static const std::array<Rename, 7> table = {{
        {"SurvivalTime", "survival4x4BestSurvivalTime"},
        {"SurvivalTime5x5", "survival5x5BestSurvivalTime"},
        {"TimesGameWasWon", "GamesWon4x4"},
        {"TimesGameWasWonx5", "GamesWon5x5"},
        {"OnlineMatchesCount", "OnlineMatches"},
        {"DayNightMode", "lastStyle"},
        {"Mode", "lastGamelayer"},
    }};
    return table;
}

const std::array<const char*, 15>& OlderVersionData::challengeNames() {
    // The position is the level, counted from index 0. With a name removed the array still
    // compiles, but later names shift down and the last entry becomes null.
    static const std::array<const char*, 15> names = {
        "Stand up",    "Turn around", "Ready up",    "First step",    "Keep walking",
        "Stairway",    "Move up",     "Don't stop",  "New direction", "Focus line",
        "Run forward", "Be careful",  "Finish line", "Ribbon",        "Winner"};
    return names;
}

std::optional<OlderVersionData::Board> OlderVersionData::readBoard(const std::string& path) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(path))
        return std::nullopt;
    const engine::ValueMap root = files.getValueMapFromFile(path);
    const auto tiles = root.find("PlaygroundTiles");
    Board board;
    board.turn = PlaygroundTurn::create(16);
    // A missing tile list is not rejected here; the count check below handles it together with an
    // empty one.
    if (tiles != root.end()) {
        for (const engine::Value& tile : tiles->second.asValueVector()) {
            const engine::ValueMap& fields = tile.asValueMap();
            const auto index = fields.find("Index");
            const auto level = fields.find("Level");
            // One incomplete record costs only that tile; the others are still read.
            if (index == fields.end() || level == fields.end())
                continue;
            const int cell = index->second.asInt();
            const int value = level->second.asInt();
            // With no movement to replay, start and end are equal: Index 5 with Level 3 gives (5,
            // 5, 3, 3).
            board.turn->addTileStats(TileStats(cell, cell, value, value, TILE_STAYED));
        }
    }
    if (board.turn->count() == 0) {
        engine::Log::warning("persistence", "old board " + path + " holds no readable tile; not migrated");
        return std::nullopt;
    }
    // Without this entry the default 0 stays, so absent and stored zero look alike to the caller.
    const auto timeLeft = root.find("TimeToLeft");
    if (timeLeft != root.end())
        board.timeToLeft = timeLeft->second.asInt();
    const auto played = root.find("TotalTimePlayed");
    if (played != root.end())
        board.totalTimePlayed = played->second.asInt();
    return board;
}
