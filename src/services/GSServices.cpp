/*
 * Gives the registry static calls into the game service and holds no state of its own. Ids pass
 * through unchanged, and results come straight from GPGSManager.
 */
#include "services/GSServices.h"

#include "services/GPGSManager.h"

void GSServices::login() {
    GPGSManager::getInstance().BeginUserInitiatedSignIn();
}

bool GSServices::isLogin() {
    return GPGSManager::getInstance().isAuthorized();
}

void GSServices::postAchievement(const std::string& id) {
    GPGSManager::getInstance().unlockAchievement(id);
}

bool GSServices::isAchievementPosted(const std::string& id) {
    return GPGSManager::getInstance().isAchievementUnlocked(id);
}

// Widens the score to 64 bits and swaps the arguments, since submitHighScore takes the id first.
void GSServices::postScore(int value, const std::string& id) {
    GPGSManager::getInstance().submitHighScore(id, static_cast<int64_t>(value));
}

// The total goes no further: 3 of 10 is passed on as 3.
void GSServices::postAchievementsWithCurrentStep(const std::string& id, int current, int /*total*/) {
    GPGSManager::getInstance().increaseAchievementTo(id, current);
}

// The answer is not limited to the total here; GSManager clamps it.
int GSServices::getCurrentStepInCollectedAchievement(const std::string& id, int /*total*/) {
    return GPGSManager::getInstance().getAchievementSteps(id);
}

int64_t GSServices::getScoreFromLeaderboard(const std::string& id) {
    return GPGSManager::getInstance().getHighScore(id);
}

void GSServices::showLeaderboards() {
    GPGSManager::getInstance().showLeaderboards();
}

void GSServices::showAchievements() {
    GPGSManager::getInstance().showAchievements();
}
