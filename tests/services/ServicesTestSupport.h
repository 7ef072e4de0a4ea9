#pragma once
// Shared pieces of the game-service tests: a captured log, a save store over a scratch folder and an
// in-memory game service that records what it is asked.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "persistence/SaveController.h"
#include "services/GameServicesClient.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace services_testing {

using LogCapture = test_support::LogCapture;

inline std::unique_ptr<SaveController> openSaveStore(const std::string& folder) {
    auto store = std::make_unique<SaveController>(folder);
    store->setReportHook([](const std::string&, const std::string&, const std::string&) {});
    store->setMessageHook([](const std::string&) {});
    store->init();
    store->loadData();
    return store;
}

// What the in-memory service holds; shared so that tests can look after the manager owns the client.
struct FakeServiceState {
    std::map<std::string, bool> unlocked;
    std::map<std::string, int> steps;
    std::map<std::string, int64_t> best;
    std::vector<std::string> calls;  // "unlock id", "increment id n", "score id v", in order
    bool reachable = true;           // false: every fetch answers invalid and changes are lost
};

class FakeClient final : public gs::GameServicesClient {
public:
    explicit FakeClient(std::shared_ptr<FakeServiceState> state) : m_state(std::move(state)) {}

    // Sign-in completes at once, on the caller's thread.
    void signIn() {
        m_handlers.started(gs::AuthOperation::SIGN_IN);
        m_handlers.finished(gs::AuthOperation::SIGN_IN, gs::AuthStatus::VALID);
    }

    void setAuthHandlers(AuthHandlers handlers) override { m_handlers = std::move(handlers); }
    void connect() override {}
    void startAuthorizationUI() override { ++authorizationRequests; }
    void signOut() override {
        m_handlers.started(gs::AuthOperation::SIGN_OUT);
        m_handlers.finished(gs::AuthOperation::SIGN_OUT, gs::AuthStatus::ERROR_NOT_AUTHORIZED);
    }
    gs::AchievementFetch fetchAchievement(const std::string& id) override {
        if (!m_state->reachable)
            return {};
        return {true, m_state->unlocked[id], m_state->steps[id], 10};
    }
    std::vector<gs::ScoreSummary> fetchAllScoreSummaries(const std::string& id) override {
        if (!m_state->reachable || m_state->best.count(id) == 0)
            return {};
        return {{true, m_state->best[id]}};
    }
    void unlockAchievement(const std::string& id) override {
        m_state->calls.push_back("unlock " + id);
        if (m_state->reachable)
            m_state->unlocked[id] = true;
    }
    void incrementAchievement(const std::string& id, int steps) override {
        m_state->calls.push_back("increment " + id + " " + std::to_string(steps));
        if (m_state->reachable)
            m_state->steps[id] += steps;
    }
    void submitScore(const std::string& id, int64_t score) override {
        m_state->calls.push_back("score " + id + " " + std::to_string(score));
        if (m_state->reachable)
            m_state->best[id] = std::max(m_state->best.count(id) ? m_state->best[id] : score, score);
    }
    void showAllAchievementsUI() override { m_state->calls.push_back("show achievements"); }
    void showAllLeaderboardsUI() override { m_state->calls.push_back("show leaderboards"); }

    int authorizationRequests = 0;

private:
    std::shared_ptr<FakeServiceState> m_state;
    AuthHandlers m_handlers;
};

}  // namespace services_testing
