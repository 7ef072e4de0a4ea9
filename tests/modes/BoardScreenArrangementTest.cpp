// The arrangement the challenge and tournament screens take for a posture in a window: stacked
// upright, turned with a landscape device, or side by side when a landscape posture is drawn in a
// window wider than tall; and the placement each arrangement calls.

#include "modes/BoardScreenArrangement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks which arrangement a posture and a window lead to, without any real screen. Each case sets
// the visible rect, calls arrange() and hands the posture it returns to place() with a scale and
// three callbacks, so one run covers the returned posture, the side-by-side flag and the placement
// that is called. The rect has to be set before arrange(), because the choice depends on its
// shape. A separate test covers a placement that was left empty.
struct ArrangementCase {
    const char* name;
    GAME::GameOrientation posture;
    float width;
    float height;
    // Passed on to arrange(). When true it gives side by side even in a 480 by 800 window, where
    // landscape would otherwise turn.
    bool landscapeForced;
    // Side by side, the layer itself stands upright: landscape comes back as portrait and flipped
    // landscape as flipped portrait. In the other cases the posture comes back unchanged.
    GAME::GameOrientation layer;  // the posture the screen's layer takes
    bool sideBySide;
    const char* placement;  // the placement then called
};

class BoardScreenArrangementTest : public ::testing::TestWithParam<ArrangementCase> {};

TEST_P(BoardScreenArrangementTest, PostureAndWindowPickTheArrangement) {
    const ArrangementCase& c = GetParam();
    BoardScreenArrangement arrangement;
    arrangement.setVisibleRect(engine::Rect(0.f, 0.f, c.width, c.height));
    // Side by side first: a later posture must clear it.
    arrangement.arrange(GAME::GO_LANDSCAPE, false);

    // In the 1280 by 720 flipped portrait case the call above has left the object side by side, so
    // this call shows that the flag is cleared.
    const GAME::GameOrientation layer = arrangement.arrange(c.posture, c.landscapeForced);
    std::string called;
    arrangement.place(layer, 1.5f,
                      {[&called](float s) { called += "stacked@" + std::to_string(s); },
                       [&called](float s) { called += "turned@" + std::to_string(s); },
                       [&called](float s) { called += "beside@" + std::to_string(s); }});

    EXPECT_EQ(layer, c.layer);
    EXPECT_EQ(arrangement.isSideBySide(), c.sideBySide);
    // Each callback appends to the string, so a second placement called by mistake fails the check
    // too. Both sides format the scale with std::to_string, which makes the text comparison exact.
    EXPECT_EQ(called, std::string(c.placement) + "@" + std::to_string(1.5f));
}

// The 700 by 700 case holds the boundary: a window must be strictly wider than tall to go side by
// side. The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Postures, BoardScreenArrangementTest,
    ::testing::Values(ArrangementCase{"PortraitInATallWindow", GAME::GO_PORTRAIT, 480.f, 800.f, false,
                                      GAME::GO_PORTRAIT, false, "stacked"},
                      ArrangementCase{"FlippedPortraitInAWideWindow", GAME::GO_PORTRAIT_FLIPPED, 1280.f,
                                      720.f, false, GAME::GO_PORTRAIT_FLIPPED, false, "stacked"},
                      ArrangementCase{"LandscapeInATallWindowTurns", GAME::GO_LANDSCAPE, 480.f, 800.f, false,
                                      GAME::GO_LANDSCAPE, false, "turned"},
                      ArrangementCase{"LandscapeInAWideWindowStandsBeside", GAME::GO_LANDSCAPE, 1280.f, 720.f,
                                      false, GAME::GO_PORTRAIT, true, "beside"},
                      ArrangementCase{"FlippedLandscapeInAWideWindowStandsBeside", GAME::GO_LANDSCAPE_FLIPPED,
                                      1280.f, 720.f, false, GAME::GO_PORTRAIT_FLIPPED, true, "beside"},
                      ArrangementCase{"ForcedLandscapeInATallWindowStandsBeside", GAME::GO_LANDSCAPE, 480.f,
                                      800.f, true, GAME::GO_PORTRAIT, true, "beside"},
                      ArrangementCase{"LandscapeInASquareWindowTurns", GAME::GO_LANDSCAPE, 700.f, 700.f,
                                      false, GAME::GO_LANDSCAPE, false, "turned"}),
    [](const ::testing::TestParamInfo<ArrangementCase>& info) { return std::string(info.param.name); });

TEST(BoardScreenArrangementPlaceTest, AMissingPlacementIsSkipped) {
    BoardScreenArrangement arrangement;
    arrangement.setVisibleRect(engine::Rect(0.f, 0.f, 1280.f, 720.f));
    const GAME::GameOrientation layer = arrangement.arrange(GAME::GO_LANDSCAPE, false);
    bool stacked = false;
    // Landscape in this wide window selects the third placement, which is empty here. Calling an
    // empty std::function throws, so place() has to test it first, and it must not fall back to
    // the stacked one.
    arrangement.place(layer, 1.f, {[&stacked](float) { stacked = true; }, nullptr, nullptr});
    EXPECT_FALSE(stacked);
}

}  // namespace
