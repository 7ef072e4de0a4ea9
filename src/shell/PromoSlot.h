#pragma once
// The promo of the day's place in the main scene: a layer at z 100, centred on the window, made
// only when a promotion server is configured; it shows itself when ready and is removed when it
// closes or fails.

#include "promo/AppOfADayLayer.h"

namespace engine {
class Node;
}

class PromoSlot final {
public:
    static constexpr int kPromoZ = 100;

    // Adds the promo layer to `parent` unless one is there or no server is configured; `status`
    // receives the layer's reports and should call onStatus.
    void offer(engine::Node& parent, std::function<void(APP_OF_A_DAY_STATUS)> status);
    // Ready → shown; closed or failed → removed.
    void onStatus(APP_OF_A_DAY_STATUS status);
    // True (after cancelling it) when the promo was shown: the back and menu keys do nothing else.
    bool cancelShown();
    AppOfADayLayer* layer() const { return m_layer; }

private:
    AppOfADayLayer* m_layer = nullptr;  // weak: the parent's child from creation until it ends
};
