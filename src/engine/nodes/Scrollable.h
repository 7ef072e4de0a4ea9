#pragma once
// A node the mouse wheel scrolls (a list, a switch between panels); see WheelRouter.

namespace engine {

class Scrollable {
public:
    virtual ~Scrollable() = default;
    // Positive steps scroll onwards (down a list, to the next panel), negative back; true when
    // anything moved.
    virtual bool scrollBy(int steps) = 0;
};

}  // namespace engine
