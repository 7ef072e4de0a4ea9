#pragma once
// The desktop's game service: the player's achievements and leaderboard bests kept in an SQLite
// database of their own (LocalServiceStore), apart from the game's save store as a real service
// would be. Signing in opens the database on a worker thread and reports through the auth
// handlers; the blocking answers run on the caller's thread. When configured to start signed out,
// signing in is a one-button prompt in the window.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/GameServicesClient.h"
#include "services/GameServicesConfig.h"
#include "services/LocalServiceStore.h"

class LocalGameService final : public gs::GameServicesClient {
public:
    struct AchievementView {
        GameServiceEntry entry;
        bool unlocked = false;
        int steps = 0;
    };
    struct LeaderboardView {
        GameServiceEntry entry;
        std::optional<int64_t> best;  // none until a score was posted
    };
    // How the service shows its screens; empty members fall back to the overlays on the running
    // scene.
    struct Screens {
        std::function<void(const std::vector<AchievementView>&)> achievements;
        std::function<void(const std::vector<LeaderboardView>&)> leaderboards;
        std::function<void(std::function<void()> signIn)> signInPrompt;
    };

    // The database is `folder` + LocalServiceStore::kFileName.
    LocalGameService(const std::string& folder, GameServicesConfig config,
                     LocalServiceStore::Clock clock = {});
    ~LocalGameService() override;

    void setScreens(Screens screens) { m_screens = std::move(screens); }
    // Signs in on the worker thread now, without the prompt.
    void signInNow();
    // Waits until a running sign-in or sign-out has reported.
    void waitForAuth();
    const std::string& getDatabasePath() const { return m_store.getPath(); }

    std::vector<AchievementView> achievementsView();
    std::vector<LeaderboardView> leaderboardsView();

    void setAuthHandlers(AuthHandlers handlers) override { m_handlers = std::move(handlers); }
    void connect() override;
    void startAuthorizationUI() override;
    void signOut() override;
    gs::AchievementFetch fetchAchievement(const std::string& id) override;
    std::vector<gs::ScoreSummary> fetchAllScoreSummaries(const std::string& leaderboardId) override;
    void unlockAchievement(const std::string& id) override;
    void incrementAchievement(const std::string& id, int steps) override;
    void submitScore(const std::string& leaderboardId, int64_t score) override;
    void showAllAchievementsUI() override;
    void showAllLeaderboardsUI() override;

private:
    void runAuth(gs::AuthOperation operation);
    int totalStepsOf(const std::string& id) const;

    GameServicesConfig m_config;
    AuthHandlers m_handlers;
    Screens m_screens;
    std::mutex m_mutex;  // guards m_store between the worker and the caller's thread
    LocalServiceStore m_store;
    std::thread m_worker;  // the running or last sign-in / sign-out; joined before the next
};
