// Renders the challenge screen (both postures, and its stars panel) and the challenge list in all
// four styles with the software renderer, into the build folder (screenshots/) for review; checks
// that the board, the restart button and the rows' stars are drawn where they are placed.

#include <filesystem>

#include "challenges/ChallengeHighscoreLayer.h"
#include "challenges/ScrollLayer.h"
#include "engine/platform/Image.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "modes/ScreenShotFixture.h"
#include "widgets/Background.h"

namespace {

using modes_testing::kWindow;

struct Style {
    Styles::names style;
    const char* name;
};
constexpr Style kStyles[] = {
    {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};

class ChallengeScreenShotTest : public modes_testing::ScreenShotFixture {};

TEST_F(ChallengeScreenShotTest, ChallengeScreenInEveryStyleAndPosture) {
    for (const Style& s : kStyles) {
        SCOPED_TRACE(s.name);
        StyleManager::getInstance()->setStyle(s.style);
        ChallengeHighscoreLayer* screen =
            ChallengeHighscoreLayer::create(CHALLENGES::getHighscoreSettings(CHALLENGES::KEEP_WALKING));
        ASSERT_NE(screen, nullptr);
        m_scene->addChild(screen);
        screen->restart();
        screen->getUpperLayer()->setScore(1234);
        for (const auto orientation : {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE}) {
            screen->setOrientation(orientation);
            settle();
            render();
            // A tile of the board (the board's centre lies between cells, clear in some styles).
            const PlaygroundTile* tile = screen->getPlayground()->getTiles().front();
            EXPECT_TRUE(drawnAt(tile->getParent()->convertToWorldSpace(tile->getPosition()), 4)) << "board";
            EXPECT_TRUE(drawnAt(screen->getRestartButton()->getPosition(), 4)) << "restart";
            const char* posture = orientation == GAME::GO_PORTRAIT ? "portrait" : "landscape";
            save(std::string("challenge_") + s.name + "_" + posture + ".png");
        }
        screen->setOrientation(GAME::GO_PORTRAIT);
        screen->getUpperLayer()->setScore(590);  // two stars
        screen->gameOver();
        frames(300);  // the stars and the buttons are in
        render();
        save(std::string("challenge_") + s.name + "_stars.png");
        screen->removeFromParent();
    }
}

TEST_F(ChallengeScreenShotTest, ChallengeListInEveryStyle) {
    const std::vector<int> marks = {3, 2, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const Style& s : kStyles) {
        SCOPED_TRACE(s.name);
        StyleManager::getInstance()->setStyle(s.style);
        Background* background = Background::createBackground(kWindow);
        ASSERT_NE(background, nullptr);
        m_scene->addChild(background, -1);
        ScrollLayer* list = ScrollLayer::createLayer(
            {kWindow.width * 0.8f, kWindow.height * 0.6f},
            [&marks](int level) { return marks.at(static_cast<std::size_t>(level)); }, [] { return 6; });
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < CHALLENGES::kLevelCount; ++i)
            list->addItem(CHALLENGES::getTitleName(static_cast<CHALLENGES::HIGHSCORE_NAME>(i)), i,
                          [](int) {});
        list->setPosition(kWindow.width * 0.1f, kWindow.height * 0.1f);
        m_scene->addChild(list);
        list->setIsEnabled(true);
        list->updateLayer();
        list->getItemsLayer()->setPosition(0.f, list->getRowHeight() * 0.25f);  // mid-drag: the edges fade
        list->updateItemsLayer();
        frames(2);
        render();
        // Every star of a fully shown row is drawn.
        const ScrollItem* row = list->getItems()[2].get();
        for (int i = 0; i < ScrollItem::kStarCount; ++i)
            EXPECT_TRUE(drawnAt(
                row->getStar(i)->convertToWorldSpace({row->getStar(i)->getContentSize().width / 2.f,
                                                      row->getStar(i)->getContentSize().height / 2.f}),
                4))
                << "star " << i;
        save(std::string("challenge_list_") + s.name + ".png");
        list->removeFromParent();
        background->removeFromParent();
    }
}

}  // namespace
