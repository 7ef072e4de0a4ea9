/*
 * Answers the game's service calls from a local database, where signing in opens it and signing
 * out closes it. runAuth() does both on a worker thread that shares m_store with the callers'
 * threads, so reads and writes of the store take m_mutex. While the store is closed, reads find no
 * record and writes are dropped. The screens receive copies made under the lock and are shown
 * after it is released.
 */
#include "services/LocalGameService.h"

#include <algorithm>

#include "core/PlatformManager.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Director.h"
#include "services/GameServiceOverlay.h"

namespace {

// An empty folder stays empty, which makes the database path relative to the working directory;
// "saves" becomes "saves/".
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

LocalGameService::LocalGameService(const std::string& folder, GameServicesConfig config,
                                   LocalServiceStore::Clock clock)
    : m_config(std::move(config)),
      m_store(withSlash(folder) + LocalServiceStore::kFileName, std::move(clock)) {
    // The store is opened on the sign-in worker; the player is told on the game thread.
    m_store.setDamageHook([](const std::string& text) {
        // The hook runs inside a store call with m_mutex held, on whichever thread made that call,
        // so it must not call back into the service. The text is captured by value because the
        // task can outlive the string.
        if (engine::Director* director = engine::Director::getInstanceIfExists())
            director->getScheduler()->performFunctionInGameThread(
                [text] { PlatformManager::showMessage(text.c_str()); });
    });
}

LocalGameService::~LocalGameService() {
    // The worker uses this object's members, so it has to end before they are destroyed.
    waitForAuth();
}

void LocalGameService::waitForAuth() {
    if (m_worker.joinable())
        m_worker.join();
}

void LocalGameService::runAuth(gs::AuthOperation operation) {
    // Assigning to a std::thread that is still joinable terminates the program, so the last worker
    // is joined first and the caller waits for it. An auth handler running on the worker must
    // therefore not start a sign-in or sign-out: the thread would be joining itself.
    waitForAuth();
    auto work = [this, operation] {
        if (m_handlers.started)
            m_handlers.started(operation);
        bool opened = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (operation == gs::AuthOperation::SIGN_IN)
                opened = m_store.open();
            else
                m_store.close();
        }
        // A completed sign-out reports ERROR_NOT_AUTHORIZED, for which isSuccess() is false. The
        // handler is called after the lock's block has ended, so it can query the service without
        // a deadlock.
        const gs::AuthStatus status = operation == gs::AuthOperation::SIGN_OUT
                                          ? gs::AuthStatus::ERROR_NOT_AUTHORIZED
                                      : opened ? gs::AuthStatus::VALID
                                               : gs::AuthStatus::ERROR_INTERNAL;
        if (m_handlers.finished)
            m_handlers.finished(operation, status);
    };
#ifdef __EMSCRIPTEN__
    // A page has no threads without cross-origin isolation from its host: the small local store
    // opens in place there.
    work();
#else
    m_worker = std::thread(work);
#endif
}

void LocalGameService::signInNow() {
    runAuth(gs::AuthOperation::SIGN_IN);
}

void LocalGameService::connect() {
    if (!m_config.startSignedOut)
        signInNow();
}

void LocalGameService::startAuthorizationUI() {
    if (!m_config.startSignedOut) {
        signInNow();
        return;
    }
    // The callback holds a bare pointer to the service, which must outlive any prompt that can
    // still run it.
    auto signIn = [this] { signInNow(); };
    if (m_screens.signInPrompt)
        m_screens.signInPrompt(signIn);
    else
        GameServiceOverlay::showSignInPrompt(signIn);
}

void LocalGameService::signOut() {
    runAuth(gs::AuthOperation::SIGN_OUT);
}

int LocalGameService::totalStepsOf(const std::string& id) const {
    const GameServiceEntry* entry = m_config.findAchievement(id);
    return entry == nullptr ? 1 : std::max(entry->totalSteps, 1);
}

gs::AchievementFetch LocalGameService::fetchAchievement(const std::string& id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    gs::AchievementFetch fetched;
    if (!m_store.isOpen())
        return fetched;
    const auto record = m_store.getAchievement(id);
    // A configured achievement without a row is a valid answer, locked at 0 steps; an id with
    // neither a row nor an entry stays invalid.
    if (!record && m_config.findAchievement(id) == nullptr)
        return fetched;
    fetched.valid = true;
    fetched.totalSteps = totalStepsOf(id);
    if (record) {
        fetched.unlocked = record->unlocked;
        fetched.currentSteps = record->steps;
    }
    return fetched;
}

std::vector<gs::ScoreSummary> LocalGameService::fetchAllScoreSummaries(const std::string& leaderboardId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_store.isOpen())
        return {};
    const auto record = m_store.getScore(leaderboardId);
    if (!record)
        return {};
    return {gs::ScoreSummary{true, record->best}};
}

void LocalGameService::unlockAchievement(const std::string& id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The check is needed because the store's transaction() opens a closed database by itself,
    // which would undo a sign-out. The store's result is not passed on, so the caller does not
    // learn of a failed write.
    if (m_store.isOpen())
        m_store.unlock(id, totalStepsOf(id));
}

void LocalGameService::incrementAchievement(const std::string& id, int steps) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_store.isOpen())
        m_store.increment(id, steps, totalStepsOf(id));
}

void LocalGameService::submitScore(const std::string& leaderboardId, int64_t score) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_store.isOpen())
        m_store.submitScore(leaderboardId, score);
}

std::vector<LocalGameService::AchievementView> LocalGameService::achievementsView() {
    std::vector<AchievementView> views;
    // One lock covers the whole list, so a sign-out cannot fall between two entries.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const GameServiceEntry& entry : m_config.achievements) {
        AchievementView view{entry, false, 0};
        if (m_store.isOpen())
            if (const auto record = m_store.getAchievement(entry.id)) {
                view.unlocked = record->unlocked;
                view.steps = record->steps;
            }
        views.push_back(view);
    }
    return views;
}

std::vector<LocalGameService::LeaderboardView> LocalGameService::leaderboardsView() {
    std::vector<LeaderboardView> views;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::size_t i = 0; i < m_config.leaderboards.size(); ++i) {
        const GameServiceEntry& entry = m_config.leaderboards[i];
        LeaderboardView view{entry, std::nullopt};
        // Scores are looked up under leaderboardKey(), not entry.id, since boards may share an id:
        // with "ERROR" on boards 8 and 9, board 9 reads "ERROR#9".
        if (m_store.isOpen())
            if (const auto record = m_store.getScore(m_config.leaderboardKey(static_cast<int>(i))))
                view.best = record->best;
        views.push_back(view);
    }
    return views;
}

void LocalGameService::showAllAchievementsUI() {
    const auto views = achievementsView();
    if (m_screens.achievements)
        m_screens.achievements(views);
    else
        GameServiceOverlay::showAchievements(views);
}

void LocalGameService::showAllLeaderboardsUI() {
    const auto views = leaderboardsView();
    if (m_screens.leaderboards)
        m_screens.leaderboards(views);
    else
        GameServiceOverlay::showLeaderboards(views);
}
