/*
 * Converts the window's placement to and from lines of a name and a number, and decides whether a
 * stored position can still be used. load reads the file and leaves the judging to fromText, which
 * returns either a complete placement or the defaults; save writes toText through an atomic file
 * write. noteWindowed refreshes the size and position from a live window, and positionIsOnAnyOf
 * checks that position against the current displays.
 */
#include "engine/runtime/WindowPlacement.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/platform/AtomicWrite.h"

namespace engine {

namespace {

// Positions beyond this are nobody's display.
constexpr int kMaxCoordinate = 1 << 20;
// How much of the window's top-left must be on a display for the player to reach its title bar.
constexpr float kGrabWidth = 48.f;
constexpr float kGrabHeight = 16.f;

// Takes the word only if all of it is a number in low..high. "540px" stops before the end, "+5" is
// refused by from_chars, and a number too big for int reports an error; `out` is then left as it
// was.
bool parseInt(const std::string& word, int low, int high, int& out) {
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || ptr != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

}  // namespace

// Writes size and position only as whole pairs, because fromText rejects a half. The fullscreen
// line is written in every case.
std::string WindowPlacement::toText() const {
    std::ostringstream out;
    if (hasSize())
        out << "width " << width << "\nheight " << height << "\n";
    if (hasPosition())
        out << "x " << *x << "\ny " << *y << "\n";
    out << "fullscreen " << (fullscreen ? 1 : 0) << "\n";
    return out.str();
}

WindowPlacement WindowPlacement::fromText(const std::string& text) {
    WindowPlacement placement;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string name;
        std::string value;
        std::string extra;
        words >> name >> value;
        // A line must hold exactly two words. Blanks around them do not matter, but a line of
        // blanks alone is not empty and rejects the text.
        if (value.empty() || (words >> extra))
            return {};
        int number = 0;
        if (name == "width" && parseInt(value, kMinSide, kMaxSide, number)) {
            placement.width = number;
        } else if (name == "height" && parseInt(value, kMinSide, kMaxSide, number)) {
            placement.height = number;
        } else if (name == "x" && parseInt(value, -kMaxCoordinate, kMaxCoordinate, number)) {
            placement.x = number;
        } else if (name == "y" && parseInt(value, -kMaxCoordinate, kMaxCoordinate, number)) {
            placement.y = number;
        } else if (name == "fullscreen" && parseInt(value, 0, 1, number)) {
            placement.fullscreen = number == 1;
        } else {
            // An unknown name and a value out of range both end here and discard the lines already
            // read. A repeated name is accepted, and its last value wins.
            return {};
        }
    }
    // Half a size or half a position is damage too.
    if (placement.hasSize() != (placement.width > 0 || placement.height > 0))
        return {};
    if (placement.x.has_value() != placement.y.has_value())
        return {};
    return placement;
}

WindowPlacement WindowPlacement::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    // A few lines at most; anything larger is not ours.
    std::string text(4096, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A full buffer means 4096 bytes or more, so 4095 is the largest size accepted. A shorter read
    // sets the stream's fail state, which is expected; gcount tells how much arrived.
    if (in.gcount() == static_cast<std::streamsize>(text.size()))
        return {};
    text.resize(static_cast<std::size_t>(in.gcount()));
    return fromText(text);
}

bool WindowPlacement::save(const std::string& path) const {
    return writeFileAtomically(path, toText());
}

void WindowPlacement::noteWindowed(int innerWidth, int innerHeight, int innerX, int innerY, int borderLeft,
                                   int borderTop) {
    // A size out of range leaves the earlier one in place, while the position below is updated
    // either way.
    if (innerWidth >= kMinSide && innerHeight >= kMinSide && innerWidth <= kMaxSide &&
        innerHeight <= kMaxSide) {
        width = innerWidth;
        height = innerHeight;
    }
    // Borders beyond any real frame are a window system's mistake, not a frame.
    const auto border = [](int side) { return side >= 0 && side <= kMaxBorder ? side : 0; };
    // An inner x of 108 with a left border of 8 stores 100; a border of 600 counts as 0 and stores
    // 108.
    x = innerX - border(borderLeft);
    y = innerY - border(borderTop);
}

// The whole strip must fit on a single display, with y growing downwards. On a display spanning 0
// to 1920, a left of 1872 passes (1872 + 48 = 1920) and 1873 fails, even if another display
// adjoins it.
bool WindowPlacement::positionIsOnAnyOf(const std::vector<Rect>& displays) const {
    if (!hasPosition())
        return false;
    const float left = static_cast<float>(*x);
    const float top = static_cast<float>(*y);
    for (const Rect& display : displays) {
        const float right = display.origin.x + display.size.width;
        const float bottom = display.origin.y + display.size.height;
        if (left >= display.origin.x && top >= display.origin.y && left + kGrabWidth <= right &&
            top + kGrabHeight <= bottom)
            return true;
    }
    return false;
}

}  // namespace engine
