#pragma once
// The desktop window's size, position and fullscreen state, kept between runs in a small text file
// of its own in the data folder. Reading is defensive: a missing, damaged or absurd file gives the
// defaults (no size, no position, windowed), so the runtime falls back to its usual start.

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {

struct WindowPlacement final {
    // The file's name in the data folder.
    static constexpr const char* kFileName = "window.txt";
    // Sizes outside this range are taken for damage, not for a wish.
    static constexpr int kMinSide = 64;
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxBorder = 512;  // a frame's side wider than this is taken for none

    // Window coordinates of the windowed (not fullscreen) size; 0 x 0 until one was saved.
    int width = 0;
    int height = 0;
    // The windowed position's top-left corner, of the frame a window manager draws around the
    // window (the window's own corner without one): what a new window is placed by. Unset when
    // none was saved.
    std::optional<int> x;
    std::optional<int> y;
    bool fullscreen = false;

    bool hasSize() const { return width > 0 && height > 0; }
    // Notes a windowed window: its size, and its inner corner less the frame's left and top
    // borders (0 without a window manager), since a new window is placed by its frame.
    void noteWindowed(int innerWidth, int innerHeight, int innerX, int innerY, int borderLeft, int borderTop);
    bool hasPosition() const { return x.has_value() && y.has_value(); }

    // "width 540\nheight 960\nx 10\ny 20\nfullscreen 0\n"
    std::string toText() const;
    // Defaults for anything unreadable: a file whose lines do not parse is ignored whole.
    static WindowPlacement fromText(const std::string& text);

    static WindowPlacement load(const std::string& path);
    bool save(const std::string& path) const;

    // Whether the window's title-bar corner (a strip of it, so it can be grabbed) lies on one of
    // `displays` (their bounds in the same window coordinates).
    bool positionIsOnAnyOf(const std::vector<Rect>& displays) const;
    bool operator==(const WindowPlacement&) const = default;
};

}  // namespace engine
