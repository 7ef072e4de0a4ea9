#include "engine/runtime/WindowPlacement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace engine {
namespace {

// Sets every field, position included. Tests that need a placement without a position start from
// WindowPlacement{} instead.
WindowPlacement placed(int w, int h, int x, int y, bool fullscreen) {
    WindowPlacement p;
    p.width = w;
    p.height = h;
    p.x = x;
    p.y = y;
    p.fullscreen = fullscreen;
    return p;
}

TEST(WindowPlacementTest, RoundTripsThroughItsFile) {
    const test_support::TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    const std::string path = temp.file(WindowPlacement::kFileName);
    // The x of -1200 stands for a display left of the main one, so the sign must survive. The
    // default placement has to round-trip as well.
    for (const WindowPlacement& wanted :
         {placed(540, 960, 10, 20, false), placed(800, 600, -1200, 0, true), WindowPlacement{}}) {
        ASSERT_TRUE(wanted.save(path));
        EXPECT_EQ(WindowPlacement::load(path), wanted) << wanted.toText();
    }
    // Only the size, no position yet.
    WindowPlacement sizeOnly;
    sizeOnly.width = 300;
    sizeOnly.height = 500;
    ASSERT_TRUE(sizeOnly.save(path));
    EXPECT_EQ(WindowPlacement::load(path), sizeOnly);
    // A missing position must stay missing and not come back as 0, 0, which would be a valid
    // place.
    EXPECT_FALSE(WindowPlacement::load(path).hasPosition());
}

TEST(WindowPlacementTest, DamagedOrMissingFilesGiveTheDefaults) {
    // One fault spoils the whole file: "unknown name" holds a usable 540 by 960, yet the result is
    // the defaults and not a partly filled placement. Size and position count only as pairs.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"garbage", "\x01\x02\xff not a placement"},
        {"unknown name", "width 540\nheight 960\ncolour 3\n"},
        {"not a number", "width 540\nheight tall\n"},
        {"trailing word", "width 540 px\nheight 960\n"},
        {"too small", "width 10\nheight 960\n"},
        {"too large", "width 540\nheight 99999999\n"},
        {"half a size", "width 540\n"},
        {"half a position", "width 540\nheight 960\nx 10\n"},
        {"fullscreen not a flag", "fullscreen 2\n"},
        {"cut in the middle", "width 540\nheight"},
        {"huge file", std::string(100000, '7')},
    };
    const test_support::TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    const std::string path = temp.file("window.txt");
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(WindowPlacement::load(path), WindowPlacement{}) << c.what;
    }
    // A missing file gives the same result as a damaged one, so a first run needs no special case.
    EXPECT_EQ(WindowPlacement::load(temp.file("missing.txt")), WindowPlacement{});
    // Blank lines and the fields in any order are fine.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "\nfullscreen 1\ny 5\nheight 600\nx 7\nwidth 400\n";
    EXPECT_EQ(WindowPlacement::load(path), placed(400, 600, 7, 5, true));
}

TEST(WindowPlacementTest, APositionOffEveryDisplayIsNotUsed) {
    // Two displays side by side: 1920 x 1080 at the origin, 1280 x 1024 left of it.
    const std::vector<Rect> displays{Rect(0, 0, 1920, 1080), Rect(-1280, 0, 1280, 1024)};
    // The window is 400 by 600. At 1872, 1064 a strip 48 wide and 16 high is still inside the main
    // display; x 1900 leaves 20 columns and y 1070 leaves 10 rows, both too little. At y -50 most
    // of the window is visible but its top edge is not, so overlap alone is not enough.
    const struct {
        int x, y;
        bool on;
    } cases[] = {
        {100, 100, true},   {-1000, 500, true},  // on either display
        {0, 0, true},       {1872, 1064, true},  // the corners, a grabbable strip still inside
        {1900, 100, false},                      // the title bar hangs off the right edge
        {3000, 100, false}, {-2000, 0, false},    {100, 1070, false},
        {100, -50, false},  {-1000, 1020, false},  // below the smaller display
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placed(400, 600, c.x, c.y, false).positionIsOnAnyOf(displays), c.on) << c.x << "," << c.y;
    }
    EXPECT_FALSE(placed(400, 600, 10, 10, false).positionIsOnAnyOf({}));  // no display known
    EXPECT_FALSE(WindowPlacement{}.positionIsOnAnyOf(displays));          // nothing saved
}

TEST(WindowPlacementTest, RestartsPutTheWindowBackWhereItWasUnderAnyFrame) {
    // A window manager places a new window by its frame's corner and reports the inner one, a
    // frame's border and title bar further in. Ten restarts (close, save, open at the saved
    // place) must keep the window still.
    const struct {
        const char* name;
        int left, top;  // the frame's borders
    } frames[] = {
        {"no window manager", 0, 0}, {"a thin frame with a title bar", 1, 20}, {"a wide frame", 6, 32}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        int innerX = 402 + frame.left;
        int innerY = 90 + frame.top;
        for (int run = 0; run < 10; ++run) {
            WindowPlacement kept;
            kept.noteWindowed(400, 400, innerX, innerY, frame.left, frame.top);
            const WindowPlacement loaded = WindowPlacement::fromText(kept.toText());
            ASSERT_TRUE(loaded.hasPosition());
            innerX = *loaded.x + frame.left;  // the next start: frame at the saved corner
            innerY = *loaded.y + frame.top;
            EXPECT_EQ(loaded.width, 400);
        }
        EXPECT_EQ(innerX, 402 + frame.left);
        EXPECT_EQ(innerY, 90 + frame.top);
    }
    // Sizes out of range keep the last good one; an absurd border counts as none.
    WindowPlacement p = placed(500, 600, 0, 0, false);
    p.noteWindowed(10, 20000, 50, 60, -3, 100000);
    EXPECT_EQ(p.width, 500);
    EXPECT_EQ(p.height, 600);
    EXPECT_EQ(*p.x, 50);
    EXPECT_EQ(*p.y, 60);
}

}  // namespace
}  // namespace engine
