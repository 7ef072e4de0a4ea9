#pragma once
// The one piece of the game that talks to the game service: sign-in, unlocks, step increments,
// scores and the service's screens, each logged at info level under the tag "main". The signed-in
// flag is written by the auth handlers (on the service's thread) and read on the game thread.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "services/GameServicesClient.h"
#include "services/GameServicesConfig.h"

// What the host hands over at start: its activity (opaque here), the folder the service keeps
// its data in (empty: the engine's writable directory) and the service configuration.
struct GPGSPlatformConfiguration {
    void* activity = nullptr;
    std::string dataDirectory;
    GameServicesConfig services = GameServicesConfig::fromEnvironment();

    void SetActivity(void* hostActivity) { activity = hostActivity; }
};

class GPGSManager final {
public:
    using ClientFactory =
        std::function<std::unique_ptr<gs::GameServicesClient>(const GPGSPlatformConfiguration&)>;

    static GPGSManager& getInstance();

    // Builds and starts the service once; later calls do nothing. The default factory makes
    // the desktop's local service.
    void InitServices(const GPGSPlatformConfiguration& configuration);
    void InitServices(const GPGSPlatformConfiguration& configuration, const ClientFactory& factory);
    // Drops the service (joining its threads) and signs out; the next InitServices starts afresh.
    void shutdown();
    bool hasServices() const { return m_client != nullptr; }
    // The running client (null before InitServices), for the desktop's screens and tests.
    gs::GameServicesClient* getClient() const { return m_client.get(); }

    bool isAuthorized() const { return m_signedIn.load(); }
    // Called after every sign-in that succeeded, on the thread that finished it (the service's
    // worker on the desktop): hand the work to the game thread from there.
    using SignedInHook = std::function<void()>;
    void setSignedInHook(SignedInHook hook);
    void BeginUserInitiatedSignIn();
    void SignOut();

    void unlockAchievement(const std::string& id);
    bool isAchievementUnlocked(const std::string& id);
    int getAchievementSteps(const std::string& id);
    // Raises the service's steps to `localSteps` (never lowers them).
    void increaseAchievementTo(const std::string& id, int localSteps);

    void submitHighScore(const std::string& leaderboardId, int64_t score);
    int64_t getHighScore(const std::string& leaderboardId);

    void showLeaderboards();
    void showAchievements();

    void onActivityEvent(gs::ActivityEvent event);
    void onActivityResult(int requestCode, int resultCode);

private:
    GPGSManager() = default;
    void onAuthStarted(gs::AuthOperation operation);
    void onAuthFinished(gs::AuthOperation operation, gs::AuthStatus status);
    void startAuthorizationUI();
    // True while signed in; otherwise says so and asks the player to sign in.
    bool signedInOrAsk();

    std::unique_ptr<gs::GameServicesClient> m_client;  // null until InitServices
    std::atomic<bool> m_signedIn{false};               // written by the auth handlers
    std::mutex m_hookMutex;       // guards m_signedInHook, set on the game thread, read on the worker
    SignedInHook m_signedInHook;  // empty until the game's manager connects it
};
