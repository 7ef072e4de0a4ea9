// The software renderer's fast routes for upright quads (fills, copies from tinted texture copies)
// against the plain SDL_RenderGeometry route: the same queue drawn both ways must give the same
// pixels, within the rounding of SDL's different blitters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture2D.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace engine {
namespace {

// The same size as the canvases, which are drawn at scale 1, so the quads' coordinates below are
// pixels. The failure message also counts on rows of 100.
constexpr Size kView{100.f, 100.f};
// SDL's plain alpha blend and its modulating blend round differently by a step or two.
constexpr int kTolerance = 3;

// 16 x 16: four quadrants of different colours, alpha falling from the top row (opaque) to the
// bottom row, so a flip, a wrong sub-rectangle or a lost alpha shows.
RefPtr<Texture2D> patternTexture() {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint8_t r = x < 8 ? 250 : 20;
            const std::uint8_t g = y < 8 ? 230 : 60;
            const std::uint8_t b = static_cast<std::uint8_t>(x * 16);
            // Runs from 255 in the top row to 255 - 15 * 12 = 75 in the bottom one, so no row is
            // fully transparent and the value never wraps.
            const auto a = static_cast<std::uint8_t>(255 - y * 12);
            px.insert(px.end(), {r, g, b, a});
        }
    }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(16, 16, std::move(px), 1.f, "pattern.png"));
}

// An upright quad in world points with texture coordinates (u0,v0) at its top-left and (u1,v1) at
// its bottom-right, the way sprites emit them.
void quad(RenderQueue& q, const Texture2D* texture, const Rect& r, Color4B color, float u0 = 0.f,
          float v0 = 0.f, float u1 = 1.f, float v1 = 1.f) {
    Vertex v[4];
    // Corners go bottom left, bottom right, top left, top right, with y growing upwards. The table
    // of texture coordinates below must keep this order; v grows downwards, so the bottom corners
    // take v1.
    const Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                             {r.getMaxX(), r.getMinY()},
                             {r.getMinX(), r.getMaxY()},
                             {r.getMaxX(), r.getMaxY()}};
    const float uv[4][2] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = corners[i];
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
        v[i].color = color;
    }
    q.addQuad(texture, v);
}

// One picture to compare: `build` adds its quads on top of the background. The name becomes part
// of the test's name, so it must be unique and made of letters, digits or underscores.
struct FastPathCase {
    const char* name;
    std::function<void(RenderQueue&, const Texture2D*)> build;
};

// Covers the whole canvas with an opaque fill, so translucent quads blend over the same known
// colour on both routes. A null texture means a plain fill.
void background(RenderQueue& q) {
    quad(q, nullptr, Rect(0, 0, 100, 100), Color4B(40, 60, 80, 255));
}

const FastPathCase kCases[] = {
    {"Tinted",
     [](RenderQueue& q, const Texture2D* t) {
         quad(q, t, Rect(10, 10, 16, 16), {255, 128, 0, 255});
     }},
    {"HalfOpacity",
     [](RenderQueue& q, const Texture2D* t) {
         quad(q, t, Rect(10, 10, 16, 16), {255, 255, 255, 128});
     }},
    {"TintedAndFaded",
     [](RenderQueue& q, const Texture2D* t) {
         quad(q, t, Rect(30, 20, 16, 16), {90, 200, 255, 77});
     }},
    {"Untinted",
     [](RenderQueue& q, const Texture2D* t) {
         quad(q, t, Rect(3, 70, 16, 16), {255, 255, 255, 255});
     }},
    {"Clipped",
     [](RenderQueue& q, const Texture2D* t) {
         // Leaves x 20 to 35: the textured quad (10 to 42) and the fill (0 to 100) are both cut on
         // each side. The clip is popped again, so pushes and pops stay balanced.
         q.pushClip(Rect(20, 0, 15, 100));
         quad(q, t, Rect(10, 10, 32, 32), {200, 255, 120, 255});
         quad(q, nullptr, Rect(0, 50, 100, 10), {255, 0, 0, 255});
         q.popClip();
     }},
    {"FlippedHorizontally",
     [](RenderQueue& q, const Texture2D* t) {
         // u runs from 1 down to 0, which mirrors the picture left to right.
         quad(q, t, Rect(10, 10, 16, 16), {255, 200, 200, 255}, 1, 0, 0, 1);
     }},
    {"FlippedVertically",
     [](RenderQueue& q, const Texture2D* t) {
         quad(q, t, Rect(10, 10, 16, 16), {255, 255, 255, 255}, 0, 1, 1, 0);
     }},
    {"SubRectangle",
     [](RenderQueue& q, const Texture2D* t) {
         // Texels 4 to 12 in both directions, drawn at their own size of 8 x 8. The piece
         // straddles the middle, so it holds a part of all four quadrants.
         quad(q, t, Rect(10, 10, 8, 8), {255, 160, 60, 255}, 0.25f, 0.25f, 0.75f, 0.75f);
     }},
    {"Scaled",
     [](RenderQueue& q, const Texture2D* t) {
         // Stretches 16 x 16 by 3.75 across and about 2.8 down, so the two routes must also pick
         // the same texels.
         quad(q, t, Rect(5, 5, 60, 45), {120, 255, 255, 200});
     }},
    {"FractionalPlace",
     [](RenderQueue& q, const Texture2D* t) {
         // Edges between pixels: both routes have to round to the same columns and rows.
         quad(q, t, Rect(10.4f, 20.6f, 16, 16), {255, 90, 90, 255});
     }},
    {"OpaqueAndTranslucentFills",
     [](RenderQueue& q, const Texture2D*) {
         quad(q, nullptr, Rect(10, 10, 50, 30), {250, 200, 10, 255});
         // Overlaps the opaque fill at x 30 to 60, y 20 to 40, and lies on the background
         // elsewhere, so the blend is checked over two colours.
         quad(q, nullptr, Rect(30, 20, 50, 50), {10, 200, 250, 100});
     }},
    {"MoreTintsThanCopiesInOneFrame",
     [](RenderQueue& q, const Texture2D* t) {
         // Nine different tints of one texture in a single frame. The quads are 16 wide but 10
         // apart, so neighbours overlap and a wrong drawing order shows too.
         for (int i = 0; i < 9; ++i)
             quad(
                 q, t, Rect(static_cast<float>(i * 10), 40, 16, 16),
                 {static_cast<std::uint8_t>(60 + i * 20), 255, static_cast<std::uint8_t>(250 - i * 20), 255});
     }},
    {"OverlapKeepsOrderAcrossRoutes",
     [](RenderQueue& q, const Texture2D* t) {
         // The turned quad cannot take the upright route, yet it lies between two quads that can.
         // It overlaps both, so drawing one route's quads ahead of the other's would change
         // pixels.
         Vertex v[4];
         const Vec2 corners[4] = {{20, 20}, {60, 24}, {16, 60}, {56, 64}};  // slightly turned: triangles
         const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
         for (int i = 0; i < 4; ++i) {
             v[i].position = corners[i];
             v[i].u = uv[i][0];
             v[i].v = uv[i][1];
             v[i].color = {255, 255, 255, 255};
         }
         quad(q, t, Rect(10, 10, 30, 30), {255, 0, 255, 255});
         q.addQuad(t, v);
         quad(q, t, Rect(40, 40, 30, 30), {0, 255, 0, 200});
     }},
};

class SdlFastPathTest : public ::testing::TestWithParam<FastPathCase> {};

// Draws one queue on two canvases, the second with the fast routes switched off, and compares the
// results byte by byte. Only the largest difference is reported, with its place.
TEST_P(SdlFastPathTest, DrawsWhatTheGeometryRouteDraws) {
    auto texture = patternTexture();
    RenderQueue queue;
    background(queue);
    GetParam().build(queue, texture.get());
    auto fast = SoftwareCanvas::create(100, 100);
    auto reference = SoftwareCanvas::create(100, 100);
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(reference, nullptr);
    reference->renderer().setFastPathsEnabled(false);
    // Twice: the second frame draws from the copies the first one made.
    for (int frame = 0; frame < 2; ++frame) {
        fast->drawFrame(queue, kView, 1.f);
        reference->drawFrame(queue, kView, 1.f);
        const auto a = fast->readPixels();
        const auto b = reference->readPixels();
        // The loop indexes both buffers by the length of the first, so a difference in length has
        // to stop the test.
        ASSERT_EQ(a.size(), b.size());
        int worst = 0;
        std::size_t where = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Taken as int so that the difference can go below zero before abs().
            const int d = std::abs(int(a[i]) - int(b[i]));
            if (d > worst) {
                worst = d;
                where = i;
            }
        }
        // Turns a byte index back into a place: byte 20150 is pixel 5037, so column 37, row 50,
        // channel 2.
        EXPECT_LE(worst, kTolerance) << "frame " << frame << ", pixel (" << (where / 4) % 100 << ", "
                                     << (where / 4) / 100 << ") channel " << where % 4;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SdlFastPathTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FastPathCase>& info) {
                             return std::string(info.param.name);
                         });

// Red, green and red again over three frames make nine tinted draws, but only two different
// colours of one texture.
TEST(SdlFastPathTintTest, TintedCopiesAreMadeOnceAndReusedAcrossFrames) {
    auto texture = patternTexture();
    RenderQueue queue;
    quad(queue, texture.get(), Rect(0, 0, 16, 16), {255, 0, 0, 255});
    quad(queue, texture.get(), Rect(20, 0, 16, 16), {0, 255, 0, 255});
    quad(queue, texture.get(), Rect(40, 0, 16, 16), {255, 0, 0, 255});
    auto canvas = SoftwareCanvas::create(100, 100);
    ASSERT_NE(canvas, nullptr);
    for (int i = 0; i < 3; ++i)
        canvas->drawFrame(queue, kView, 1.f);
    // Two, not three or nine: both red quads share a copy, and later frames find the copies
    // already made.
    EXPECT_EQ(canvas->renderer().getTintCount(), 2);
    // The texture is uploaded once, however many tints and frames use it.
    EXPECT_EQ(canvas->renderer().getUploadCount(), 1);
}

TEST(SdlFastPathTintTest, APictureLargerThan256By256IsTintedWithoutACopy) {
    // A font page's size: a copy per colour would hold a megabyte each.
    for (const int side : {256, 257}) {
        auto texture = RefPtr<Texture2D>(Texture2D::createWithPixels(
            side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4, 180), 1.f,
            "page.png"));
        RenderQueue queue;
        quad(queue, texture.get(), Rect(0, 0, 16, 16), {255, 0, 0, 255}, 0.f, 0.f, 0.1f, 0.1f);
        auto canvas = SoftwareCanvas::create(100, 100);
        auto reference = SoftwareCanvas::create(100, 100);
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(reference, nullptr);
        reference->renderer().setFastPathsEnabled(false);
        canvas->drawFrame(queue, kView, 1.f);
        reference->drawFrame(queue, kView, 1.f);
        EXPECT_EQ(canvas->renderer().getTintCount(), side > 256 ? 0 : 1) << side;
        if (side > 256) {
            EXPECT_EQ(canvas->readPixels(), reference->readPixels()) << "drawn as SDL draws it";
        }
    }
}

// A picture drawn stretched at the same size frame after frame (a tile sliding) blends from a kept
// stretched copy: byte for byte what SDL's own stretch draws, which a fresh canvas shows for each
// frame. `at(frame)` is where it stands in that frame; its size stays.
struct StretchedCase {
    const char* name;
    Size size;
    Color4B color;
    Rect texels;  // the part of the picture drawn, in texture coordinates
    bool clipped;
    bool copied;  // a kept copy serves the later frames
};

const StretchedCase kStretched[] = {
    {"ShrunkUntinted", {11.f, 9.f}, {255, 255, 255, 255}, Rect(0, 0, 1, 1), false, true},
    {"EnlargedTintedAndFaded", {37.f, 29.f}, {90, 200, 255, 160}, Rect(0, 0, 1, 1), false, true},
    {"SubRectangleAtFractionalSize",
     {12.7f, 20.2f},
     {255, 255, 255, 255},
     Rect(0.25f, 0.25f, 0.5f, 0.5f),
     false,
     true},
    {"LargeAndFaded", {60.5f, 45.5f}, {255, 255, 255, 200}, Rect(0, 0, 1, 1), false, true},
    // At fractional places the whole pixels it spans change by one in turns: both sizes are kept.
    {"SizesAPixelApartInTurns", {60.f, 45.f}, {255, 255, 255, 255}, Rect(0, 0, 1, 1), false, true},
    {"Clipped", {30.f, 30.f}, {255, 255, 255, 255}, Rect(0, 0, 1, 1), true, false},
};

// Draws `frames` frames on one canvas, each also on a fresh canvas (whose first drawing of a picture
// is always SDL's own), and expects the same pixels; the stretched copies the kept canvas made.
// `build(frame, queue, texture)` fills a frame. A texture keeps one renderer's upload: each canvas
// draws its own picture of the same pixels.
int keptDrawsWhatAFreshCanvasDraws(int frames,
                                   const std::function<void(int, RenderQueue&, const Texture2D*)>& build) {
    auto keptTexture = patternTexture();
    auto freshTexture = patternTexture();
    auto kept = SoftwareCanvas::create(100, 100);
    EXPECT_NE(kept, nullptr);
    for (int frame = 0; kept != nullptr && frame < frames; ++frame) {
        RenderQueue queue;
        build(frame, queue, keptTexture.get());
        kept->drawFrame(queue, kView, 1.f);
        RenderQueue again;
        build(frame, again, freshTexture.get());
        auto fresh = SoftwareCanvas::create(100, 100);
        if (fresh == nullptr)
            return -1;
        fresh->drawFrame(again, kView, 1.f);
        EXPECT_EQ(kept->readPixels(), fresh->readPixels()) << "frame " << frame;
        EXPECT_EQ(fresh->renderer().getScaledCopyCount(), 0) << "a first drawing is SDL's own";
    }
    return kept != nullptr ? kept->renderer().getScaledCopyCount() : -1;
}

// More colours of one picture in a frame than it keeps tinted copies for: the later ones are SDL's
// modulated drawing of the plain picture, also from kept stretched copies.
TEST(SdlStretchedCopyTest, ColoursBeyondTheTintedCopiesDrawWhatSdlModulatesFromThePlainPicture) {
    const int copies =
        keptDrawsWhatAFreshCanvasDraws(4, [](int frame, RenderQueue& q, const Texture2D* texture) {
            background(q);
            for (int i = 0; i < 9; ++i) {
                const auto shade = static_cast<std::uint8_t>(60 + i * 20);
                quad(q, texture,
                     Rect(static_cast<float>(i * 11) + static_cast<float>(frame) * 0.7f, 30, 9.5f, 23.f),
                     {shade, 255, static_cast<std::uint8_t>(250 - i * 20),
                      static_cast<std::uint8_t>(255 - i * 9)});
            }
        });
    EXPECT_GE(copies, 1);
}

class SdlStretchedCopyTest : public ::testing::TestWithParam<StretchedCase> {};

TEST_P(SdlStretchedCopyTest, DrawsWhatSdlsOwnStretchDraws) {
    const StretchedCase& c = GetParam();
    const int copies =
        keptDrawsWhatAFreshCanvasDraws(5, [&](int frame, RenderQueue& q, const Texture2D* texture) {
            background(q);
            // Sliding right and down by fractions of a pixel and more; the last frame half outside.
            const Vec2 at(frame == 4 ? 100.f - c.size.width / 2.f : 8.f + static_cast<float>(frame) * 3.4f,
                          10.f + static_cast<float>(frame) * 1.3f);
            if (c.clipped)
                q.pushClip(Rect(0, 0, 30, 100));
            quad(q, texture, Rect(at.x, at.y, c.size.width, c.size.height), c.color, c.texels.getMinX(),
                 c.texels.getMinY(), c.texels.getMaxX(), c.texels.getMaxY());
            if (c.clipped)
                q.popClip();
        });
    if (c.copied)
        EXPECT_GE(copies, 1);
    else
        EXPECT_EQ(copies, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SdlStretchedCopyTest, ::testing::ValuesIn(kStretched),
                         [](const ::testing::TestParamInfo<StretchedCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace engine
