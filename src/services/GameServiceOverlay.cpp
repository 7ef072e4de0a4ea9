/*
 * Turns the local service's achievement and leaderboard views into rows of text and puts them on
 * the running scene as a screen. The show functions build their rows and hand them to present,
 * which swaps out the service screen already there. The status and row builders touch no scene, so
 * they also work on their own.
 */
#include "services/GameServiceOverlay.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "services/GameServiceScreen.h"
#include "style/StringsManager.h"

namespace {

constexpr int kOverlayZOrder = 100000;  // above every screen of the game

// Replaces any service screen on the running scene; nothing without a scene.
GameServiceScreen* present(const std::string& title, const std::vector<GameServiceScreen::Row>& rows,
                           const std::string& button, GameServiceScreen::Action action) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr)
        return nullptr;
    // Each service screen sets SCREEN_TAG in its init, so this finds the one showing, whichever
    // kind it is.
    if (engine::Node* previous = scene->getChildByTag(GameServiceScreen::SCREEN_TAG))
        previous->removeFromParent();
    GameServiceScreen* screen =
        GameServiceScreen::createScreen(title, rows, button, std::move(action), director->getVisibleSize());
    // The previous screen is already gone here, so a failed creation leaves no service screen
    // showing.
    if (screen != nullptr)
        scene->addChild(screen, kOverlayZOrder);
    return screen;
}

}  // namespace

std::string GameServiceOverlay::achievementStatus(const LocalGameService::AchievementView& view) {
    // Unlocked is tested first, so a finished ten-step achievement reads "Unlocked" and not "10 /
    // 10".
    if (view.unlocked)
        return "Unlocked";
    if (view.entry.totalSteps > 1)
        return std::to_string(view.steps) + " / " + std::to_string(view.entry.totalSteps);
    return "Locked";
}

std::string GameServiceOverlay::leaderboardStatus(const LocalGameService::LeaderboardView& view) {
    // A posted 0 prints as "0"; only an unset best gives the dash.
    return view.best ? std::to_string(*view.best) : std::string("-");
}

std::vector<GameServiceScreen::Row> GameServiceOverlay::achievementRows(
    const std::vector<LocalGameService::AchievementView>& achievements) {
    std::vector<GameServiceScreen::Row> rows;
    // The last field dims a row that is locked with no steps: 0 of 10 is dimmed, 3 of 10 is not.
    for (const auto& view : achievements)
        rows.push_back({view.entry.title, view.entry.description, achievementStatus(view),
                        !view.unlocked && view.steps == 0});
    return rows;
}

std::vector<GameServiceScreen::Row> GameServiceOverlay::leaderboardRows(
    const std::vector<LocalGameService::LeaderboardView>& leaderboards) {
    std::vector<GameServiceScreen::Row> rows;
    for (const auto& view : leaderboards)
        rows.push_back({view.entry.title, view.entry.description, leaderboardStatus(view), !view.best});
    return rows;
}

void GameServiceOverlay::showAchievements(
    const std::vector<LocalGameService::AchievementView>& achievements) {
    // With an empty action the button only closes the screen.
    present(StringsManager::getInstance()->getString(LOCALITYC::ACHIEVEMENTS), achievementRows(achievements),
            "Close", {});
}

void GameServiceOverlay::showLeaderboards(
    const std::vector<LocalGameService::LeaderboardView>& leaderboards) {
    present(StringsManager::getInstance()->getString(LOCALITYC::LEADERBOARD), leaderboardRows(leaderboards),
            "Close", {});
}

void GameServiceOverlay::showSignInPrompt(std::function<void()> signIn) {
    // The screen closes itself before it runs signIn, so signIn may show another screen.
    present("Game services", {{"Sign in", "Keep achievements and leaderboards on this computer.", "", false}},
            "Sign in", std::move(signIn));
}
