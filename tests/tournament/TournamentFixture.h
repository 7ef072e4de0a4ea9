/*
 * Records the bridge's outgoing calls in plain vectors, so a test can read what the game reported
 * after driving a screen. The fixture puts the recorder into the Nextpeer singleton once the scene
 * is up and takes it out before the scene goes down; in between, a raw pointer gives tests access
 * to it. The recorder drops the event queue it is handed, so tests pass start data and packets
 * from the builders straight to a screen. Packets match opponents by id, "bot-1" being the first
 * player in the start data.
 */
#pragma once
// A running scene for the tournament screens, with the tournament bridge on a backend that
// records what the game tells the service (scores, pushed payloads, final scores), and helpers
// to build start data and packets.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modes/ScreenShotFixture.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/ScoreMessage.h"
#include "multiplayer/TournamentBackend.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"

namespace tournament_testing {

class RecordingBackend final : public nextpeer::TournamentBackend {
public:
    static constexpr const char* kLocalId = "me";

    void initialize(const std::string&, nextpeer::TournamentEventQueue*) override {}
    bool deliversEvents() const override { return false; }
    void launchDashboard() override { ++dashboards; }
    void enableRankingDisplay(bool enabled) override { rankingDisplay.push_back(enabled); }
    std::string getCurrentPlayerId() override { return localId; }
    void reportScoreForCurrentTournament(std::uint32_t score) override { reported.push_back(score); }
    void pushDataToOtherPlayers(const std::uint8_t* data, std::size_t length) override {
        // Copies the bytes, so a record stays valid after the caller's buffer is gone.
        pushed.emplace_back(data, data + length);
    }
    void reportControlledTournamentOverWithScore(std::uint32_t score) override { finals.push_back(score); }

    // The pushed payloads read as score messages (every one must be 4 bytes).
    std::vector<std::uint32_t> values() const {
        std::vector<std::uint32_t> out;
        for (const auto& payload : pushed) {
            EXPECT_EQ(payload.size(), 4u);
            // A payload that does not decode is left out, so the result can be shorter than
            // pushed.
            if (auto message = ScoreMessage::decode(payload.data(), payload.size()))
                out.push_back(message->value);
        }
        return out;
    }

    std::string localId = kLocalId;
    int dashboards = 0;
    std::vector<bool> rankingDisplay;
    std::vector<std::uint32_t> reported;
    std::vector<std::vector<std::uint8_t>> pushed;
    std::vector<std::uint32_t> finals;
};

inline engine::RefPtr<nextpeer::TournamentStartData> startData(int opponents) {
    // The loop below indexes these names, so opponents must be 0 to 3.
    static const char* const kNames[] = {"Ada", "Bruno", "Chiara"};
    auto data = nextpeer::TournamentStartData::make();
    data->tournamentUuid = "QDC000000000000000001";
    // The local player is counted here but not listed in players: 3 opponents give 4 here and
    // three entries there.
    data->numberOfPlayers = opponents + 1;
    for (int i = 0; i < opponents; ++i)
        data->players.push_back({kNames[i], "bot-" + std::to_string(i + 1), "", true});
    return data;
}

inline engine::RefPtr<nextpeer::TournamentP2PData> packet(const std::string& id,
                                                          std::vector<std::uint8_t> bytes) {
    auto data = nextpeer::TournamentP2PData::make();
    data->playerId = id;
    data->message = std::move(bytes);
    return data;
}

inline engine::RefPtr<nextpeer::TournamentP2PData> scorePacket(const std::string& id, std::uint32_t value) {
    const auto bytes = ScoreMessage{value}.encode();
    return packet(id, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

class TournamentFixture : public modes_testing::ScreenShotFixture {
protected:
    void SetUp() override {
        ScreenShotFixture::SetUp();
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before the move, which leaves the unique_ptr empty.
        m_backend = backend.get();
        nextpeer::Nextpeer::getInstance()->setBackend(std::move(backend));
    }
    void TearDown() override {
        nextpeer::Nextpeer::getInstance()->setBackend(nullptr);
        m_backend = nullptr;
        ScreenShotFixture::TearDown();
    }

    RecordingBackend* m_backend = nullptr;  // owned by the bridge until TearDown
};

}  // namespace tournament_testing
