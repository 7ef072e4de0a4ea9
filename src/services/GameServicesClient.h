#pragma once
// The game service as the game reaches it: sign-in with its handlers, achievements, leaderboard
// scores and the service's own screens. GPGSManager is its only user; the desktop build answers it
// with LocalGameService, tests with fakes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gs {

enum class AuthOperation { SIGN_IN = 1, SIGN_OUT = 2 };

// Positive is success, negative an error (the numbers appear in the log).
enum class AuthStatus {
    VALID = 1,
    ERROR_INTERNAL = -2,
    ERROR_NOT_AUTHORIZED = -3,
    ERROR_TIMEOUT = -5,
};

inline bool isSuccess(AuthStatus status) {
    return static_cast<int>(status) > 0;
}

struct AchievementFetch {
    bool valid = false;  // false: the service does not know the id or could not answer
    bool unlocked = false;
    int currentSteps = 0;
    int totalSteps = 0;
};

struct ScoreSummary {
    bool valid = false;
    int64_t currentPlayerScore = 0;
};

enum class ActivityEvent { CREATED, DESTROYED, PAUSED, RESUMED, SAVE_INSTANCE_STATE, STARTED, STOPPED };

class GameServicesClient {
public:
    struct AuthHandlers {
        std::function<void(AuthOperation)> started;
        std::function<void(AuthOperation, AuthStatus)> finished;
    };

    virtual ~GameServicesClient() = default;

    // Set once before connect(); the handlers may be called on any thread.
    virtual void setAuthHandlers(AuthHandlers handlers) = 0;
    // Starts the service (a silent sign-in where the service allows one).
    virtual void connect() = 0;
    // Both report through the auth handlers, possibly later and on another thread.
    virtual void startAuthorizationUI() = 0;
    virtual void signOut() = 0;

    // Blocking answers.
    virtual AchievementFetch fetchAchievement(const std::string& id) = 0;
    virtual std::vector<ScoreSummary> fetchAllScoreSummaries(const std::string& leaderboardId) = 0;

    virtual void unlockAchievement(const std::string& id) = 0;
    virtual void incrementAchievement(const std::string& id, int steps) = 0;
    virtual void submitScore(const std::string& leaderboardId, int64_t score) = 0;

    virtual void showAllAchievementsUI() = 0;
    virtual void showAllLeaderboardsUI() = 0;

    // Host lifecycle forwards; most services ignore them.
    virtual void onActivityEvent(ActivityEvent) {}
    virtual void onActivityResult(int /*requestCode*/, int /*resultCode*/) {}
};

}  // namespace gs
