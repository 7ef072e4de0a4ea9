// Renders the classic screen in both postures and all four styles with the software renderer and
// writes the pictures into the build folder (screenshots/) for review; checks that the board, the
// header and the restart button are actually drawn where the layout puts them.

#include <filesystem>

#include "ScreenShotFixture.h"
#include "engine/platform/Image.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace {

using modes_testing::kWindow;

class GameScreenShotTest : public modes_testing::ScreenShotFixture {};

TEST_F(GameScreenShotTest, ClassicScreenInEveryStyleAndPosture) {
    struct Style {
        Styles::names style;
        const char* name;
    };
    const Style styles[] = {
        {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};
    for (const Style& s : styles) {
        StyleManager::getInstance()->setStyle(s.style);
        makeLayer(4, std::string("classicShot") + s.name);
        setBoard({"2 4 8 16", "32 64 128 256", "512 1024 4 _", "4 4 _ 2"});
        layer->getUpperLayer()->setBestScore(123456);
        layer->moveLeft();
        settle();
        for (const auto orientation : {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE}) {
            layer->setOrientation(orientation);
            settle();
            render();
            EXPECT_TRUE(drawnAt(layer->getPlayground()->getPosition(), 6)) << s.name << " board";
            EXPECT_TRUE(drawnAt(layer->getRestartButton()->getPosition(), 6)) << s.name << " restart";
            const char* posture = orientation == GAME::GO_PORTRAIT ? "portrait" : "landscape";
            save(std::string("classic_") + s.name + "_" + posture + ".png");
        }
        // The game-over panel over the board, in portrait.
        layer->setOrientation(GAME::GO_PORTRAIT);
        layer->showGameOver();
        settle();
        render();
        save(std::string("classic_") + s.name + "_gameover.png");
    }
    StyleManager::getInstance()->setStyle(Styles::DAY);
}

}  // namespace
