/*
 * Keeps achievement flags and step counts locally and reconciles them with the game service in
 * both directions. Progress changes the maps here first, then is both saved to the store and,
 * while signed in, pushed by postAchievements. loadAchievementsFromGameServices brings the
 * service's state back and merges it. m_posted and m_postedSteps hold what the last fetch showed,
 * so a push covers only the gap between the two sides.
 */
#include "services/GSManager.h"

#include <algorithm>

#include "engine/base/Context.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Director.h"
#include "persistence/SaveController.h"
#include "services/GPGSManager.h"
#include "services/GSServices.h"

using namespace GAME_SERVICES;

namespace {

// Both prefixes are joined to a service id to form a save key, so changing a prefix or a
// configured id leaves earlier progress under a key that is no longer read.
constexpr const char* kUnlockedPrefix = "Achievement_";
constexpr const char* kCollectedPrefix = "Achievement_Collected_";

}  // namespace

GSManager* GSManager::getInstance() {
    return &engine::Context::current().get<GSManager>([] {
        std::unique_ptr<GSManager> manager(
            new GSManager(SaveController::getInstance(), GameServicesConfig::fromEnvironment()));
        // The hook may run on the service's thread, while the maps here have no lock, so it only
        // queues onSignedIn for the game thread. Without a Director nothing is queued.
        GPGSManager::getInstance().setSignedInHook([] {
            if (engine::Director* director = engine::Director::getInstanceIfExists())
                director->getScheduler()->performFunctionInGameThread(
                    [] { GSManager::getInstance()->onSignedIn(); });
        });
        return manager;
    });
}

void GSManager::onSignedIn() {
    // With both maps empty, every local unlock and step counts as unposted until the fetch below
    // fills them. Fetching before posting keeps what the service already has from being sent
    // again.
    m_posted.clear();
    m_postedSteps.clear();
    loadAchievementsFromGameServices();
    postAchievements();
}

GSManager::GSManager(SaveController* store, const GameServicesConfig& config) : m_store(store) {
    for (int i = 0; i < kAchievementCount; ++i) {
        const auto achievement = static_cast<Achievements>(i);
        // If the configuration lists fewer achievements than kAchievementCount, the remaining ones
        // get an empty id instead of a read past the end.
        m_ids[achievement] =
            i < static_cast<int>(config.achievements.size()) ? config.achievements[i].id : "";
        // This entry is what makes an achievement known: the store and service loops walk
        // m_unlocked, and a missing entry is treated as unlocked. NO_ACHIEVEMENT gets an id below
        // but no entry here.
        m_unlocked[achievement] = false;
    }
    m_ids[NO_ACHIEVEMENT] = kPlaceholderId;
    for (int i = 0; i < kLeaderboardCount; ++i) {
        const auto leaderboard = static_cast<Leaderboards>(i);
        m_leaderboardIds[leaderboard] = config.leaderboardKey(i);
    }
    // Must come after the ids are filled, since the save key is built from m_ids, and before
    // loadFromStore, which reads the steps through that key.
    registerIncremental(ONLINE_MATCHES, 10);
    loadFromStore();
}

void GSManager::registerIncremental(Achievements achievement, int total) {
    if (total <= 1)
        return;
    m_incremental[achievement] = {0, total, kCollectedPrefix + m_ids[achievement]};
}

void GSManager::loadFromStore() {
    if (m_store == nullptr)
        return;
    for (auto& [achievement, unlocked] : m_unlocked)
        unlocked = m_store->getBool(kUnlockedPrefix + m_ids[achievement]);
    // The clamp keeps a stored count within the record's range: 14 stored against a total of 10
    // loads as 10.
    for (auto& [achievement, record] : m_incremental)
        record.current = std::clamp(m_store->getInt(record.saveKey), 0, record.total);
}

void GSManager::saveAchievements() {
    if (m_store == nullptr)
        return;
    for (const auto& [achievement, unlocked] : m_unlocked)
        m_store->setBool(unlocked, kUnlockedPrefix + m_ids[achievement]);
}

void GSManager::saveIncrementalRecords() {
    if (m_store == nullptr)
        return;
    for (const auto& [achievement, record] : m_incremental)
        m_store->setInt(record.current, record.saveKey);
}

bool GSManager::isUnlockedLocally(Achievements achievement) const {
    const auto found = m_unlocked.find(achievement);
    // Treating an unknown achievement as unlocked makes unlockAchievement and increaseAchievement
    // return early, so no entry is created for it.
    return found == m_unlocked.end() || found->second;
}

bool GSManager::isAchievementUnlock(Achievements achievement) {
    if (achievement == NO_ACHIEVEMENT || m_unlocked.count(achievement) == 0)
        return true;
    // While signed out the fetch returns early and m_posted stays empty, so each query tries again
    // until a fetch goes through.
    if (m_posted.empty())
        loadAchievementsFromGameServices();
    return m_unlocked[achievement];
}

void GSManager::unlockAchievement(Achievements achievement) {
    if (isUnlockedLocally(achievement))
        return;
    // The flag is set and saved before posting, so an unlock earned while signed out is kept and
    // goes out with a later postAchievements.
    m_unlocked[achievement] = true;
    saveAchievements();
    postAchievements();
}

void GSManager::increaseAchievement(Achievements achievement) {
    const auto found = m_incremental.find(achievement);
    if (found == m_incremental.end() || isUnlockedLocally(achievement))
        return;
    IncrementalRecord& record = found->second;
    record.current = std::min(record.current + 1, record.total);
    // Steps are posted before the unlock because postAchievements skips the steps of an unlocked
    // achievement. Going from 9 to 10 of 10 posts the count 10 first, then unlockAchievement posts
    // the unlock.
    postAchievements();
    if (record.current >= record.total)
        unlockAchievement(achievement);
    saveIncrementalRecords();
}

void GSManager::postAchievements() {
    if (!GSServices::isLogin())
        return;
    for (const auto& [achievement, unlocked] : m_unlocked) {
        // Posting does not change m_posted; only a fetch does. An unlock therefore stays due on
        // each call until a fetch shows it.
        const auto posted = m_posted.find(achievement);
        if (unlocked && (posted == m_posted.end() || !posted->second))
            postAchievement(achievement);
    }
    for (const auto& [achievement, record] : m_incremental) {
        const auto posted = m_postedSteps.find(achievement);
        const int postedSteps = posted == m_postedSteps.end() ? 0 : posted->second;
        // Only a count ahead of the fetched one goes out, as a total and not a difference: 4
        // against 3 posts 4, while 3 against 3 posts nothing.
        if (record.current > postedSteps && record.current <= record.total && record.current > 0 &&
            !m_unlocked[achievement])
            postAchievement(achievement, record.current, record.total);
    }
}

void GSManager::postAchievement(Achievements achievement) {
    if (achievement == NO_ACHIEVEMENT || !GSServices::isLogin())
        return;
    GSServices::postAchievement(m_ids[achievement]);
}

void GSManager::postAchievement(Achievements achievement, int current, int total) {
    if (achievement == NO_ACHIEVEMENT || !GSServices::isLogin())
        return;
    GSServices::postAchievementsWithCurrentStep(m_ids[achievement], current, total);
}

void GSManager::loadAchievementsFromGameServices() {
    if (!GSServices::isLogin() || !GSServices::isDataLoaded())
        return;
    for (auto& [achievement, unlocked] : m_unlocked) {
        const bool serviceUnlocked = GSServices::isAchievementPosted(m_ids[achievement]);
        // False answers are recorded too. They mark the fetch as done for isAchievementUnlock and
        // leave a local unlock due for posting.
        m_posted[achievement] = serviceUnlocked;
        if (serviceUnlocked)
            unlocked = true;
    }
    for (auto& [achievement, record] : m_incremental) {
        const int serviceSteps =
            std::clamp(GSServices::getCurrentStepInCollectedAchievement(m_ids[achievement], record.total), 0,
                       record.total);
        m_postedSteps[achievement] = serviceSteps;
        // The larger count wins: 6 from the service raises a local 4, while a local 7 stays and is
        // ahead for the next post.
        if (record.current < serviceSteps)
            record.current = serviceSteps;
    }
    saveAchievements();
    saveIncrementalRecords();
}

void GSManager::postLeaderboard(Leaderboards leaderboard, int value) {
    // The key check also keeps operator[] below from inserting an entry for an unknown
    // leaderboard.
    if (!GSServices::isLogin() || !isLeaderboardKeyExist(leaderboard))
        return;
    GSServices::postScore(value, m_leaderboardIds[leaderboard]);
}

bool GSManager::isLeaderboardKeyExist(Leaderboards leaderboard) const {
    const auto found = m_leaderboardIds.find(leaderboard);
    return found != m_leaderboardIds.end() && !found->second.empty();
}

bool GSManager::isLogIn() const {
    return GSServices::isLogin();
}

void GSManager::LogIn() {
    GSServices::login();
}

void GSManager::showAchievements() {
    // Unlocks made while signed out go out first, so the service's screen shows them.
    postAchievements();
    GSServices::showAchievements();
}

void GSManager::showLeaderboards() {
    GSServices::showLeaderboards();
}

int GSManager::getCurrentSteps(Achievements achievement) const {
    const auto found = m_incremental.find(achievement);
    return found == m_incremental.end() ? 0 : found->second.current;
}
