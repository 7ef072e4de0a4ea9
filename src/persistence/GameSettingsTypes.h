#pragma once
// The preference indexes the settings page offers and the board reads. Their numbers are stored
// in the save files; never renumber. The fixed underlying type lets a stored number outside the
// table be held (and then treated as the first entry) without undefined behaviour.

namespace GAME_SETTINGS {

// How far a touch must travel to count as a swipe.
enum PL_SWIPE_SENS : int {
    SWIPE_NORMAL = 0,     // window width / 10
    SWIPE_LONG = 1,       // window width / 7
    SWIPE_VERY_LONG = 2,  // window width / 5
    SWIPE_SHORT = 3,      // window width / 15
};

// How long one tile move animation takes.
enum PL_MOVE_ANIMATION_DURATION : int {
    ANIMATION_MEDIUM = 0,     // 0.13 s
    ANIMATION_FAST = 1,       // 0.10 s
    ANIMATION_VERY_FAST = 2,  // 0.06 s
    ANIMATION_SLOW = 3,       // 0.23 s
};

// Which device postures the game follows.
enum GAME_ORIENTATION_SUPPORT_TYPE : int {
    ORIENTATION_AUTO = 0,
    ORIENTATION_PORTRAIT = 1,
    ORIENTATION_LANDSCAPE = 2,
};

}  // namespace GAME_SETTINGS
