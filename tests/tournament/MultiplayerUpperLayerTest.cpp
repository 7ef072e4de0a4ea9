// The tournament header: one box per player, the score messages it sends, and how received
// packets change the opponents' boxes (and what they never change).

#include <gtest/gtest.h>

#include "TournamentFixture.h"
#include "tournament/MultiplayerUpperLayer.h"

namespace {

using tournament_testing::packet;
using tournament_testing::RecordingBackend;
using tournament_testing::scorePacket;
using tournament_testing::startData;
using tournament_testing::TournamentFixture;

// Tests the header alone, without a game screen around it. makeHeader() builds one from a
// generated player list and places it in the scene; tests then feed it packets or call its send
// methods, and read the result from the boxes or from the recording backend. Box 0 is the local
// player and the opponents follow in order, so board(1) belongs to bot-1.
class MultiplayerUpperLayerTest : public TournamentFixture {
protected:
    MultiplayerUpperLayer* makeHeader(int opponents) {
        // A test may build several headers in turn; the old one leaves the scene first, so only
        // one is shown and m_header never points to a replaced one.
        if (m_header != nullptr)
            m_header->removeFromParent();
        // The height passed in is 0: the header works out its own, and the box test checks that it
        // ends above zero.
        m_header = MultiplayerUpperLayer::createLayer(startData(opponents)->players, {600.f, 0.f});
        EXPECT_NE(m_header, nullptr);
        if (m_header != nullptr)
            m_scene->addChild(m_header);
        return m_header;
    }
    // at() throws for a missing box, so a wrong count fails the test instead of reading past the
    // end.
    PlayerScoreBoard* board(std::size_t i) const { return m_header->getBoards().at(i).get(); }

    MultiplayerUpperLayer* m_header = nullptr;  // weak: the scene retains it
};

TEST_F(MultiplayerUpperLayerTest, OneBoxPerPlayerWithTheBackgroundAndScaleOfTheCrowdSize) {
    struct Case {
        int opponents;
        TEXTURES::TextureName background;
        float localScale;
    };
    // Two sizes are special: a player alone gets a box at its own scale, and a single opponent
    // changes the background. With two or three opponents the plain box is used at full scale.
    const Case cases[] = {{0, TEXTURES::PLAYER_BOX, MultiplayerUpperLayer::kSingleBoardScale},
                          {1, TEXTURES::PLAYER_BOX_ONE_OPPONENT, 1.f},
                          {2, TEXTURES::PLAYER_BOX, 1.f},
                          {3, TEXTURES::PLAYER_BOX, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponents);
        MultiplayerUpperLayer* header = makeHeader(c.opponents);
        ASSERT_NE(header, nullptr);
        ASSERT_EQ(header->getBoards().size(), static_cast<std::size_t>(c.opponents + 1));
        EXPECT_EQ(header->getMainPlayerBoard(), board(0));
        EXPECT_EQ(board(0)->getPlayerName(), "You");
        EXPECT_EQ(board(0)->getPlayerId(), RecordingBackend::kLocalId);
        EXPECT_FLOAT_EQ(board(0)->getScale(), c.localScale);
        for (std::size_t i = 0; i < header->getBoards().size(); ++i) {
            EXPECT_EQ(board(i)->getBackgroundStyle(), c.background) << i;
            // The local box lies lowest at 10, and the opponents' rise from there: 16, 17 and 18
            // for boxes 1 to 3.
            EXPECT_EQ(board(i)->getLocalZOrder(), i == 0 ? 10 : 15 + static_cast<int>(i));
        }
        for (int i = 1; i <= c.opponents; ++i)
            EXPECT_EQ(board(static_cast<std::size_t>(i))->getPlayerId(), "bot-" + std::to_string(i));
        // Boxes sit side by side, left to right, in the player order, above the mode line.
        for (std::size_t i = 1; i < header->getBoards().size(); ++i)
            EXPECT_GT(board(i)->getPositionX(), board(i - 1)->getPositionX());
        // Y grows upwards, so a larger value means the boxes are above the mode line.
        EXPECT_GT(board(0)->getPositionY(), header->getModeLabel()->getPositionY());
        EXPECT_GT(header->getLayerSize().height, 0.f);
    }
}

TEST_F(MultiplayerUpperLayerTest, AnEmptyLocalIdStillGivesTheLocalBox) {
    // Cleared before the header is built, so that the box is made with the empty id.
    m_backend->localId.clear();
    MultiplayerUpperLayer* header = makeHeader(2);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getBoards().size(), 3u);
    EXPECT_EQ(board(0)->getPlayerId(), "");
    // A packet with an empty sender id reaches nothing but the local box, which follows its own score.
    header->increaseMainPlayerScore(8);
    EXPECT_EQ(header->getMainPlayerScore(), 8);
}

// Sends a series of packets to one header and checks all four boxes after each, so a packet that
// reaches the wrong box shows up at once.
TEST_F(MultiplayerUpperLayerTest, PacketsChangeOnlyTheSendersBoxAndOnlyWhenFourBytesLong) {
    MultiplayerUpperLayer* header = makeHeader(3);
    ASSERT_NE(header, nullptr);
    // The expected values are the state after the step, not the change it makes. They carry over:
    // once bot-1 has finished, every later step still expects it finished. The ada fields describe
    // box 1 and the bruno field box 2.
    struct Step {
        engine::RefPtr<nextpeer::TournamentP2PData> packet;
        unsigned adaScore;
        bool adaFinished;
        bool adaQuitted;
        unsigned brunoScore;
    };
    // Finish and quit travel in the same four bytes as a score, yet must not be shown as one:
    // after kFinished bot-1 still has 60. The value 0x00010203 has a different number in each
    // byte, so a wrong byte order would give another score.
    const Step steps[] = {
        {scorePacket("bot-1", 120), 120, false, false, 0},
        {packet("bot-1", {1, 0, 0}), 120, false, false, 0},                 // 3 bytes: ignored
        {packet("bot-1", {1, 0, 0, 0, 0}), 120, false, false, 0},           // 5 bytes: ignored
        {packet("bot-1", {}), 120, false, false, 0},                        // empty: ignored
        {scorePacket("stranger", 999), 120, false, false, 0},               // no such board
        {scorePacket("bot-2", 0x00010203), 120, false, false, 0x00010203},  // little-endian
        {scorePacket("bot-1", 60), 60, false, false, 0x00010203},           // lower: taken as sent
        {scorePacket("bot-1", ScoreMessage::kFinished), 60, true, false, 0x00010203},
        {scorePacket("bot-1", 200), 200, true, false, 0x00010203},  // later scores still count
        {scorePacket("bot-1", ScoreMessage::kQuit), 200, true, true, 0x00010203},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        header->setData(steps[i].packet.get());
        EXPECT_EQ(board(1)->getPlayerScore(), steps[i].adaScore);
        EXPECT_EQ(board(1)->getIsFinished(), steps[i].adaFinished);
        EXPECT_EQ(board(1)->getIsQuitted(), steps[i].adaQuitted);
        // Either ending is enough to disable the score box.
        EXPECT_EQ(board(1)->getScoreBox()->getIsDisabled(), steps[i].adaFinished || steps[i].adaQuitted);
        EXPECT_EQ(board(2)->getPlayerScore(), steps[i].brunoScore);
        EXPECT_EQ(board(0)->getPlayerScore(), 0u) << "nothing received changes the local box";
        EXPECT_EQ(board(3)->getPlayerScore(), 0u);
    }
    header->setData(nullptr);  // nothing happens
    EXPECT_TRUE(m_backend->pushed.empty()) << "receiving sends nothing";
}

// Finish and quit push their code to the opponents, but the score reported to the service stays
// the real one, so 36 is reported three times while three different values are pushed.
TEST_F(MultiplayerUpperLayerTest, EverySendReportsTheScoreFirstThenPushesFourBytes) {
    MultiplayerUpperLayer* header = makeHeader(1);
    ASSERT_NE(header, nullptr);
    header->increaseMainPlayerScore(36);
    header->sendMainPlayerData();
    EXPECT_FALSE(board(0)->getIsFinished());
    // Quit is sent before finish on purpose: once the box is marked finished, the check that
    // quitting leaves it alone would prove nothing.
    header->sendQuitMessage();
    EXPECT_FALSE(board(0)->getIsFinished()) << "quitting does not grey the local box";
    EXPECT_FALSE(board(0)->getIsQuitted());
    header->sendFinishMessage();
    EXPECT_TRUE(board(0)->getIsFinished());
    EXPECT_EQ(m_backend->values(),
              (std::vector<std::uint32_t>{36, ScoreMessage::kQuit, ScoreMessage::kFinished}));
    EXPECT_EQ(m_backend->reported, (std::vector<std::uint32_t>{36, 36, 36}));
    // 36 fits in one byte, and the lowest byte comes first.
    EXPECT_EQ(m_backend->pushed.front(), (std::vector<std::uint8_t>{36, 0, 0, 0}));
}

// A new header speaks for classic mode; another mode has to set both its name and its rule.
TEST_F(MultiplayerUpperLayerTest, ModeTextsReplaceTheClassicOnes) {
    MultiplayerUpperLayer* header = makeHeader(2);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getModeLabel()->getString(), "Classic mode:");
    EXPECT_EQ(header->getDescriptionBox()->getString(), " player with best score wins tournament.");
    header->setModeName("Survival mode:");
    header->setModeDescription(" tiles bigger then 8 gives you additional time.");
    EXPECT_EQ(header->getModeLabel()->getString(), "Survival mode:");
    // The rule runs on from the name's right edge.
    EXPECT_GT(header->getDescriptionBox()->getPositionX(), header->getModeLabel()->getPositionX());
}

}  // namespace
