// Renders the tournament screens (classic and survival, both postures), the header with 0 to 3
// opponents and the lobby with a ranking, in all four styles, with the software renderer into the
// build folder (screenshots/) for review; checks that the board, every player's box and the
// lobby's buttons are drawn where they are placed.

#include <gtest/gtest.h>

#include "TournamentFixture.h"
#include "engine/base/Scheduler.h"
#include "multiplayer/EmbeddedTournamentBackend.h"
#include "multiplayer/TournamentEventQueue.h"
#include "tournament/MultiplayerClassicLayer.h"
#include "tournament/MultiplayerSurvivalLayer.h"
#include "tournament/TournamentLobbyLayer.h"
#include "widgets/Background.h"

namespace {

using tournament_testing::scorePacket;
using tournament_testing::startData;

struct Style {
    Styles::names style;
    const char* name;
};
constexpr Style kStyles[] = {
    {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};

// Pairs each screen with a background made for the current style. Tests set the style first, then
// add the background and the screen, and remove both before the next picture.
class TournamentScreenShotTest : public tournament_testing::TournamentFixture {
protected:
    void addBackground() {
        Background* background = Background::createBackground(modes_testing::kWindow);
        ASSERT_NE(background, nullptr);
        m_scene->addChild(background, -1);
        m_background = background;
    }
    // Does nothing when no background is up. The pointer is cleared because leaving the scene may
    // free the node.
    void removeBackground() {
        if (m_background != nullptr)
            m_background->removeFromParent();
        m_background = nullptr;
    }
    // Box positions are relative to the header, so they go through its transform, and the check
    // holds for a turned header too. The name in the message tells whose box is missing.
    void expectBoxesDrawn(MultiplayerUpperLayer* header) {
        for (const auto& board : header->getBoards())
            EXPECT_TRUE(drawnAt(header->convertToWorldSpace(board->getPosition()), 4))
                << board->getPlayerName();
    }

    engine::Node* m_background = nullptr;  // weak: the scene retains it
};

TEST_F(TournamentScreenShotTest, TournamentScreensInEveryStyleAndPosture) {
    for (const Style& s : kStyles) {
        SCOPED_TRACE(s.name);
        StyleManager::getInstance()->setStyle(s.style);
        for (const bool survival : {false, true}) {
            // Made anew for every screen, after the style change, so it is drawn in the style
            // under test.
            addBackground();
            auto data = startData(3);
            // The survival screen is used through the classic type from here on; the steps are the
            // same for both, and only the scores sent differ.
            MultiplayerClassicLayer* screen = survival ? MultiplayerSurvivalLayer::create(data.get())
                                                       : MultiplayerClassicLayer::create(data.get());
            ASSERT_NE(screen, nullptr);
            m_scene->addChild(screen);
            screen->startGame();
            // Puts a different state into each box: bot-1 is still playing, bot-2 has finished
            // with a score, and bot-3 has quit.
            screen->setIncomingData(scorePacket("bot-1", survival ? 19 : 412).get());
            screen->setIncomingData(scorePacket("bot-2", survival ? 17 : 96).get());
            screen->setIncomingData(scorePacket("bot-2", ScoreMessage::kFinished).get());
            screen->setIncomingData(scorePacket("bot-3", ScoreMessage::kQuit).get());
            // The same running screen is turned instead of being built again, so the second
            // picture also shows that the layout follows a change of posture.
            for (const auto orientation : {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE}) {
                screen->setOrientation(orientation);
                settle();
                render();
                // One tile stands for the board. Its position is relative to its parent, so the
                // parent converts it.
                const PlaygroundTile* tile = screen->getPlayground()->getTiles().front();
                EXPECT_TRUE(drawnAt(tile->getParent()->convertToWorldSpace(tile->getPosition()), 4))
                    << "board";
                expectBoxesDrawn(screen->getUpperLayer());
                const char* posture = orientation == GAME::GO_PORTRAIT ? "portrait" : "landscape";
                save(std::string("tournament_") + (survival ? "survival_" : "classic_") + s.name + "_" +
                     posture + ".png");
            }
            // The loop ends in landscape; turning back first gives the final panel in portrait in
            // every picture.
            screen->setOrientation(GAME::GO_PORTRAIT);
            screen->gameOver();
            frames(120);  // the panel and its "Show Result" are in
            render();
            save(std::string("tournament_") + (survival ? "survival_" : "classic_") + s.name + "_panel.png");
            screen->removeFromParent();
            removeBackground();
        }
    }
}

// The server's closing notice takes the header's line; it fits the header in both postures.
TEST_F(TournamentScreenShotTest, TheServerClosingNoticeInBothPostures) {
    StyleManager::getInstance()->setStyle(Styles::DAY);
    addBackground();
    auto data = startData(3);
    MultiplayerClassicLayer* screen = MultiplayerClassicLayer::create(data.get());
    ASSERT_NE(screen, nullptr);
    m_scene->addChild(screen);
    screen->startGame();
    screen->showServerClosing();
    for (const auto orientation : {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE}) {
        screen->setOrientation(orientation);
        settle();
        render();
        // The header puts a space before the text it shows, which the expected string has to
        // repeat.
        EXPECT_EQ(screen->getUpperLayer()->getDescriptionBox()->getString(),
                  std::string(" ") + MultiplayerClassicLayer::kServerClosingText);
        expectBoxesDrawn(screen->getUpperLayer());
        save(std::string("tournament_closing_") +
             (orientation == GAME::GO_PORTRAIT ? "portrait" : "landscape") + ".png");
    }
    screen->removeFromParent();
    removeBackground();
}

// Builds the header without a tournament screen, so its position and rotation are set here by
// hand. Four counts, two postures and four styles give 32 pictures.
TEST_F(TournamentScreenShotTest, HeaderWithNoneToThreeOpponentsInEveryStyleAndPosture) {
    for (const Style& s : kStyles) {
        SCOPED_TRACE(s.name);
        StyleManager::getInstance()->setStyle(s.style);
        for (int opponents = 0; opponents <= 3; ++opponents) {
            for (const auto orientation : {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE}) {
                addBackground();
                const bool landscape = orientation == GAME::GO_LANDSCAPE;
                MultiplayerUpperLayer* header =
                    MultiplayerUpperLayer::createLayer(startData(opponents)->players, {560.f, 0.f});
                ASSERT_NE(header, nullptr);
                // Turned whole with the screen in landscape, as the tournament screens turn it.
                header->setRotation(landscape ? 90.f : 0.f);
                header->setPosition(landscape ? 300.f : 40.f, landscape ? 730.f : 500.f);
                m_scene->addChild(header);
                header->increaseMainPlayerScore(256);
                // With no opponents there is no bot-1 whose score could change.
                if (opponents > 0)
                    header->setData(scorePacket("bot-1", 1024).get());
                frames(120);
                render();
                expectBoxesDrawn(header);
                save("tournament_header_" + std::to_string(opponents) + "_" + s.name +
                     (landscape ? "_landscape.png" : "_portrait.png"));
                header->removeFromParent();
                removeBackground();
            }
        }
    }
}

// Plays one tournament to its end first. The host keeps the ranking, so a single run serves the
// lobbies of all four styles.
TEST_F(TournamentScreenShotTest, LobbyWithARankingInEveryStyle) {
    // The scheduler and the queue are declared before the host that holds pointers to them, and so
    // outlive it.
    engine::Scheduler scheduler;
    nextpeer::TournamentEventQueue queue;
    nextpeer::EmbeddedTournamentBackend host("QDC000000000000000001", "QDS000000000000000002", &scheduler);
    host.initialize("0123456789abcdef0123456789abcdef", &queue);
    // Started directly on the host, without a lobby; no presenter is set, so the test presents
    // each lobby itself.
    ASSERT_TRUE(host.startTournament(nextpeer::EmbeddedTournamentBackend::Kind::CLASSIC, 3));
    host.reportControlledTournamentOverWithScore(640);
    // Gives the opponents at most 1800 steps to finish. The size check that follows fails if that
    // was not enough.
    for (int i = 0; i < 60 * 30 && host.isTournamentRunning(); ++i) {
        scheduler.beginFrame();
        scheduler.update(modes_testing::kFrame);
    }
    // Three opponents and the player make four lines.
    ASSERT_EQ(host.getLastRanking().size(), 4u);
    for (const Style& s : kStyles) {
        SCOPED_TRACE(s.name);
        StyleManager::getInstance()->setStyle(s.style);
        addBackground();
        // The lobby is created after the style is set and comes up in it, so it needs no
        // restyling.
        TournamentLobbyLayer* lobby = TournamentLobbyLayer::present(host);
        ASSERT_NE(lobby, nullptr);
        EXPECT_EQ(lobby->getRankingLines().size(), 4u);
        frames(30);
        render();
        for (LabelButton* button :
             {lobby->getClassicButton(), lobby->getSurvivalButton(), lobby->getOpponentsButton(),
              lobby->getStartButton(), lobby->getBackButton()})
            EXPECT_TRUE(drawnAt(lobby->convertToWorldSpace(button->getPosition()), 6));
        save(std::string("tournament_lobby_") + s.name + ".png");
        lobby->close();
        // Runs a frame after the close, so that the next style starts with a new lobby instead of
        // refreshing this one.
        frames(1);
        removeBackground();
    }
}

// A modal lobby hides what it covers: drawn over two different grounds, every pixel is the same.
TEST_F(TournamentScreenShotTest, TheLobbyLetsNothingBehindItShowThrough) {
    engine::Scheduler scheduler;
    nextpeer::TournamentEventQueue queue;
    nextpeer::EmbeddedTournamentBackend host("QDC000000000000000001", "QDS000000000000000002", &scheduler);
    host.initialize("0123456789abcdef0123456789abcdef", &queue);
    for (const Style& s : kStyles) {
        SCOPED_TRACE(s.name);
        StyleManager::getInstance()->setStyle(s.style);
        TournamentLobbyLayer* lobby = TournamentLobbyLayer::present(host);
        ASSERT_NE(lobby, nullptr);
        frames(2);
        render();
        // Magenta and green are opposite in all three channels, so even a thin shade shows up: if
        // a tenth of the ground came through, each channel would differ by about 25 between the
        // two pictures.
        m_canvas->setClearColor({255, 0, 255});
        render();
        const std::vector<std::uint8_t> overMagenta = m_canvas->readPixels();
        m_canvas->setClearColor({0, 255, 0});
        render();
        // Compared inside EXPECT_TRUE so that a failure prints the message and not the contents of
        // two pixel buffers.
        EXPECT_TRUE(m_canvas->readPixels() == overMagenta) << "the ground shows through the lobby";
        m_canvas->setClearColor({255, 0, 255});
        lobby->close();
        frames(1);
    }
}

}  // namespace
