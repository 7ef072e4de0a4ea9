#pragma once
// The analytics vocabulary: the screens reported as the current screen, and the categories and
// actions of the events. Their texts are in StatisticManager. The fixed underlying type keeps
// values outside the tables well-defined: they are answered, not undefined.

namespace GoogleAnalityc {

enum Screen : int {
    SCREEN_PRACTICE_4X4 = 0,
    SCREEN_PRACTICE_5X5 = 1,
    SCREEN_CLASSIC_4X4 = 2,
    SCREEN_CLASSIC_5X5 = 3,
    SCREEN_XTILE_4X4 = 4,
    SCREEN_XTILE_5X5 = 5,
    SCREEN_SURVIVAL_4X4 = 6,
    SCREEN_SURVIVAL_5X5 = 7,
};

enum EventCategory : int {
    CATEGORY_BUTTON_CLICKED = 0,
    CATEGORY_EVENT_HAPPENED = 1,
    CATEGORY_ERROR = 2,
    CATEGORY_ADS = 3,  // no event uses it
};

enum EventAction : int {
    ACTION_CLICKED = 0,
    ACTION_EVENT = 1,
    ACTION_TUTORIAL = 2,
    ACTION_GAME_OVER = 3,
    ACTION_CHALLENGES = 4,
    ACTION_APP_OF_A_DAY = 5,  // no event uses it
    ACTION_FILE = 6,
};

}  // namespace GoogleAnalityc
