#pragma once
// How text lines sit in the space they are laid out in. The numeric values are part of the
// interface (game tables store them): left 0 / centre 1 / right 2, top 0 / centre 1 / bottom 2.

namespace engine {

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

}  // namespace engine
