// The embedded host's lobby: a modal overlay whose buttons alone take the keyboard focus and
// every touch, that starts the chosen tournament and shows the last one's ranking.

#include <gtest/gtest.h>

#include <algorithm>

#include "TournamentFixture.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/FocusNavigator.h"
#include "engine/platform/NotificationCenter.h"
#include "multiplayer/EmbeddedTournamentBackend.h"
#include "multiplayer/TournamentEventQueue.h"
#include "tournament/TournamentLobbyLayer.h"
#include "tournament/TournamentRankingLines.h"

namespace {

using nextpeer::EmbeddedTournamentBackend;
using Kind = EmbeddedTournamentBackend::Kind;

// Runs the host on a scheduler of its own. hostFrames() moves the tournament and its events, while
// the inherited frames() moves the scene, so a test decides which of the two goes on.
class TournamentLobbyTest : public tournament_testing::TournamentFixture {
protected:
    // Notes each start as the tournament's id and the size of its player list, for example
    // "QDC000000000000000001 3". That list holds the opponents and not the local player, so the
    // number equals the opponents chosen.
    void SetUp() override {
        TournamentFixture::SetUp();
        engine::NotificationCenter::getInstance()->addObserver(
            this, nextpeer::Nextpeer::kTournamentStarted, [this](engine::Ref* object) {
                if (auto* data = dynamic_cast<nextpeer::TournamentStartData*>(object))
                    m_started.push_back(data->tournamentUuid + " " + std::to_string(data->players.size()));
            });
        // The host does not know the lobby class; launchDashboard() reaches it through this
        // callback, so it must be set before the tests launch anything.
        m_host.setLobbyPresenter(
            [](EmbeddedTournamentBackend& self) { TournamentLobbyLayer::present(self); });
        m_host.initialize("0123456789abcdef0123456789abcdef", &m_queue);
    }
    void TearDown() override {
        // The observer added in SetUp captures this fixture, so it must be gone before the fixture
        // is.
        engine::NotificationCenter::getInstance()->reset();
        TournamentFixture::TearDown();
    }
    // Advances the host's scheduler alone, one fixed step at a time; the scene and its layers
    // stand still meanwhile.
    void hostFrames(int count) {
        for (int i = 0; i < count; ++i) {
            m_hostScheduler.beginFrame();
            m_hostScheduler.update(modes_testing::kFrame);
        }
    }

    // The scheduler and the queue come before the host, which is given pointers to both, so they
    // are destroyed after it.
    engine::Scheduler m_hostScheduler;
    nextpeer::TournamentEventQueue m_queue;
    EmbeddedTournamentBackend m_host{"QDC000000000000000001", "QDS000000000000000002", &m_hostScheduler};
    std::vector<std::string> m_started;
    int m_belowPressed = 0;
};

TEST_F(TournamentLobbyTest, LaunchingTheDashboardOpensOneLobbyOverTheScene) {
    EXPECT_EQ(TournamentLobbyLayer::getShown(), nullptr);
    m_host.launchDashboard();
    TournamentLobbyLayer* lobby = TournamentLobbyLayer::getShown();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->getLocalZOrder(), TournamentLobbyLayer::kLobbyZ);
    m_host.launchDashboard();  // a second launch refreshes the one shown
    EXPECT_EQ(TournamentLobbyLayer::getShown(), lobby);
    int lobbies = 0;
    // Counts the scene's children, since getShown() names one lobby at most and could not reveal a
    // second.
    for (engine::Node* child : m_scene->getChildren())
        lobbies += dynamic_cast<TournamentLobbyLayer*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(lobbies, 1);
    EXPECT_EQ(lobby->getRankingLines().size(), 0u);
}

TEST_F(TournamentLobbyTest, ItsButtonsAloneTakeTheFocusAndBackClosesIt) {
    // A button of the screen under the lobby.
    LabelButton* below = LabelButton::createButton(LABELS::ALERT_CONFIRM_BUTTON, LOCALITYC::MULTIPLAYER,
                                                   [this](engine::Ref*) { ++m_belowPressed; });
    ASSERT_NE(below, nullptr);
    below->setPosition(modes_testing::kWindow.width / 2.f, 60.f);  // under the shade, off the card
    m_scene->addChild(below);
    // Attached to the same dispatcher and scene as the game's screens, so it sees the button and
    // the lobby just as the player's keyboard would.
    engine::FocusNavigator navigator;
    navigator.attach(*dispatcher(), m_scene);
    EXPECT_FALSE(navigator.candidates().empty());
    frames(1);
    const engine::Vec2 at = below->getPosition();
    // The tap is first shown to work without a lobby. Otherwise the unchanged count further down
    // would also pass with a tap that misses the button.
    dispatcher()->handleTouchesBegin({{0, at}});
    dispatcher()->handleTouchesEnd({{0, at}});
    ASSERT_EQ(m_belowPressed, 1) << "without the lobby a tap presses the button";

    m_host.launchDashboard();
    TournamentLobbyLayer* lobby = TournamentLobbyLayer::getShown();
    ASSERT_NE(lobby, nullptr);
    frames(2);
    engine::FocusGroup* group = nullptr;
    // Also reports which group limits the focus: with the lobby up, that must be the lobby itself.
    const std::vector<engine::Node*> items = navigator.candidates(&group);
    EXPECT_EQ(group, static_cast<engine::FocusGroup*>(lobby));
    // The two kinds, the number of opponents, start and back.
    ASSERT_EQ(items.size(), 5u);
    for (engine::Node* item : items) {
        // The focus rests on a button's menu item, not on the button, so that is what has to be
        // compared.
        EXPECT_NE(item, below->getMenuItem());
        bool inLobby = false;
        // Climbs from the item to the root; the lobby must be one of its ancestors.
        for (engine::Node* n = item; n != nullptr; n = n->getParent())
            inLobby = inLobby || n == lobby;
        EXPECT_TRUE(inLobby);
    }
    // Walking the focus all the way round never reaches the button below.
    for (int i = 0; i < 12; ++i) {
        // Twelve steps over five items go round twice and a little more, so a stray stop at the
        // wrap would be met.
        EXPECT_TRUE(navigator.handleKey(engine::KeyCode::DOWN_ARROW, true));
        navigator.handleKey(engine::KeyCode::DOWN_ARROW, false);
        EXPECT_NE(navigator.getFocused(), below->getMenuItem());
    }
    // A tap on the button below lands on the lobby's shade instead.
    dispatcher()->handleTouchesBegin({{1, at}});
    dispatcher()->handleTouchesEnd({{1, at}});
    EXPECT_EQ(m_belowPressed, 1);

    EXPECT_TRUE(navigator.handleKey(engine::KeyCode::BACK, true));
    navigator.handleKey(engine::KeyCode::BACK, false);
    // The lobby is looked for after a frame has run, not in the middle of the key's own handling.
    frames(1);
    EXPECT_EQ(TournamentLobbyLayer::getShown(), nullptr);
    EXPECT_TRUE(m_started.empty()) << "closing starts nothing";
    // The navigator is a local while the dispatcher and the scene live on, so it lets go of them
    // before it is destroyed.
    navigator.detach();
}

TEST_F(TournamentLobbyTest, StartRunsTheChosenKindAgainstTheChosenNumberOfOpponents) {
    struct Case {
        bool survival;
        int opponents;
        const char* started;
    };
    // The cases build on each other, since each lobby offers the count of the tournament before
    // it. The first finds 3 and needs no press. The second finds 3 and reaches 1 with one press,
    // the third goes from 1 to 2, the fourth from 2 to 3.
    const Case cases[] = {{false, 3, "QDC000000000000000001 3"},
                          {true, 1, "QDS000000000000000002 1"},
                          {false, 2, "QDC000000000000000001 2"},
                          {true, 3, "QDS000000000000000002 3"}};
    for (const Case& c : cases) {
        m_started.clear();
        m_host.launchDashboard();
        TournamentLobbyLayer* lobby = TournamentLobbyLayer::getShown();
        ASSERT_NE(lobby, nullptr);
        press(c.survival ? lobby->getSurvivalButton() : lobby->getClassicButton());
        EXPECT_EQ(lobby->getSelectedKind(), c.survival ? Kind::SURVIVAL : Kind::CLASSIC);
        // A new lobby offers the last number of opponents; the button walks 1, 2, 3, 1...
        const int offered = lobby->getOpponentCount();
        // The ranking includes the player, so its size less one is the number of opponents: four
        // lines mean 3. Before the first tournament it is empty and the lobby offers 3.
        EXPECT_EQ(offered,
                  m_host.getLastRanking().empty() ? 3 : static_cast<int>(m_host.getLastRanking().size()) - 1);
        // Three presses are a full round, so the loop ends even if the wanted number never
        // appears; the next check then fails.
        for (int i = 0; i < 3 && lobby->getOpponentCount() != c.opponents; ++i)
            press(lobby->getOpponentsButton());
        EXPECT_EQ(lobby->getOpponentsButton()->getString(),
                  c.opponents == 1 ? "1 opponent" : std::to_string(c.opponents) + " opponents");
        press(lobby->getStartButton());
        frames(1);
        EXPECT_EQ(TournamentLobbyLayer::getShown(), nullptr) << "the lobby gives way to the game";
        // The start is an event of the host, so it reaches the observer in the host's frame and
        // not in the scene's.
        hostFrames(1);
        EXPECT_EQ(m_started, (std::vector<std::string>{c.started}));
        // Ends the local player's game at once; the tournament goes on until the opponents are
        // done. The loop allows it 1800 host frames before giving up.
        m_host.reportControlledTournamentOverWithScore(0);
        for (int i = 0; i < 60 * 30 && m_host.isTournamentRunning(); ++i)
            hostFrames(1);
        hostFrames(2);
        // The end brings the lobby back with the ranking.
        lobby = TournamentLobbyLayer::getShown();
        ASSERT_NE(lobby, nullptr);
        EXPECT_EQ(lobby->getRankingLines().size(), m_host.getLastRanking().size());
        // Closed so that the next case opens a new lobby, which takes its number of opponents from
        // this ranking.
        lobby->close();
        frames(1);
    }
}

TEST_F(TournamentLobbyTest, AResizedWindowCentresAndFitsTheCardAgain) {
    m_host.launchDashboard();
    TournamentLobbyLayer* lobby = TournamentLobbyLayer::getShown();
    ASSERT_NE(lobby, nullptr);
    // The lobby's position is the middle of the window; after the resize, 960 by 540 gives 480 and
    // 270.
    EXPECT_EQ(lobby->getPosition(), engine::Vec2(320.f, 450.f));
    const float tallStart = lobby->getStartButton()->getPositionY();
    engine::Director::getInstance()->setFrameSize({960.f, 540.f});
    lobby->updateScreenSize();
    EXPECT_EQ(lobby->getPosition(), engine::Vec2(480.f, 270.f));
    EXPECT_LT(lobby->getStartButton()->getPositionY(), tallStart) << "a lower card, a closer line";
    // Both kinds still share one line without meeting.
    const float classicRight = lobby->getClassicButton()->getPositionX() +
                               lobby->getClassicButton()->getLabelOriginContentSize().width *
                                   lobby->getClassicButton()->getScale() / 2.f;
    const float survivalLeft = lobby->getSurvivalButton()->getPositionX() -
                               lobby->getSurvivalButton()->getLabelOriginContentSize().width *
                                   lobby->getSurvivalButton()->getScale() / 2.f;
    EXPECT_LT(classicRight, survivalLeft);
}

// The line is made of the place, the name, two spaces and the score. For a player who gave up, the
// words replace the score, so the 512 does not appear.
TEST_F(TournamentLobbyTest, RankingLinesNameEveryPlaceAndACapitulation) {
    EmbeddedTournamentBackend::Standing ada{"Ada", "bot-1", 2048, false, false};
    EmbeddedTournamentBackend::Standing you{"You", "local-player", 512, true, true};
    EXPECT_EQ(TournamentLobbyLayer::rankingLine(1, ada), "1. Ada  2048");
    EXPECT_EQ(TournamentLobbyLayer::rankingLine(4, you), "4. You  gave up");
}

// A ranking longer than the lines a lobby has room for shows the best places and keeps the
// player's own line last, with its real place.
TEST_F(TournamentLobbyTest, ALongRankingKeepsTheBestPlacesAndThePlayersOwnLine) {
    struct Case {
        int localAt;  // 0-based place of the local player; -1: none
        std::vector<std::string> lines;
    };
    // Five standings meet room for four lines. With the player second, the first four places
    // already include them. With the player fifth, their line takes the place of "4. P3  20" and
    // still says 5. With no local player, the fifth place is simply dropped.
    const Case cases[] = {
        {1, {"1. P0  50", "2. You  40", "3. P2  30", "4. P3  20"}},
        {4, {"1. P0  50", "2. P1  40", "3. P2  30", "5. You  10"}},
        {-1, {"1. P0  50", "2. P1  40", "3. P2  30", "4. P3  20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localAt);
        std::vector<nextpeer::TournamentStanding> standings;
        for (int i = 0; i < 5; ++i) {
            const bool local = i == c.localAt;
            // The scores fall by ten from 50 to 10, so the list is already in ranking order.
            standings.push_back({local ? "You" : "P" + std::to_string(i), "id" + std::to_string(i),
                                 static_cast<std::uint32_t>(50 - 10 * i), local, false});
        }
        // A bare node stands in for the lobby, as the lines need just a parent to hang on. It is
        // declared before them and so outlives them.
        const engine::RefPtr<engine::Node> lobby(engine::Node::create());
        TournamentRankingLines lines;
        ASSERT_TRUE(lines.addTitle(lobby.get()));
        // The last argument is the number of lines there is room for; the title is not among the
        // lines compared below.
        lines.show("Last classic tournament", standings, 4);
        std::vector<std::string> shown;
        for (const auto& line : lines.getLines())
            shown.push_back(line->getString());
        EXPECT_EQ(shown, c.lines);
    }
}

}  // namespace
