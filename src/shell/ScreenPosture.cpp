#include "shell/ScreenPosture.h"

#include <atomic>

#include "engine/platform/NotificationCenter.h"

namespace {

std::atomic<int>& reportedPosture() {
    static std::atomic<int> posture{-1};
    return posture;
}

}  // namespace

std::optional<GAME::GameOrientation> ScreenPosture::applicable(
    GAME::GameOrientation requested, GAME::GameOrientation device,
    GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE support, const engine::Size& window) {
    if (requested < GAME::GO_PORTRAIT || requested > GAME::GO_LANDSCAPE)
        return std::nullopt;
    const bool allowed = GAME::isPortrait(requested) ? support != GAME_SETTINGS::ORIENTATION_LANDSCAPE
                                                     : support != GAME_SETTINGS::ORIENTATION_PORTRAIT;
    if (!allowed)
        return std::nullopt;
    // The Landscape setting in a window taller than wide lays the landscape screens out upright in
    // the window as it stands: turned over only when the device itself is (a phone's choice of
    // landscape side has no meaning for a window that is not turned).
    if (support == GAME_SETTINGS::ORIENTATION_LANDSCAPE && GAME::isLandscape(requested) &&
        window.height >= window.width)
        return isTurnedOver(device) ? GAME::GO_LANDSCAPE_FLIPPED : GAME::GO_LANDSCAPE;
    return requested;
}

GAME::GameOrientation ScreenPosture::screens(GAME::GameOrientation applied,
                                             GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE support,
                                             const engine::Size& window) {
    const bool forced = support == GAME_SETTINGS::ORIENTATION_LANDSCAPE;
    return GAME::uprightPosture(applied,
                                GAME::isSidewaysLandscape(applied, window.width, window.height, forced));
}

std::optional<GAME::GameOrientation> ScreenPosture::atStart(
    GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE support) {
    switch (support) {
        case GAME_SETTINGS::ORIENTATION_PORTRAIT:
            return GAME::GO_PORTRAIT;
        case GAME_SETTINGS::ORIENTATION_LANDSCAPE:
            return GAME::GO_LANDSCAPE;
        default:
            return std::nullopt;  // Auto follows the device once it reports
    }
}

void ScreenPosture::holdReported(int orientation) {
    // The host may call from its own thread: the value waits here and the game thread takes it
    // when it delivers the queued notification.
    reportedPosture().store(orientation < 0 || orientation > 3 ? 4 : orientation);
    engine::NotificationCenter::getInstance()->postNotificationQueued(kDevicePostureNotification);
}

int ScreenPosture::takeReported() {
    return reportedPosture().exchange(-1);
}
