// The window path of the software renderer: frames drawn on a canvas and shown through a streaming
// texture that takes only the changed boxes. A software renderer on a surface stands in for the
// window, so what it shows can be read back and compared with a full draw.

#include "engine/sdl/CanvasPresenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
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

constexpr Size kWindowSize{120.f, 80.f};

Texture2D* picture(int w, int h) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3), 200,
                             static_cast<std::uint8_t>(120 + i % 100)});
    return Texture2D::createWithPixels(w, h, std::move(px), 1.f, "picture.png");
}

class CanvasPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->setFrameSize(kWindowSize);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255), kWindowSize.width, kWindowSize.height),
                        -10);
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

        m_target =
            SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kWindowSize.width),
                                           static_cast<int>(kWindowSize.height), 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(m_target, nullptr);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(m_target);
        ASSERT_NE(renderer, nullptr);
        m_window = std::make_unique<SdlRenderer>(renderer, true);
        m_presenter = CanvasPresenter::create(*m_window);
        ASSERT_NE(m_presenter, nullptr);
        m_full =
            SoftwareCanvas::create(static_cast<int>(kWindowSize.width), static_cast<int>(kWindowSize.height));
        m_full->setKeepsStillPart(false);
    }
    void TearDown() override {
        m_presenter.reset();
        m_window.reset();
        if (m_target != nullptr)
            SDL_FreeSurface(m_target);
        Director::destroyInstance();
    }
    // One frame stepped and drawn both ways; true when the "window" shows the full draw.
    bool frame() {
        Director::getInstance()->mainLoop(1.f / 60.f);
        RenderQueue queue;
        Director::getInstance()->renderScene(queue);
        m_presenter->drawFrame(queue, kWindowSize, 1.f);
        m_full->drawFrame(queue, kWindowSize, 1.f);
        std::vector<std::uint8_t> shown(static_cast<std::size_t>(m_target->w) * m_target->h * 4);
        SDL_ConvertPixels(m_target->w, m_target->h, m_target->format->format, m_target->pixels,
                          m_target->pitch, SDL_PIXELFORMAT_RGBA32, shown.data(), m_target->w * 4);
        return shown == m_full->readPixels();
    }
    static constexpr std::int64_t kAll =
        static_cast<std::int64_t>(kWindowSize.width) * static_cast<std::int64_t>(kWindowSize.height);

    Sprite* m_mover = nullptr;        // weak: the scene holds it
    SDL_Surface* m_target = nullptr;  // owned: the stand-in window's pixels
    std::unique_ptr<SdlRenderer> m_window;
    std::unique_ptr<CanvasPresenter> m_presenter;
    std::unique_ptr<SoftwareCanvas> m_full;
};

TEST_F(CanvasPresenterTest, UploadsOnlyWhatChangedAndShowsTheFullDraw) {
    EXPECT_TRUE(frame());
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), kAll) << "the first frame goes up whole";
    EXPECT_TRUE(frame());
    m_mover->runAction(MoveBy::create(0.5f, Vec2(70.f, -35.f)));  // across the still pictures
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

TEST_F(CanvasPresenterTest, AStillFramePresentsNothingUntilTheWindowAsksAgain) {
    frame();
    frame();
    frame();
    const int presents = m_presenter->getPresents();
    EXPECT_TRUE(frame());
    EXPECT_EQ(m_presenter->getPresents(), presents) << "nothing changed, nothing presented";
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), 0);

    // Exposed: the window lost its pixels.
    SDL_FillRect(m_target, nullptr, 0);
    m_presenter->presentAgain();
    EXPECT_TRUE(frame());
    EXPECT_EQ(m_presenter->getPresents(), presents + 1);
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), kAll);

    // Hidden, the window draws nothing; shown again, it shows the whole frame.
    m_window->setDrawingEnabled(false);
    m_mover->setPosition(90.f, 30.f);
    frame();
    EXPECT_EQ(m_presenter->getPresents(), presents + 1);
    SDL_FillRect(m_target, nullptr, 0);
    m_window->setDrawingEnabled(true);
    EXPECT_TRUE(frame());
    EXPECT_EQ(m_presenter->getLastUploadedPixels(), kAll);
}

}  // namespace
}  // namespace engine
