// The embedded tournament host: what a tournament posts, how the computer opponents' scores
// arrive, when the tournament ends and how it ranks, and that nothing runs while none is on.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/base/SeededRandom.h"
#include "engine/platform/NotificationCenter.h"
#include "multiplayer/EmbeddedTournamentBackend.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/ScoreMessage.h"
#include "multiplayer/TournamentEventQueue.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"

namespace {

using nextpeer::EmbeddedTournamentBackend;
using nextpeer::Nextpeer;
using Kind = EmbeddedTournamentBackend::Kind;

// The two ids differ so that a start event shows which kind was launched; the backend takes the
// classic one first and the survival one second.
constexpr const char* kClassicId = "QDC000000000000000001";
constexpr const char* kSurvivalId = "QDS000000000000000002";

// Drives the backend with a scheduler stepped by hand and records what reaches the global
// notification centre. A test starts a tournament, runs frames, reports the local player's result
// and then reads the collected starts, packets and end count. No test drains the queue itself, so
// posted events are looked for only after frames have run.
class EmbeddedTournamentBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes random choices repeat from run to run, so the score and timing checks
        // do not depend on luck.
        engine::Random::set(std::make_unique<engine::SeededRandom>(5));
        auto* center = engine::NotificationCenter::getInstance();
        center->addObserver(this, Nextpeer::kTournamentStarted, [this](engine::Ref* object) {
            // The reference is kept because tests read the data long after the notification has
            // returned. An object of another type would be stored as null.
            starts.emplace_back(dynamic_cast<nextpeer::TournamentStartData*>(object));
        });
        center->addObserver(this, Nextpeer::kIncomingDataPacket, [this](engine::Ref* object) {
            packets.emplace_back(dynamic_cast<nextpeer::TournamentP2PData*>(object));
        });
        center->addObserver(this, Nextpeer::kTournamentEnded, [this](engine::Ref*) { ++ends; });
        backend.setLobbyPresenter([this](EmbeddedTournamentBackend&) { ++lobbyShown; });
        backend.initialize("0123456789abcdef0123456789abcdef", &queue);
    }
    // The observers capture this fixture, while the notification centre is a singleton that
    // outlives it, so they must go before the fixture is destroyed.
    void TearDown() override {
        engine::NotificationCenter::getInstance()->reset();
        engine::Random::set(nullptr);
    }
    // Time here is simulated: 60 frames make one second, however long they take to run.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            scheduler.beginFrame();
            scheduler.update(1.f / 60.f);
        }
    }
    // Frames until the end event arrives (at most `limit` seconds).
    void playOut(float limit = 120.f) {
        // The default limit allows 7200 frames. The loop also stops as soon as ends is not zero,
        // so a test that plays several tournaments must reset it before each.
        for (int i = 0; i < static_cast<int>(limit * 60) && ends == 0; ++i)
            frames(1);
    }
    // Keeps arrival order, so front() is the player's first message and back() the last.
    std::vector<std::uint32_t> valuesFrom(const std::string& id) const {
        std::vector<std::uint32_t> values;
        for (const auto& packet : packets)
            if (packet->playerId == id)
                values.push_back(ScoreMessage::decode(packet->message.data(), packet->message.size())->value);
        return values;
    }

    engine::Scheduler scheduler;
    nextpeer::TournamentEventQueue queue;
    // Declared after the scheduler and the queue because it is given pointers to both: members are
    // destroyed in reverse order, so the backend goes first.
    EmbeddedTournamentBackend backend{kClassicId, kSurvivalId, &scheduler};
    std::vector<engine::RefPtr<nextpeer::TournamentStartData>> starts;
    std::vector<engine::RefPtr<nextpeer::TournamentP2PData>> packets;
    int ends = 0;
    int lobbyShown = 0;
};

TEST_F(EmbeddedTournamentBackendTest, StartPostsTheConfiguredIdAndBotOpponents) {
    struct Case {
        Kind kind;
        int asked;
        std::size_t opponents;
        const char* id;
    };
    // The last two rows test the limits: asking for 0 opponents gives 1, and asking for 9 gives 3.
    const Case cases[] = {{Kind::CLASSIC, 3, 3, kClassicId},
                          {Kind::SURVIVAL, 1, 1, kSurvivalId},
                          {Kind::CLASSIC, 0, 1, kClassicId},
                          {Kind::SURVIVAL, 9, 3, kSurvivalId}};
    for (const Case& c : cases) {
        starts.clear();
        ends = 0;
        ASSERT_TRUE(backend.startTournament(c.kind, c.asked));
        EXPECT_FALSE(backend.startTournament(c.kind, c.asked)) << "one tournament at a time";
        frames(1);
        ASSERT_EQ(starts.size(), 1u);
        const auto& start = starts.front();
        EXPECT_EQ(start->tournamentUuid, c.id);
        EXPECT_FALSE(start->tournamentName.empty());
        EXPECT_GT(start->tournamentTimeSeconds, 0);
        EXPECT_EQ(start->players.size(), c.opponents);
        // The local player is counted here but is not in the players list, so 3 opponents give 4.
        EXPECT_EQ(start->numberOfPlayers, static_cast<int>(c.opponents) + 1);
        // Sets drop duplicates, so their sizes match the opponent count only if no two opponents
        // share a name or an id.
        std::set<std::string> names;
        std::set<std::string> ids;
        for (const auto& player : start->players) {
            EXPECT_TRUE(player.isBot);
            EXPECT_NE(player.playerId, backend.getCurrentPlayerId());
            names.insert(player.playerName);
            ids.insert(player.playerId);
        }
        EXPECT_EQ(names.size(), c.opponents) << "opponents' names differ";
        EXPECT_EQ(ids.size(), c.opponents);
        // The tournament does not end before the local player's result is in, and until it ends
        // the next case could not start.
        backend.reportControlledTournamentOverWithScore(0);
        playOut();
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(EmbeddedTournamentBackendTest, OpponentsSendFourByteScoresAndEndAfterEveryFinalScore) {
    ASSERT_TRUE(backend.startTournament(Kind::CLASSIC, 3));
    // 1200 frames, or 20 simulated seconds, without a final result from the local player.
    frames(60 * 20);
    EXPECT_EQ(ends, 0) << "the tournament waits for the local player";
    ASSERT_FALSE(packets.empty());
    for (const auto& packet : packets) {
        EXPECT_EQ(packet->message.size(), 4u);
        EXPECT_TRUE(packet->playerIsBot);
        EXPECT_TRUE(packet->isReliable);
    }
    for (const auto& player : starts.front()->players)
        EXPECT_FALSE(valuesFrom(player.playerId).empty()) << player.playerName << " scored in 20 s";

    // An interim score followed by a different final one: the ranking below must show 1234, not
    // 100.
    backend.reportScoreForCurrentTournament(100);
    backend.reportControlledTournamentOverWithScore(1234);
    playOut(30.f);
    ASSERT_EQ(ends, 1) << "hurried opponents finish within seconds";
    EXPECT_EQ(lobbyShown, 1) << "the lobby comes back with the ranking";
    // The finished marker has to be the last message, after all of that opponent's scores.
    for (const auto& player : starts.front()->players)
        EXPECT_EQ(valuesFrom(player.playerId).back(), ScoreMessage::kFinished);

    const auto& ranking = backend.getLastRanking();
    ASSERT_EQ(ranking.size(), 4u);
    // Starts at 1 because each entry is compared with the one before it; equal scores are allowed.
    for (std::size_t i = 1; i < ranking.size(); ++i)
        EXPECT_GE(ranking[i - 1].score, ranking[i].score);
    int locals = 0;
    for (const auto& standing : ranking)
        if (standing.isLocal) {
            ++locals;
            EXPECT_EQ(standing.score, 1234u);
        }
    EXPECT_EQ(locals, 1);
    EXPECT_FALSE(backend.isTournamentRunning());
    frames(2);
    EXPECT_FALSE(backend.isFrameUpdateScheduled()) << "nothing runs once the tournament is over";
    EXPECT_FALSE(scheduler.needsEveryFrame());
}

TEST_F(EmbeddedTournamentBackendTest, CapitulationRanksLastWhateverTheScore) {
    ASSERT_TRUE(backend.startTournament(Kind::SURVIVAL, 2));
    frames(2);
    // Quitting travels as an ordinary score message with a reserved value, and it is sent before
    // the final score is reported.
    const auto quit = ScoreMessage{ScoreMessage::kQuit}.encode();
    backend.pushDataToOtherPlayers(quit.data(), quit.size());
    // A score this high would be expected to win, so last place can only come from having quit.
    backend.reportControlledTournamentOverWithScore(1000000);
    frames(2);
    ASSERT_EQ(ends, 1) << "the others end at once with what they have";
    const auto& ranking = backend.getLastRanking();
    ASSERT_EQ(ranking.size(), 3u);
    EXPECT_TRUE(ranking.back().isLocal);
    EXPECT_TRUE(ranking.back().hasQuit);
    EXPECT_EQ(backend.getLastKind(), Kind::SURVIVAL);
    // Survival opponents began with 15 seconds each and end with the seconds on their clocks.
    for (const auto& player : starts.front()->players) {
        const auto values = valuesFrom(player.playerId);
        EXPECT_EQ(values.front(), 15u);
        EXPECT_EQ(values.back(), ScoreMessage::kFinished);
    }
    for (const auto& standing : ranking) {
        if (!standing.isLocal) {
            // No opponent may end below the 15 it began with, even though the tournament lasted
            // only a few frames.
            EXPECT_GE(standing.score, 15u) << standing.name;
        }
    }
}

TEST_F(EmbeddedTournamentBackendTest, NothingRunsWithoutATournament) {
    EXPECT_FALSE(backend.isFrameUpdateScheduled());
    EXPECT_FALSE(scheduler.needsEveryFrame());
    // A result reported while no tournament is on must be ignored: ten frames later there is still
    // no end event and no packet.
    backend.reportControlledTournamentOverWithScore(5);
    frames(10);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(packets.empty());
    backend.launchDashboard();
    EXPECT_EQ(lobbyShown, 1);

    // Built without a call to initialize, so it has nowhere to post events and must refuse to
    // start.
    EmbeddedTournamentBackend uninitialised(kClassicId, kSurvivalId, &scheduler);
    EXPECT_FALSE(uninitialised.startTournament(Kind::CLASSIC, 1)) << "no queue yet";
}

TEST_F(EmbeddedTournamentBackendTest, SeededRunsAreReproducibleFrameByFrame) {
    auto run = [this] {
        // Seeding again inside the run puts both runs at the same point of the random sequence;
        // otherwise the second would continue where the first stopped.
        engine::Random::set(std::make_unique<engine::SeededRandom>(99));
        packets.clear();
        // Left at 1 by the first run, this would make playOut return at once in the second.
        ends = 0;
        EXPECT_TRUE(backend.startTournament(Kind::CLASSIC, 3));
        frames(60 * 10);
        backend.reportControlledTournamentOverWithScore(10);
        playOut(30.f);
        // Each entry joins player id and value, so the comparison covers who sent what and in
        // which order, but not the frame of arrival.
        std::vector<std::string> trace;
        for (const auto& packet : packets)
            trace.push_back(packet->playerId + ":" +
                            std::to_string(ScoreMessage::decode(packet->message.data(), 4)->value));
        return trace;
    };
    const auto first = run();
    // Runs on the same backend, so anything left over from the first tournament that affected the
    // scores would show up as a difference.
    const auto second = run();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

}  // namespace
