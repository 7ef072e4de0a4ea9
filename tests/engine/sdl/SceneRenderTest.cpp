// Whole scenes drawn by the software renderer, checked by the colour of pixels at known points:
// tint, a rotated child of a scaled parent, half opacity, a clipped label. Then the headless
// runtime's screenshots and exit codes, and the real window under an X server.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/base/Application.h"
#include "engine/nodes/BMFontConfiguration.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/WindowPlacement.h"
#include "engine/sdl/HeadlessRuntime.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "engine/sdl/WindowRuntime.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// Opaque dark grey that fills the scene behind the other nodes. A test compares a pixel with it to
// show that nothing was drawn there.
constexpr Color4B kBoard{40, 40, 40, 255};

// A w x h picture of one colour: c is repeated w * h times as four RGBA bytes, at scale 1. A white
// one shows a sprite's tint unchanged, since white times the tint is the tint.
Texture2D* solid(int w, int h, Color4B c) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return Texture2D::createWithPixels(w, h, std::move(px), 1.f, "solid.png");
}

// A test adds nodes to `scene`, calls draw(), then reads pixels with at(). The frame, the canvas
// and the view given to drawFrame are all 100 x 100, so one world unit is one pixel; changing one
// of them alone would break the coordinates in the tests.
class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->setFrameSize(Size(100, 100));
        scene = Scene::create();
        // The negative order keeps the board behind whatever the tests add.
        scene->addChild(LayerColor::create(kBoard, 100, 100), -10);
        Director::getInstance()->runWithScene(scene);
        canvas = SoftwareCanvas::create(100, 100);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so draw() and at() can use
        // `canvas` without checking it.
        ASSERT_NE(canvas, nullptr);
    }
    // The director and both caches are shared by the whole process. Left alone, a scene, font or
    // picture of one test would still be there in the next.
    void TearDown() override {
        Director::destroyInstance();
        BMFontConfiguration::purgeCache();
        TextureCache::getInstance().removeAllTextures();
    }
    // Collects the scene into a new queue and renders it. at() reads the last frame drawn, so a
    // test has to call this again after changing a node.
    void draw() {
        RenderQueue queue;
        Director::getInstance()->renderScene(queue);
        canvas->drawFrame(queue, Size(100, 100), 1.f);
    }
    // World y grows upwards and pixel rows grow downwards, so y is flipped: world (30, 70) reads
    // column 30, row 30. Fractions are cut off, so x 72.5 reads column 72. Keep y above 0, because
    // y = 0 would give row 100 and the last row is 99.
    Color4B at(Vec2 world) const {
        return canvas->pixelAt(static_cast<int>(world.x), static_cast<int>(100.f - world.y));
    }

    Scene* scene = nullptr;
    std::unique_ptr<SoftwareCanvas> canvas;
    test_support::TempFolder temp;
};

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 4) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    // Each colour channel has to be within the tolerance by itself. Alpha is not compared, so the
    // fourth number of an expected colour has no effect, though the tests write it.
    if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
        d(actual.b, expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ") want ("
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
}

// The 8 x 8 sprite covers x 26..34 and y 66..74, so (30, 60) lies 6 below its lower edge and has
// to show the board.
TEST_F(SceneRenderTest, TintedSprite) {
    Sprite* sprite = Sprite::createWithTexture(solid(8, 8, {255, 255, 255, 255}));
    sprite->setColor(Color3B{0, 200, 100});
    sprite->setPosition(30, 70);  // 8 x 8 centred there
    scene->addChild(sprite);
    draw();
    EXPECT_TRUE(near(at({30, 70}), {0, 200, 100, 255}));
    EXPECT_TRUE(near(at({30, 60}), kBoard));
}

// Uploaded pictures that can be made again give their CPU copy up; a new tint of the same picture
// makes it again and draws the right colours, a picture without a source keeps its copy.
TEST_F(SceneRenderTest, UploadedPicturesGiveUpTheirPixelsUnlessNothingCanMakeThemAgain) {
    Texture2D* remade = solid(8, 8, {255, 255, 255, 255});
    int made = 0;
    // Gives back the same 8 x 8 opaque white as the original, so a remade picture takes a tint in
    // the same way. It holds `made` by reference and so must not be called once this test body has
    // ended.
    remade->setPixelSource([&made] {
        ++made;
        return std::vector<std::uint8_t>(8 * 8 * 4, 255);
    });
    Texture2D* kept = solid(8, 8, {255, 255, 255, 255});
    Sprite* white = Sprite::createWithTexture(remade);
    white->setPosition(20, 20);
    Sprite* plain = Sprite::createWithTexture(kept);
    plain->setPosition(60, 20);
    scene->addChild(white);
    scene->addChild(plain);
    draw();
    EXPECT_FALSE(remade->hasPixelsInMemory());
    EXPECT_TRUE(kept->hasPixelsInMemory());
    EXPECT_TRUE(near(at({20, 20}), {255, 255, 255, 255}));
    // Two tints in a row: the first frame gave the pixels up, so a new tint needs them again, and
    // after each drawing they have to be gone once more.
    const Color3B tints[] = {{0, 200, 100}, {200, 10, 10}};
    for (const Color3B& tint : tints) {
        white->setColor(tint);
        draw();
        EXPECT_TRUE(near(at({20, 20}), {tint.r, tint.g, tint.b, 255}));
        EXPECT_FALSE(remade->hasPixelsInMemory());
    }
    // Only a lower bound: the test requires that the source was used, not how often the renderer
    // asks for it.
    EXPECT_GE(made, 1);
    EXPECT_TRUE(near(at({60, 20}), {255, 255, 255, 255}));
}

TEST_F(SceneRenderTest, RotatedChildOfScaledParent) {
    // 20 x 4 picture: top half red, bottom half blue.
    std::vector<std::uint8_t> px;
    // Rows are stored from the top down, so y 0 and 1 are the red half. The colours tell the two
    // long sides apart, which a plain bar could not do after a rotation.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (y < 2) {
                px.insert(px.end(), {255, 0, 0, 255});
            } else {
                px.insert(px.end(), {0, 0, 255, 255});
            }
        }
    }
    Node* parent = Node::create();
    parent->setPosition(50, 50);
    parent->setScale(2.f);
    scene->addChild(parent);
    Sprite* child = Sprite::createWithTexture(Texture2D::createWithPixels(20, 4, px, 1.f, "bar.png"));
    // The parent's scale also applies to this offset, so the child's centre lands at world x 50 +
    // 10 * 2 = 70, y 50. Turned by 90 degrees, the 20 x 4 bar is 4 wide and 20 high, and doubled
    // it is 8 x 40.
    child->setPosition(10, 0);
    child->setRotation(90.f);  // clockwise: its top edge now faces +x
    parent->addChild(child);
    draw();
    // The child covers parent x 8..12, y -10..10, i.e. world x 66..74, y 30..70.
    EXPECT_TRUE(near(at({72.5f, 40}), {255, 0, 0, 255}));
    // Red fills x 70..74 and blue x 66..70. A turn the other way would swap the colours at this
    // point and the one before.
    EXPECT_TRUE(near(at({67.5f, 60}), {0, 0, 255, 255}));
    // Unrotated, the doubled bar would cover x 50..90 and y 46..54, which includes this point.
    EXPECT_TRUE(near(at({85, 50}), kBoard));  // where it would be unrotated
    EXPECT_TRUE(near(at({70, 25}), kBoard));
}

// Opacity 128 is 128 / 255, about 0.502, so each channel becomes 255 * 0.502 + 40 * 0.498, about
// 148.
TEST_F(SceneRenderTest, HalfOpacityWhiteTileOverDarkBoard) {
    Sprite* tile = Sprite::createWithTexture(solid(20, 20, {255, 255, 255, 255}));
    tile->setPosition(50, 50);
    tile->setOpacity(128);
    scene->addChild(tile);
    draw();
    // Even blend of white and the board, with no dark edge at the tile's border.
    EXPECT_TRUE(near(at({50, 50}), {148, 148, 148, 255}));
    // The tile spans x 40..60, so this reads one pixel in from its left edge. The tolerance of 40
    // accepts 108..188 here, while the centre has to be within 144..152.
    EXPECT_TRUE(near(at({41, 50}), {148, 148, 148, 255}, 40));
    EXPECT_GT(at({41, 50}).r, kBoard.r + 40);
}

TEST_F(SceneRenderTest, ClippedLabel) {
    const std::string& folder = temp.path();
    ASSERT_FALSE(folder.empty());
    std::ifstream in(QUADRIM_TEST_DATA "/fonts/tiny.fnt", std::ios::binary);
    std::string fnt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(FileUtils::getInstance().writeStringToFile(fnt, folder + "tiny.fnt"));
    // The glyph page is all opaque white, so a glyph draws as a solid block in the label's colour
    // and any point inside it can be tested.
    Image page;
    ASSERT_TRUE(page.initWithRawData(32, 16, std::vector<std::uint8_t>(32 * 16 * 4, 255)));
    ASSERT_TRUE(page.saveToFile(folder + "tiny.png"));

    // Clip x 0..40 in the world; "BBBB" (glyphs 4 x 8, advance 5) scaled 4x from x = 10, so the
    // second glyph (world x 30..46) is cut by the clip's edge.
    ClippingNode* clip = ClippingNode::create(Rect(0, 0, 40, 100));
    scene->addChild(clip);
    LabelBMFont* label = LabelBMFont::create("BBBB", folder + "tiny.fnt");
    ASSERT_NE(label, nullptr);
    // With the anchor at the lower left corner, label point (x, y) lands at world (10 + 4x, 40 +
    // 4y), which the probe points below rely on.
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 40);
    label->setScale(4.f);
    label->setColor(Color3B{255, 0, 0});
    clip->addChild(label);
    draw();
    // In world x the four points are 18, 34, 44 and 78, all at y 60. The second and third lie in
    // the same glyph, on either side of the clip's edge at 40.
    const Vec2 inFirst = label->convertToWorldSpace(Vec2(2, 5));
    const Vec2 inSecondInside = label->convertToWorldSpace(Vec2(6, 5));
    const Vec2 inSecondOutside = label->convertToWorldSpace(Vec2(8.5f, 5));
    const Vec2 inFourth = label->convertToWorldSpace(Vec2(17, 5));
    // If the font's or label's geometry changed, the two points might no longer straddle the edge
    // and the pixel checks would prove nothing, so the test stops here first.
    ASSERT_LT(inSecondInside.x, 40.f);
    ASSERT_GT(inSecondOutside.x, 40.f);
    EXPECT_TRUE(near(at(inFirst), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(inSecondInside), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(inSecondOutside), kBoard));
    EXPECT_TRUE(near(at(inFourth), kBoard));
    clip->clearClippingRegion();
    draw();
    EXPECT_TRUE(near(at(inFourth), {255, 0, 0, 255}));  // the glyphs are there, only clipped
}

// A launch-only application: one coloured layer filling the frame.
class LayerApplication final : public Application {
public:
    // The scene is set up whatever the answer; `launches` only decides what the runtime is told.
    // The layer takes the director's window size, so it fills the frame at any size a test picks.
    bool applicationDidFinishLaunching() override {
        const Size win = Director::getInstance()->getWinSize();
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(10, 120, 200, 255), win.width, win.height));
        Director::getInstance()->runWithScene(scene);
        return launches;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    void applicationScreenSizeChanged(int, int) override {}
    // Set to false to refuse the launch, which the headless runtime has to report as status 1.
    bool launches = true;
    int backgrounds = 0;
    int foregrounds = 0;
};

// The statuses expected here are 0 for a script that ran through, 2 for a script line that is
// unknown or fails, and 1 when the script cannot be read or the application refuses to launch.
TEST(HeadlessRuntimeTest, ScreenshotsAndExitStatus) {
    const test_support::TempFolder temp;
    const std::string& dir = temp.path();
    ASSERT_FALSE(dir.empty());
    LayerApplication app;
    std::ostringstream err;
    {
        HeadlessRuntime runtime(Size(64, 48));
        EXPECT_EQ(runtime.runScriptText(app, "wait 0.1\nscreenshot " + dir + "shot.png\n", "s.txt", err), 0)
            << err.str();
    }
    Image shot;
    ASSERT_TRUE(shot.initWithFile(dir + "shot.png"));
    EXPECT_EQ(shot.getWidth(), 64);
    EXPECT_EQ(shot.getHeight(), 48);
    // Row 24, column 32 of a picture 64 wide: (24 * 64 + 32) * 4 = byte 6272. The layer is opaque,
    // so the colour has to match exactly.
    const std::uint8_t* centre = shot.getData().data() + (24 * 64 + 32) * 4;
    EXPECT_EQ((std::vector<int>{centre[0], centre[1], centre[2], centre[3]}),
              (std::vector<int>{10, 120, 200, 255}));
    Director::destroyInstance();

    {
        HeadlessRuntime runtime(Size(64, 48));
        // The misspelt command is intended. It stands on the third line, and the expected
        // "s.txt:3" shows that the blank line is counted.
        EXPECT_EQ(runtime.runScriptText(app, "wait 0\n\nwiat 1\n", "s.txt", err), 2);
        EXPECT_NE(err.str().find("s.txt:3: unknown command 'wiat'"), std::string::npos) << err.str();
        // Emptied so that the next search can only find the message of the next run. After that
        // the messages add up over several runs.
        err.str("");
        EXPECT_EQ(runtime.runScriptText(app, "screenshot " + dir + "no/such/folder/x.png\n", "s.txt", err),
                  2);
        EXPECT_NE(err.str().find("s.txt:1:"), std::string::npos) << err.str();
        EXPECT_EQ(runtime.run(app, dir + "missing.txt", err), 1);
        // Only regular files of bounded size are scripts: a folder is no empty script, and
        // /dev/zero would never end.
        EXPECT_EQ(runtime.run(app, dir, err), 1);
        EXPECT_EQ(runtime.run(app, "/dev/zero", err), 1);
        EXPECT_NE(err.str().find("not a regular file"), std::string::npos) << err.str();
        // The script itself is valid, so the status 1 can only come from the refused launch.
        app.launches = false;
        EXPECT_EQ(runtime.runScriptText(app, "wait 1\n", "s.txt", err), 1);
    }
    Director::destroyInstance();
}

// A window that fits is not enlarged. On 1366 x 768 the height limits it: 768 / 960 = 0.8, and 540
// * 0.8 = 432. On 400 x 2000 the width does: 960 * 400 / 540 is about 711. A display size of 0 x 0
// leaves the window as it was.
TEST(WindowRuntimeTest, FitsTheDisplayKeepingTheShape) {
    EXPECT_EQ(WindowRuntime::fitToDisplay(Size(540, 960), Size(1920, 1080)), Size(540, 960));
    EXPECT_EQ(WindowRuntime::fitToDisplay(Size(540, 960), Size(1366, 768)), Size(432, 768));
    EXPECT_EQ(WindowRuntime::fitToDisplay(Size(540, 960), Size(400, 2000)), Size(400, 711));
    EXPECT_EQ(WindowRuntime::fitToDisplay(Size(540, 960), Size(0, 0)), Size(540, 960));
}

// Opens the real window for a few frames (ctest runs this under xvfb-run when it is installed).
TEST(WindowSmokeTest, OpensTheWindowAndShowsTheScene) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        GTEST_SKIP() << "no X server or Wayland display here; ctest runs this test under xvfb-run";
    }
    Director::destroyInstance();
    const test_support::TempFolder temp;
    const std::string& dir = temp.path();
    ASSERT_FALSE(dir.empty());
    LayerApplication app;
    WindowRuntimeOptions options;
    options.windowSize = Size(120, 200);
    options.audio = false;
    // Ends the run after a few frames, since nobody is there to close the window.
    options.maxFrames = 5;
    options.screenshotPath = dir + "window.png";
    std::string error;
    const int status = WindowRuntime::run(app, options, error);
    // The variable can name a display that does not answer. That skips the test, while any other
    // failure is caught by the assertion below.
    if (status != 0 && error.find("no display") != std::string::npos) {
        GTEST_SKIP() << error;
    }
    ASSERT_EQ(status, 0) << error;
    Image shot;
    ASSERT_TRUE(shot.initWithFile(options.screenshotPath));
    // The picture need not be 120 x 200, because the desktop may size the window differently, so
    // the centre is worked out from the picture's own size.
    ASSERT_GT(shot.getWidth(), 0);
    const std::uint8_t* centre =
        shot.getData().data() + ((shot.getHeight() / 2) * shot.getWidth() + shot.getWidth() / 2) * 4;
    EXPECT_EQ((std::vector<int>{centre[0], centre[1], centre[2]}), (std::vector<int>{10, 120, 200}));
    // Showing the new window is not a trip to the background; closing it is, exactly once.
    EXPECT_EQ(app.foregrounds, 0);
    EXPECT_EQ(app.backgrounds, 1);
    Director::destroyInstance();
}

// The window keeps its size between runs, and a saved position off every display is not used.
TEST(WindowSmokeTest, KeepsItsSizeButNotAPositionOffEveryDisplay) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        GTEST_SKIP() << "no X server or Wayland display here; ctest runs this test under xvfb-run";
    }
    Director::destroyInstance();
    const test_support::TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    WindowPlacement saved;
    saved.width = 150;
    saved.height = 250;
    // Far beyond any real display, so a window placed here could not be seen.
    saved.x = 500000;
    saved.y = 500000;
    WindowRuntimeOptions options;
    // Differs from the saved 150 x 250, and `sizeGiven` is not set, so the size checked at the end
    // can only have come from the saved file.
    options.windowSize = Size(120, 200);
    options.audio = false;
    options.maxFrames = 3;
    options.placementPath = temp.file(WindowPlacement::kFileName);
    ASSERT_TRUE(saved.save(options.placementPath));
    LayerApplication app;
    std::string error;
    const int status = WindowRuntime::run(app, options, error);
    if (status != 0 && error.find("no display") != std::string::npos) {
        GTEST_SKIP() << error;
    }
    ASSERT_EQ(status, 0) << error;
    // The run writes its placement to the same path, so this reads what it left there and not just
    // what was saved above.
    const WindowPlacement kept = WindowPlacement::load(options.placementPath);
    EXPECT_EQ(kept.width, 150);
    EXPECT_EQ(kept.height, 250);
    // x and y are optional and are dereferenced below, so their presence has to be certain first.
    ASSERT_TRUE(kept.hasPosition());
    // The real position is up to the desktop; the bound only shows that 500000 was not kept.
    EXPECT_LT(*kept.x, 100000);
    EXPECT_LT(*kept.y, 100000);
    EXPECT_FALSE(kept.fullscreen);
    Director::destroyInstance();
}

// F11 in the real window: desktop fullscreen, the application hears the new size, and the kept
// state says fullscreen with the windowed size (not the display's) to come back to.
TEST(WindowSmokeTest, F11GoesFullscreenAndTheStateIsKept) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        GTEST_SKIP() << "no X server or Wayland display here; ctest runs this test under xvfb-run";
    }
    Director::destroyInstance();
    const test_support::TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    struct FullscreenApplication final : Application {
        bool applicationDidFinishLaunching() override {
            Scene* scene = Scene::create();
            Director::getInstance()->runWithScene(scene);
            // A few frames in, the player presses F11 (the key, as SDL reports it).
            Director::getInstance()->getScheduler()->scheduleUpdate(
                [this](float) {
                    // True on every call but the third, so the key is pressed once and not in each
                    // later frame.
                    if (++frames != 3)
                        return;
                    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                        // Zeroed so that the fields not set here, such as the repeat flag, have a
                        // defined value. SDL_PushEvent copies the event, so a local is enough.
                        SDL_Event key{};
                        key.type = type;
                        key.key.keysym.sym = SDLK_F11;
                        SDL_PushEvent(&key);
                    }
                },
                this, 0, false);
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        void applicationScreenSizeChanged(int width, int height) override {
            sizes.emplace_back(width, height);
        }
        int frames = 0;
        std::vector<std::pair<int, int>> sizes;
    } app;
    WindowRuntimeOptions options;
    options.windowSize = Size(120, 200);
    options.sizeGiven = true;
    options.audio = false;
    // Leaves frames after the key press in the third one for the window to change and the
    // application to hear of it.
    options.maxFrames = 40;
    options.placementPath = temp.file(WindowPlacement::kFileName);
    std::string error;
    const int status = WindowRuntime::run(app, options, error);
    if (status != 0 && error.find("no display") != std::string::npos) {
        GTEST_SKIP() << error;
    }
    ASSERT_EQ(status, 0) << error;
    // The update callback holds a pointer to `app`, a local, so it is taken off the scheduler
    // before `app` goes away.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(&app);
    ASSERT_FALSE(app.sizes.empty()) << "the layout never heard of the new size";
    // The display's size is not known here, so the test only asks that the last width reported is
    // more than the window's 120.
    EXPECT_GT(app.sizes.back().first, 120);
    const WindowPlacement kept = WindowPlacement::load(options.placementPath);
    EXPECT_TRUE(kept.fullscreen);
    EXPECT_EQ(kept.width, 120);
    EXPECT_EQ(kept.height, 200);
    Director::destroyInstance();
}

}  // namespace
}  // namespace engine
