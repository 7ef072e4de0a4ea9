#pragma once
// Hands a mouse wheel's turn to what scrolls: the front-most shown Scrollable under the pointer,
// or, with none under it, the front-most shown one at all (a page has at most one in practice).

#include "engine/math/Geometry.h"

namespace engine {

class Node;

class WheelRouter final {
public:
    // False when nothing on screen scrolls.
    static bool scroll(Node& root, const Vec2& worldPoint, int steps);
};

}  // namespace engine
