#pragma once
// The four screen postures the main scene applies: 0 and 1 portrait, 2 and 3 landscape; the main
// layer is turned 180 degrees for 1 and 2.
//
// On the desktop the window is the device. A landscape posture is drawn sideways (a phone turned on
// its side: every part of the screen turned a quarter) only in a window taller than wide while the
// Orientation setting is Auto, which is how a turned phone is emulated (the R key, the driver's
// posture command). In a window wider than tall, and with the setting Landscape in any window, a
// landscape posture is a landscape device held upright, laid out in the window's own coordinates
// with nothing turned (in a tall window smaller and centred, as Portrait is in a wide one).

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

// True when the landscape posture `orientation` is drawn sideways in a window of `width` x `height`;
// `landscapeForced`: the Orientation setting is Landscape, which keeps the layout upright.
constexpr bool isSidewaysLandscape(int orientation, float width, float height, bool landscapeForced) {
    return isLandscape(orientation) && height >= width && !landscapeForced;
}

// The posture a screen without an upright landscape layout of its own is drawn in: a landscape
// posture laid out upright takes the portrait layout of the same turn (3 -> 0, 2 -> 1).
constexpr GameOrientation uprightPosture(GameOrientation orientation, bool sideways) {
    if (!isLandscape(orientation) || sideways)
        return orientation;
    return orientation == GO_LANDSCAPE ? GO_PORTRAIT : GO_PORTRAIT_FLIPPED;
}

}  // namespace GAME
