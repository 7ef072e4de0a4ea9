/*
 * Holds a single service client and guards the calls made to it, so the rest of the game can
 * report progress without knowing whether a client exists or the player is signed in. InitServices
 * builds the client, attaches the auth handlers and connects; those handlers write m_signedIn,
 * which the achievement, score and screen methods read before they touch the client. Some requests
 * go through signedInOrAsk, which opens the sign-in UI when needed, while unlocks, increments and
 * scores are dropped quietly.
 */
#include "services/GPGSManager.h"

#include <cstdio>

#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "services/LocalGameService.h"

namespace {

constexpr const char* kTag = "main";

void info(const std::string& text) {
    engine::Log::info(kTag, text);
}

}  // namespace

GPGSManager& GPGSManager::getInstance() {
    // The lambda calls new itself because the constructor is private and std::make_unique could
    // not reach it.
    return engine::Context::current().get<GPGSManager>(
        [] { return std::unique_ptr<GPGSManager>(new GPGSManager()); });
}

void GPGSManager::InitServices(const GPGSPlatformConfiguration& configuration) {
    InitServices(configuration, [](const GPGSPlatformConfiguration& config) {
        std::string folder = config.dataDirectory;
        if (folder.empty())
            folder = engine::FileUtils::getInstance().getWritablePath();
        return std::make_unique<LocalGameService>(folder, config.services);
    });
}

void GPGSManager::InitServices(const GPGSPlatformConfiguration& configuration, const ClientFactory& factory) {
    if (m_client)
        return;
    info("Initializing Services");
    m_client = factory(configuration);
    // A factory may return null. m_client then stays null, the guarded calls below do nothing, and
    // a later InitServices tries again.
    if (!m_client)
        return;
    // The handlers go in before connect, so an auth result raised while connecting already reaches
    // m_signedIn. They capture this, so the client must not call them once the manager is gone.
    m_client->setAuthHandlers({[this](gs::AuthOperation op) { onAuthStarted(op); },
                               [this](gs::AuthOperation op, gs::AuthStatus st) { onAuthFinished(op, st); }});
    m_client->connect();
    if (m_signedIn.load())
        m_client->startAuthorizationUI();
    info("Created");
}

void GPGSManager::shutdown() {
    // The client goes first: its threads are joined here, so no late auth handler can write
    // m_signedIn after the store below.
    m_client.reset();
    m_signedIn.store(false);
}

void GPGSManager::onAuthStarted(gs::AuthOperation operation) {
    info("OnAuthActionStarted");
    info(operation == gs::AuthOperation::SIGN_IN ? "Signing In..." : "Signing Out...");
}

void GPGSManager::onAuthFinished(gs::AuthOperation operation, gs::AuthStatus status) {
    info("Sign in finished with a result of " + std::to_string(static_cast<int>(status)));
    m_signedIn.store(gs::isSuccess(status));
    info("OnAuthActionFinished");
    info(operation == gs::AuthOperation::SIGN_IN ? "Signing In." : "Signing Out.");
    // Only a successful sign-in goes on to the hook. The flag is already stored by then, so a hook
    // that asks isAuthorized sees the new state.
    if (operation != gs::AuthOperation::SIGN_IN || !gs::isSuccess(status))
        return;
    SignedInHook hook;
    {
        // The hook is copied under the lock and called after its release. Called inside, a hook
        // that uses setSignedInHook would deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_hookMutex);
        hook = m_signedInHook;
    }
    if (hook)
        hook();
}

void GPGSManager::setSignedInHook(SignedInHook hook) {
    std::lock_guard<std::mutex> lock(m_hookMutex);
    m_signedInHook = std::move(hook);
}

void GPGSManager::startAuthorizationUI() {
    if (m_client)
        m_client->startAuthorizationUI();
}

// A false result means the caller drops its request, even if the player then signs in; nothing
// here repeats it. A true result also proves m_client is not null, which is why callers use it
// unchecked.
bool GPGSManager::signedInOrAsk() {
    if (m_client && isAuthorized())
        return true;
    info("Not Autorizet");
    startAuthorizationUI();
    return false;
}

void GPGSManager::BeginUserInitiatedSignIn() {
    if (!m_client || isAuthorized())
        return;
    info("StartAuthorizationUI");
    m_client->startAuthorizationUI();
}

void GPGSManager::SignOut() {
    if (!m_client || !isAuthorized())
        return;
    info("SignOut");
    m_client->signOut();
}

void GPGSManager::unlockAchievement(const std::string& id) {
    if (!m_client || !isAuthorized())
        return;
    info("Try unlock achievement");
    // The fetch avoids sending an unlock the service already has. A failed fetch does not stop the
    // unlock: only a valid answer that says unlocked returns early.
    const gs::AchievementFetch fetched = m_client->fetchAchievement(id);
    if (fetched.valid && fetched.unlocked) {
        info("Achievements with Name: " + id + ", already unlocked");
        return;
    }
    m_client->unlockAchievement(id);
    info("Unlock Achievements with Name: " + id);
}

bool GPGSManager::isAchievementUnlocked(const std::string& id) {
    if (!signedInOrAsk())
        return false;
    const gs::AchievementFetch fetched = m_client->fetchAchievement(id);
    // A failed fetch counts as not unlocked, so false can mean locked, unknown or signed out.
    const bool unlocked = fetched.valid && fetched.unlocked;
    info("Achievement " + id + (unlocked ? " = true" : " = false"));
    return unlocked;
}

int GPGSManager::getAchievementSteps(const std::string& id) {
    if (!signedInOrAsk())
        return 0;
    const gs::AchievementFetch fetched = m_client->fetchAchievement(id);
    // A failed fetch gives the same 0 as a signed-out player or an achievement without progress;
    // only the log tells them apart.
    if (!fetched.valid) {
        info("Achievements: Cannot lget steps for achivemnt: " + id);
        return 0;
    }
    return fetched.currentSteps;
}

void GPGSManager::increaseAchievementTo(const std::string& id, int localSteps) {
    if (!m_client || !isAuthorized())
        return;
    info("Achievement Increase");
    const gs::AchievementFetch fetched = m_client->fetchAchievement(id);
    if (!fetched.valid) {
        info("Achievements: Cannot increase steps for achivemnt: " + id);
        return;
    }
    const int serviceSteps = fetched.currentSteps;
    if (localSteps < serviceSteps) {
        info("Achievements: Cannot increase steps for achivemnt:: " + id);
        return;
    }
    // The client takes an increment, not a total, so the target becomes a difference: localSteps 7
    // against serviceSteps 4 sends 3. The check above keeps it from being negative.
    const int difference = localSteps - serviceSteps;
    info("Achievements: " + std::to_string(localSteps) + " - " + std::to_string(serviceSteps) + " = " +
         std::to_string(difference));
    // A zero increment is no change; the service is not asked for one.
    if (difference > 0)
        m_client->incrementAchievement(id, difference);
}

void GPGSManager::submitHighScore(const std::string& leaderboardId, int64_t score) {
    if (!m_client || !isAuthorized())
        return;
    info("High score submitted");
    m_client->submitScore(leaderboardId, score);
}

// Unlike getAchievementSteps, this does not open the sign-in UI. Only the first summary is read,
// and 0 stands for signed out, no summary, or an invalid first one.
int64_t GPGSManager::getHighScore(const std::string& leaderboardId) {
    if (!m_client || !isAuthorized())
        return 0;
    const auto summaries = m_client->fetchAllScoreSummaries(leaderboardId);
    if (summaries.empty() || !summaries.front().valid)
        return 0;
    return summaries.front().currentPlayerScore;
}

void GPGSManager::showLeaderboards() {
    if (!signedInOrAsk())
        return;
    info("Show Leaderboard");
    m_client->showAllLeaderboardsUI();
}

void GPGSManager::showAchievements() {
    if (!signedInOrAsk())
        return;
    info("GPGS: Show achievement");
    m_client->showAllAchievementsUI();
}

void GPGSManager::onActivityEvent(gs::ActivityEvent event) {
    // Activity events reach the client whatever the sign-in state; without a client they are
    // dropped, not queued.
    if (m_client)
        m_client->onActivityEvent(event);
}

void GPGSManager::onActivityResult(int requestCode, int resultCode) {
    if (m_client)
        m_client->onActivityResult(requestCode, resultCode);
}
