#pragma once
// The ladder of fifteen highscore challenge levels: each level's move budget and the three score
// thresholds of its marks, and the lookups of a level and of the one after it. Nothing else in the
// game holds level numbers.

#include <cstdint>
#include <string>

#include "style/StringNames.h"

namespace CHALLENGES {

// A level's identifier: its place on the ladder, its row in the list and the key of its stored mark.
enum HIGHSCORE_NAME : std::int32_t {
    STAND_UP = 0,
    TURN_AROUND,
    READY_UP,
    FIRST_STEP,
    KEEP_WALKING,
    STAIRWAY,
    MOVE_UP,
    DONT_STOP,
    NEW_DIRECTION,
    FOCUS_LINE,
    RUN_FORWARD,
    BE_CAREFUL,
    FINISH_LINE,
    RIBBON,
    WINNER,
    NO_LEVEL,  // no such level; equals the number of levels
};

constexpr int kLevelCount = NO_LEVEL;
constexpr int kMaxMark = 3;
constexpr int kMaxStars = kLevelCount * kMaxMark;

// One level's settings. A NO_LEVEL record has empty texts and zero in every number.
struct HighscoreSettings {
    HIGHSCORE_NAME name = NO_LEVEL;
    std::string title;        // the level's title in the current language
    std::string description;  // the level's description in the current language
    std::uint32_t numberOfMoves = 0;
    std::int32_t scoreForOneStar = 0;
    std::int32_t scoreForTwoStars = 0;
    std::int32_t scoreForThreeStars = 0;
};

// The row of `name`; the empty NO_LEVEL record for anything outside 0 ... 14.
HighscoreSettings getHighscoreSettings(HIGHSCORE_NAME name);
// The row after `name`; the empty NO_LEVEL record after WINNER and for NO_LEVEL.
HighscoreSettings getNextHighscoreSettings(HIGHSCORE_NAME name);
// The UI strings of a level's title and description (levels 0 ... 14 only).
LOCALITYC::StringName getTitleName(HIGHSCORE_NAME name);
LOCALITYC::StringName getDescriptionName(HIGHSCORE_NAME name);
// 0 ... 3: the highest threshold of `level` that `score` reaches (inclusive).
int getMarkForScore(const HighscoreSettings& level, std::int64_t score);

}  // namespace CHALLENGES
