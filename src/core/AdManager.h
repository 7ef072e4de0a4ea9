#pragma once
// Game-level names for the host's ad methods. It has no state; the host decides what an ad is.

#include <memory>

class AdManager final {
public:
    static std::shared_ptr<AdManager> getInstance();

    // A full-screen ad (after certain game overs and restarts).
    void showAdIntersitinal();
    void showBanner();
    void hideBanner();
    // The host makes its banner itself; nothing to do here.
    void createBanner();
};
