#pragma once
// The posture rules of the main scene, apart from its nodes: which device posture the orientation
// support lets the screens take in a window of a given shape, and which posture the upright
// screens (menu, tutorial) are drawn in.

#include <optional>

#include "engine/math/Geometry.h"
#include "modes/GameOrientation.h"
#include "persistence/GlobalSettings.h"

class ScreenPosture final {
public:
    // The posture to apply for `requested`, or none when the support refuses it (or it is not one
    // of the four). `device` is the posture the device last reported, `window` the main position.
    static std::optional<GAME::GameOrientation> applicable(
        GAME::GameOrientation requested, GAME::GameOrientation device,
        GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE support, const engine::Size& window);
    // The posture the menu, the tutorial and the slides use: `applied`, or its portrait turn when a
    // landscape posture is laid out upright in this window.
    static GAME::GameOrientation screens(GAME::GameOrientation applied,
                                         GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE support,
                                         const engine::Size& window);
    // The posture a start takes before the device reports: the forced one of the Portrait and
    // Landscape settings, none with Auto.
    static std::optional<GAME::GameOrientation> atStart(GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE support);

    // The posture the host reported from any thread (values outside 0..3 ask only to apply the last
    // one again), held until the game thread takes it; posts the queued notification that asks the
    // main scene to. takeReported() gives -1 when nothing waits, 4 for "apply again".
    static constexpr const char* kDevicePostureNotification = "quadrim_device_posture";
    static void holdReported(int orientation);
    static int takeReported();

    // The whole scene turns over in the flipped postures.
    static bool isTurnedOver(GAME::GameOrientation orientation) {
        return orientation == GAME::GO_PORTRAIT_FLIPPED || orientation == GAME::GO_LANDSCAPE_FLIPPED;
    }
};
