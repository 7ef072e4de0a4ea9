#pragma once
// The four screen postures the main scene applies: 0 and 1 portrait, 2 and 3 landscape; the main
// layer is turned 180 degrees for 1 and 2.

namespace GAME {

enum GameOrientation : int {
    GO_PORTRAIT = 0,
    GO_PORTRAIT_FLIPPED = 1,
    GO_LANDSCAPE_FLIPPED = 2,
    GO_LANDSCAPE = 3,
};

// 4 means "no posture yet" where a class keeps one before its first layout.
constexpr int GO_NONE = 4;

constexpr bool isPortrait(int orientation) {
    return orientation == GO_PORTRAIT || orientation == GO_PORTRAIT_FLIPPED;
}
constexpr bool isLandscape(int orientation) {
    return orientation == GO_LANDSCAPE_FLIPPED || orientation == GO_LANDSCAPE;
}

}  // namespace GAME
