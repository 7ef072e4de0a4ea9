#include "engine/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture2D.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace engine {
namespace {

// Hand-built queues on a 100 x 100 software canvas: the backend alone, whatever emits the queue.
class SdlRendererTest : public ::testing::Test {
protected:
    static constexpr Size kView{100.f, 100.f};

    void SetUp() override {
        canvas = SoftwareCanvas::create(100, 100);
        ASSERT_NE(canvas, nullptr);
    }
    void draw() { canvas->drawFrame(queue, kView, 1.f); }
    // World points (y up) → the pixel under them.
    Color4B at(float x, float y) const {
        return canvas->pixelAt(static_cast<int>(x), static_cast<int>(kView.height - y));
    }
    static void quad(RenderQueue& q, const Texture2D* texture, const Rect& rect,
                     const AffineTransform& toWorld, Color4B color) {
        Vertex v[4];
        const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                                 {rect.getMaxX(), rect.getMinY()},
                                 {rect.getMinX(), rect.getMaxY()},
                                 {rect.getMaxX(), rect.getMaxY()}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            v[i].position = toWorld.apply(corners[i]);
            v[i].u = uv[i][0];
            v[i].v = uv[i][1];
            v[i].color = color;
        }
        q.addQuad(texture, v);
    }
    static RefPtr<Texture2D> solidTexture(int w, int h, Color4B c) {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < w * h; ++i)
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        return RefPtr<Texture2D>(Texture2D::createWithPixels(w, h, std::move(px), 1.f, "solid.png"));
    }

    std::unique_ptr<SoftwareCanvas> canvas;
    RenderQueue queue;
};

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
        d(actual.b, expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ") want ("
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
}

TEST_F(SdlRendererTest, TintMultipliesTheTextureAndYPointsUp) {
    auto white = solidTexture(4, 4, {255, 255, 255, 255});
    // A white picture tinted orange in the lower-left quarter of the world.
    quad(queue, white.get(), Rect(0, 0, 50, 50), {}, Color4B(255, 128, 0, 255));
    draw();
    EXPECT_TRUE(near(at(25, 25), {255, 128, 0, 255}));
    EXPECT_TRUE(near(at(75, 75), {0, 0, 0, 255}));                   // clear colour above it
    EXPECT_TRUE(near(canvas->pixelAt(10, 90), {255, 128, 0, 255}));  // pixel rows count from the top
}

TEST_F(SdlRendererTest, RotatedChildOfScaledParent) {
    // Parent scaled 2x about the origin then moved to (50,50); child 10x10 rotated 90° clockwise
    // (as nodes rotate) about its bottom-left and placed at (5,0) in the parent.
    const float rad = 90.f * 3.14159265f / 180.f;
    AffineTransform child{std::cos(rad), -std::sin(rad), std::sin(rad), std::cos(rad), 5.f, 0.f};
    AffineTransform parent{2.f, 0.f, 0.f, 2.f, 50.f, 50.f};
    quad(queue, nullptr, Rect(0, 0, 10, 10), child.concat(parent), Color4B(0, 255, 0, 255));
    draw();
    // Clockwise turn maps (x, y) to (y, -x): the child covers parent x 5..15, y -10..0, i.e. world
    // x 60..80, y 30..50.
    EXPECT_TRUE(near(at(70, 40), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(70, 60), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(55, 40), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(85, 40), {0, 0, 0, 255}));
}

TEST_F(SdlRendererTest, HalfOpacityWhiteOverDarkBoardBlendsEvenly) {
    auto white = solidTexture(8, 8, {255, 255, 255, 255});
    quad(queue, nullptr, Rect(0, 0, 100, 100), {}, Color4B(40, 40, 40, 255));
    quad(queue, white.get(), Rect(20, 20, 60, 60), {}, Color4B(255, 255, 255, 128));
    draw();
    // Straight alpha: 255*128/255 + 40*(127/255) ≈ 148, neither dark-fringed nor opaque.
    EXPECT_TRUE(near(at(50, 50), {148, 148, 148, 255}, 4));
    EXPECT_TRUE(near(at(10, 10), {40, 40, 40, 255}));
}

TEST_F(SdlRendererTest, NestedClipsIntersectAndPopRestoresTheOuterClip) {
    queue.pushClip(Rect(0, 0, 60, 100));
    queue.pushClip(Rect(40, 0, 60, 100));  // intersected: x 40..60
    quad(queue, nullptr, Rect(0, 50, 100, 50), {}, Color4B(255, 0, 0, 255));
    queue.popClip();  // back to x 0..60
    quad(queue, nullptr, Rect(0, 0, 100, 50), {}, Color4B(0, 0, 255, 255));
    queue.popClip();
    quad(queue, nullptr, Rect(90, 0, 10, 10), {}, Color4B(0, 255, 0, 255));
    draw();
    EXPECT_TRUE(near(at(50, 75), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(30, 75), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(70, 75), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(30, 25), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(70, 25), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(95, 5), {0, 255, 0, 255}));  // unclipped again
}

TEST_F(SdlRendererTest, EmptyOuterClipStillHidesAfterAnInnerPop) {
    queue.pushClip(Rect(0, 0, 10, 10));
    queue.pushClip(Rect(50, 50, 10, 10));  // no overlap with the outer clip
    queue.pushClip(Rect(0, 0, 100, 100));
    queue.popClip();  // the clip in force again is empty: still nothing may show
    quad(queue, nullptr, Rect(0, 0, 100, 100), {}, Color4B(255, 255, 255, 255));
    draw();
    EXPECT_TRUE(near(at(55, 55), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(5, 5), {0, 0, 0, 255}));
}

TEST_F(SdlRendererTest, UploadsEachTextureOnceAndSkipsEmptyOnes) {
    auto white = solidTexture(2, 2, {255, 255, 255, 255});
    RefPtr<Texture2D> empty(Texture2D::createEmpty("missing.png"));
    quad(queue, white.get(), Rect(0, 0, 10, 10), {}, Color4B(255, 255, 255, 255));
    quad(queue, empty.get(), Rect(20, 20, 10, 10), {}, Color4B(255, 255, 255, 255));
    draw();
    draw();
    EXPECT_EQ(canvas->renderer().getUploadCount(), 1);
    EXPECT_TRUE(near(at(25, 25), {0, 0, 0, 255}));
}

TEST_F(SdlRendererTest, TextureOutlivesItsRenderer) {
    auto white = solidTexture(2, 2, {255, 255, 255, 255});
    quad(queue, white.get(), Rect(0, 0, 10, 10), {}, Color4B(255, 255, 255, 255));
    draw();
    canvas.reset();  // the texture keeps a stale upload that must not be destroyed or reused
    canvas = SoftwareCanvas::create(100, 100);
    ASSERT_NE(canvas, nullptr);
    draw();
    EXPECT_EQ(canvas->renderer().getUploadCount(), 1);
    EXPECT_TRUE(near(at(5, 5), {255, 255, 255, 255}));
}

}  // namespace
}  // namespace engine
