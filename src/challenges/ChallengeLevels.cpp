/*
 * Keeps the ladder as a fixed table in memory and builds a level's settings from it on request. A
 * lookup takes the level's enum value as the row index, copies the row's numbers and fetches the
 * texts in the language current at that moment. The resulting record is a copy, and
 * getMarkForScore later compares a score with its thresholds.
 */
#include "challenges/ChallengeLevels.h"

#include <array>

#include "style/StringsManager.h"

namespace CHALLENGES {

namespace {

struct LevelRow {
    std::uint32_t moves;
    std::int32_t one;
    std::int32_t two;
    std::int32_t three;
};

// Row order must match HIGHSCORE_NAME, because the enum value is the index. Within a row the
// thresholds ascend, which getMarkForScore relies on.
constexpr std::array<LevelRow, kLevelCount> kLevels{{
    {10, 36, 44, 48},
    {20, 100, 120, 128},
    {36, 220, 236, 320},
    {50, 396, 420, 448},
    {70, 560, 584, 768},
    {105, 970, 1010, 1088},
    {134, 1364, 1420, 1792},
    {200, 2080, 2176, 2560},
    {264, 3190, 3328, 4096},
    {328, 4680, 4750, 4864},
    {390, 5412, 5512, 5888},
    {518, 7424, 7680, 9216},
    {646, 9984, 10496, 11008},
    {775, 12350, 12550, 13312},
    {1032, 16640, 17420, 20480},
}};

bool isLevel(int name) {
    return name >= 0 && name < kLevelCount;
}

}  // namespace

// Adds the level's value to the first title, so the title strings must stay consecutive and in
// ladder order. The value is not range-checked here.
LOCALITYC::StringName getTitleName(HIGHSCORE_NAME name) {
    return static_cast<LOCALITYC::StringName>(static_cast<int>(LOCALITYC::LEVEL_STAND_UP) +
                                              static_cast<int>(name));
}

LOCALITYC::StringName getDescriptionName(HIGHSCORE_NAME name) {
    return static_cast<LOCALITYC::StringName>(static_cast<int>(LOCALITYC::LEVEL_DESCRIPTION_1) +
                                              static_cast<int>(name));
}

HighscoreSettings getHighscoreSettings(HIGHSCORE_NAME name) {
    HighscoreSettings level;
    if (!isLevel(name))
        return level;
    const LevelRow& row = kLevels[static_cast<std::size_t>(name)];
    const auto strings = StringsManager::getInstance();
    level.name = name;
    level.title = strings->getString(getTitleName(name));
    level.description = strings->getString(getDescriptionName(name));
    level.numberOfMoves = row.moves;
    level.scoreForOneStar = row.one;
    level.scoreForTwoStars = row.two;
    level.scoreForThreeStars = row.three;
    return level;
}

HighscoreSettings getNextHighscoreSettings(HIGHSCORE_NAME name) {
    if (!isLevel(name))
        return {};
    // For WINNER this asks for 14 + 1 = 15, which is NO_LEVEL, so the lookup returns the empty
    // record.
    return getHighscoreSettings(static_cast<HIGHSCORE_NAME>(name + 1));
}

// Tests the highest threshold first. For STAND_UP (36, 44, 48) a score of 43 gives 1 and 44 gives
// 2. A NO_LEVEL record has zero thresholds, so a score of 0 would give 3.
int getMarkForScore(const HighscoreSettings& level, std::int64_t score) {
    if (score >= level.scoreForThreeStars)
        return 3;
    if (score >= level.scoreForTwoStars)
        return 2;
    if (score >= level.scoreForOneStar)
        return 1;
    return 0;
}

}  // namespace CHALLENGES
