// The window path of the software renderer: frames drawn on a canvas in the window's surface (or
// copied into it when its format is another) and shown box by box. The stand-in window copies the
// boxes it is asked to show onto a "screen" of its own, so a box left out shows as stale pixels
// against a full draw.

#include "engine/sdl/CanvasPresenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace engine {
namespace {

// Whole numbers, so the casts to int below lose nothing: a full frame is 9600 pixels.
constexpr Size kWindowSize{120.f, 80.f};

// Neighbouring pixels differ in colour, so a picture drawn one pixel off is noticed. Alpha runs
// from 120 up to 182 for the 9 by 7 picture used here, so what lies beneath shows through and
// blending twice or over stale pixels would change the result.
Texture2D* picture(int w, int h) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3), 200,
                             static_cast<std::uint8_t>(120 + i % 100)});
    return Texture2D::createWithPixels(w, h, std::move(px), 1.f, "picture.png");
}

std::vector<std::uint8_t> rgba(SDL_Surface* surface) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(surface->w) * surface->h * 4);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, pixels.data(), surface->w * 4);
    return pixels;
}

SDL_Surface* makeSurface(Size size, Uint32 format) {
    return SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.width), static_cast<int>(size.height), 32,
                                          format);
}

// A scene of still pictures and one tinted, scaled picture that can be sent across them.
class PresenterScene {
public:
    explicit PresenterScene(Size size) {
        Director::destroyInstance();
        Director::getInstance()->setFrameSize(size);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255), size.width, size.height), -10);
        Texture2D* texture = picture(9, 7);
        for (int i = 0; i < 4; ++i) {
            Sprite* still = Sprite::createWithTexture(texture);
            still->setPosition(20.f + 25.f * static_cast<float>(i), 20.f);
            still->setScale(1.7f);  // scaled: never clipped
            scene->addChild(still);
        }
        m_mover = Sprite::createWithTexture(texture);
        m_mover->setPosition(10.f, 60.f);
        m_mover->setScale(2.3f);
        m_mover->setColor(Color3B{200, 255, 120});
        scene->addChild(m_mover, 5);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0.f);
    }
    ~PresenterScene() { Director::destroyInstance(); }
    PresenterScene(const PresenterScene&) = delete;
    PresenterScene& operator=(const PresenterScene&) = delete;
    Sprite* mover() const { return m_mover; }

private:
    Sprite* m_mover = nullptr;  // weak: the scene holds it
};

class CanvasPresenterTest : public ::testing::TestWithParam<Uint32> {
protected:
    void SetUp() override {
        m_scene = std::make_unique<PresenterScene>(kWindowSize);
        replaceSurface(kWindowSize);
        CanvasPresenter::Target target;
        target.surface = [this] { return m_surface; };
        target.show = [this](const SDL_Rect* rects, int count) {
            ++m_shows;
            for (int i = 0; i < count; ++i) {
                SDL_Rect from = rects[i];
                SDL_Rect to = rects[i];
                SDL_BlitSurface(m_surface, &from, m_screen, &to);
            }
            return m_showWorks;
        };
        target.drawing = [this] { return m_drawing; };
        m_presenter = CanvasPresenter::create(std::move(target));
        ASSERT_NE(m_presenter, nullptr);
        m_full =
            SoftwareCanvas::create(static_cast<int>(kWindowSize.width), static_cast<int>(kWindowSize.height));
        m_full->setKeepsStillPart(false);
    }
    void TearDown() override {
        m_presenter.reset();
        for (SDL_Surface* surface : {m_surface, m_screen})
            if (surface != nullptr)
                SDL_FreeSurface(surface);
        m_scene.reset();
    }
    // A new window surface (as a resize makes), full of stale pixels, and its screen.
    void replaceSurface(Size size) {
        for (SDL_Surface* surface : {m_surface, m_screen})
            if (surface != nullptr)
                SDL_FreeSurface(surface);
        m_surface = makeSurface(size, GetParam());
        m_screen = makeSurface(size, GetParam());
        ASSERT_NE(m_surface, nullptr);
        ASSERT_NE(m_screen, nullptr);
        SDL_SetSurfaceBlendMode(m_surface, SDL_BLENDMODE_NONE);
        SDL_FillRect(m_surface, nullptr, SDL_MapRGB(m_surface->format, 255, 0, 0));
        SDL_FillRect(m_screen, nullptr, SDL_MapRGB(m_screen->format, 0, 255, 0));
    }
    // One frame stepped and drawn both ways; true when the screen shows the full draw.
    bool frame(Size size = kWindowSize) {
        Director::getInstance()->mainLoop(1.f / 60.f);
        RenderQueue queue;
        Director::getInstance()->renderScene(queue);
        m_presenter->drawFrame(queue, size, 1.f);
        m_full->drawFrame(queue, size, 1.f);
        return rgba(m_screen) == m_full->readPixels();
    }
    static constexpr std::int64_t kAll =
        static_cast<std::int64_t>(kWindowSize.width) * static_cast<std::int64_t>(kWindowSize.height);

    std::unique_ptr<PresenterScene> m_scene;
    SDL_Surface* m_surface = nullptr;  // owned: the stand-in window's surface
    SDL_Surface* m_screen = nullptr;   // owned: what the stand-in window shows
    bool m_drawing = true;
    bool m_showWorks = true;
    int m_shows = 0;
    std::unique_ptr<CanvasPresenter> m_presenter;
    std::unique_ptr<SoftwareCanvas> m_full;
};

TEST_P(CanvasPresenterTest, ShowsOnlyWhatChangedAndTheScreenMatchesAFullDraw) {
    EXPECT_TRUE(frame());
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), kAll) << "the first frame is shown whole";
    const bool inPlace = GetParam() == SDL_PIXELFORMAT_RGB888;
    EXPECT_EQ(m_presenter->canvas().getSurface() == m_surface, inPlace)
        << "drawn in the window's own pixels exactly when their format is the canvas's";
    EXPECT_TRUE(frame());
    m_scene->mover()->runAction(MoveBy::create(0.5f, Vec2(70.f, -35.f)));  // across the still pictures
    int moving = 0;
    for (int i = 0; i < 36; ++i) {
        ASSERT_TRUE(frame()) << "frame " << i;
        if (m_presenter->canvas().getFramesFromChangedRegion() > 0 &&
            m_presenter->getLastUploadedPixels() > 0) {
            ++moving;
            EXPECT_LT(m_presenter->getLastUploadedPixels(), kAll / 2) << "frame " << i;
        }
    }
    EXPECT_GT(moving, 20);
}

TEST_P(CanvasPresenterTest, AStillFrameShowsNothingUntilTheWindowAsksAgain) {
    frame();
    frame();
    frame();
    const int presents = m_presenter->getPresents();
    const int shows = m_shows;
    EXPECT_TRUE(frame());
    EXPECT_EQ(m_shows, shows) << "nothing changed, nothing shown";
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), 0);

    // Exposed: the screen lost its pixels.
    SDL_FillRect(m_screen, nullptr, 0);
    m_presenter->presentAgain();
    EXPECT_TRUE(frame());
    EXPECT_EQ(m_presenter->getPresents(), presents + 1);
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), kAll);

    // Hidden, the window draws nothing; shown again, it shows the whole frame.
    m_drawing = false;
    m_scene->mover()->setPosition(90.f, 30.f);
    frame();
    EXPECT_EQ(m_presenter->getPresents(), presents + 1);
    SDL_FillRect(m_screen, nullptr, 0);
    m_drawing = true;
    m_presenter->presentAgain();
    EXPECT_TRUE(frame());
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), kAll);

    // A show that fails is shown whole next time.
    m_showWorks = false;
    m_scene->mover()->setPosition(40.f, 50.f);
    frame();
    m_showWorks = true;
    SDL_FillRect(m_screen, nullptr, 0);
    m_scene->mover()->setPosition(45.f, 50.f);
    EXPECT_TRUE(frame());
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), kAll);
}

TEST_P(CanvasPresenterTest, ANewWindowSurfaceIsDrawnAndShownWhole) {
    ASSERT_TRUE(frame());
    ASSERT_TRUE(frame());
    // A resize: the old surface is gone, the new one holds stale pixels.
    const Size larger{150.f, 90.f};
    replaceSurface(larger);
    Director::getInstance()->setFrameSize(larger);
    m_full = SoftwareCanvas::create(150, 90);
    m_full->setKeepsStillPart(false);
    EXPECT_TRUE(frame(larger));
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), 150 * 90);
    EXPECT_TRUE(frame(larger));

    // A new surface made where the old one was, of the same size: only its pixels tell it apart.
    m_surface->userdata = nullptr;
    SDL_FillRect(m_surface, nullptr, SDL_MapRGB(m_surface->format, 255, 0, 0));
    SDL_FillRect(m_screen, nullptr, 0);
    EXPECT_TRUE(frame(larger));
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), 150 * 90);

    // A view that is not the surface's size (a resize not yet seen) shows the overlap, and the
    // frame after it fits again.
    EXPECT_TRUE(frame(larger));
    const Size smaller{100.f, 60.f};
    Director::getInstance()->setFrameSize(smaller);
    frame(smaller);
    EXPECT_TRUE(m_presenter->canvas().drawsOnOwnSurface());
    Director::getInstance()->setFrameSize(larger);
    EXPECT_TRUE(frame(larger));
    EXPECT_EQ(m_presenter->canvas().getSurface() == m_surface, GetParam() == SDL_PIXELFORMAT_RGB888);
}

std::string formatName(const ::testing::TestParamInfo<Uint32>& info) {
    std::string name = SDL_GetPixelFormatName(info.param);
    return name.substr(name.rfind('_') + 1);
}

INSTANTIATE_TEST_SUITE_P(WindowFormats, CanvasPresenterTest,
                         ::testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_PIXELFORMAT_BGR888),
                         formatName);

// A real window of SDL's off-screen video driver: its surface is drawn in, in place.
TEST(CanvasPresenterWindowTest, DrawsInTheWindowsOwnSurface) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    {
        PresenterScene scene(kWindowSize);
        SDL_Window* window = SDL_CreateWindow("presenter", 0, 0, static_cast<int>(kWindowSize.width),
                                              static_cast<int>(kWindowSize.height), SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        auto drawingFlag = std::make_unique<SdlRenderer>(renderer, true);
        auto presenter = CanvasPresenter::create(CanvasPresenter::windowTarget(window, *drawingFlag));
        ASSERT_NE(presenter, nullptr);
        auto full =
            SoftwareCanvas::create(static_cast<int>(kWindowSize.width), static_cast<int>(kWindowSize.height));
        full->setKeepsStillPart(false);
        scene.mover()->runAction(MoveBy::create(0.2f, Vec2(50.f, -20.f)));
        for (int i = 0; i < 15; ++i) {
            Director::getInstance()->mainLoop(1.f / 60.f);
            RenderQueue queue;
            Director::getInstance()->renderScene(queue);
            presenter->drawFrame(queue, kWindowSize, 1.f);
            full->drawFrame(queue, kWindowSize, 1.f);
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            ASSERT_NE(surface, nullptr);
            if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
                EXPECT_EQ(presenter->canvas().getSurface(), surface);
            }
            EXPECT_EQ(rgba(surface), full->readPixels()) << "frame " << i;
        }
        presenter.reset();
        drawingFlag.reset();
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
