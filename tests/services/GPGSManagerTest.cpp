/*
 * Drives the process-wide GPGSManager against two kinds of client: a scripted FakeClient, and the
 * LocalGameService that stores its data in a folder. A test passes InitServices a factory, the
 * manager takes the client it returns, and the test keeps a plain pointer or reference that is
 * good until shutdown. Results are read from the manager's answers, from state shared with the
 * fake, and from captured log lines. Since the manager is one shared object, a start must follow a
 * shutdown, and the fixture shuts it down on both sides of each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "services/GPGSManager.h"
#include "services/GPGSNativeMethods.h"
#include "services/GSManager.h"
#include "services/LocalGameService.h"

using namespace services_testing;

namespace {

class GPGSManagerTest : public ::testing::Test {
protected:
    // A start over running services does nothing, so leftovers from an earlier test have to go
    // first. The log is cleared last, which keeps lines written by that shutdown out of the
    // comparisons.
    void SetUp() override {
        GPGSManager::getInstance().shutdown();
        m_log.clear();
    }
    // Runs while the fixture's members still exist, because gtest destroys the fixture only after
    // TearDown.
    void TearDown() override { GPGSManager::getInstance().shutdown(); }

    // Relies on InitServices running the factory before it returns, since m_fake is read straight
    // afterwards. Call it only with no services running: otherwise the factory is not run and
    // m_fake stays null or keeps an older client.
    FakeClient& startFake() {
        GPGSManager::getInstance().InitServices(GPGSPlatformConfiguration{}, [this](const auto&) {
            auto client = std::make_unique<FakeClient>(m_state);
            m_fake = client.get();
            return client;
        });
        return *m_fake;
    }
    // Keeps the lines that begin with "I/main: " and cuts off those 8 characters, so "I/main:
    // Created" becomes "Created". Searching backwards from position 0 can match only at the start
    // of a line, so the same text further in does not count.
    std::vector<std::string> mainLines() const {
        std::vector<std::string> lines;
        for (const auto& line : m_log.lines())
            if (line.rfind("I/main: ", 0) == 0)
                lines.push_back(line.substr(8));
        return lines;
    }

    LogCapture m_log;
    // Held by both the fixture and the client, so a test can read the service's steps or make it
    // unreachable while the manager owns the client.
    std::shared_ptr<FakeServiceState> m_state = std::make_shared<FakeServiceState>();
    FakeClient* m_fake = nullptr;
};

// Compares the whole list, so an extra, missing or reordered line fails. That also covers the
// second InitServices, which would add lines if it did any work.
TEST_F(GPGSManagerTest, StartAndSignInLogTheirSteps) {
    FakeClient& fake = startFake();
    GPGSManager::getInstance().InitServices(GPGSPlatformConfiguration{});  // a second start does nothing
    EXPECT_EQ(GPGSManager::getInstance().getClient(), &fake);
    fake.signIn();
    GPGSManager::getInstance().SignOut();
    // Signing in and signing out pass through the same started and finished callbacks. The lists
    // differ in the result, 1 after signIn and -3 after SignOut, and in the closing line.
    const std::vector<std::string> expected = {"Initializing Services",
                                               "Created",
                                               "OnAuthActionStarted",
                                               "Signing In...",
                                               "Sign in finished with a result of 1",
                                               "OnAuthActionFinished",
                                               "Signing In.",
                                               "SignOut",
                                               "OnAuthActionStarted",
                                               "Signing Out...",
                                               "Sign in finished with a result of -3",
                                               "OnAuthActionFinished",
                                               "Signing Out."};
    EXPECT_EQ(mainLines(), expected);
    EXPECT_FALSE(GPGSManager::getInstance().isAuthorized());
}

TEST_F(GPGSManagerTest, TheSignedInHookRunsAfterEachSuccessfulSignInOnly) {
    int calls = 0;
    // The hook is set before the services start and still fires, so it does not depend on a client
    // being there.
    GPGSManager::getInstance().setSignedInHook([&calls] { ++calls; });
    FakeClient& fake = startFake();
    fake.signIn();
    EXPECT_EQ(calls, 1);
    GPGSManager::getInstance().SignOut();
    EXPECT_EQ(calls, 1);
    fake.signIn();
    EXPECT_EQ(calls, 2);
    // The hook holds a reference to the local counter, and the manager outlives this test. It is
    // emptied before the counter goes out of scope.
    GPGSManager::getInstance().setSignedInHook({});
}

TEST_F(GPGSManagerTest, CallsLogAndAnswerAsTheServiceSays) {
    FakeClient& fake = startFake();
    GPGSManager& manager = GPGSManager::getInstance();
    // While signed out, a query answers with false or 0 and also asks for authorization. These two
    // calls make two requests, and the explicit sign-in below makes the third.
    EXPECT_FALSE(manager.isAchievementUnlocked("x"));
    EXPECT_EQ(manager.getAchievementSteps("x"), 0);
    EXPECT_EQ(fake.authorizationRequests, 2);
    manager.BeginUserInitiatedSignIn();
    EXPECT_EQ(fake.authorizationRequests, 3);
    fake.signIn();
    m_log.clear();

    manager.unlockAchievement("x");
    manager.unlockAchievement("x");
    EXPECT_TRUE(manager.isAchievementUnlocked("x"));
    // The second argument is a target and not an amount to add. From 0 steps a target of 3 sends 3
    // - 0 = 3; the following target of 2 is below 3, so it is refused and the service keeps 3.
    manager.increaseAchievementTo("m", 3);
    manager.increaseAchievementTo("m", 2);
    manager.submitHighScore("b", 77);
    EXPECT_EQ(manager.getHighScore("b"), 77);
    // A board without a score reads as 0, so a caller cannot tell it from a real best of 0.
    EXPECT_EQ(manager.getHighScore("none"), 0);
    // The two getHighScore calls leave no line here, whereas isAchievementUnlocked logs its
    // answer.
    const std::vector<std::string> expected = {"Try unlock achievement",
                                               "Unlock Achievements with Name: x",
                                               "Try unlock achievement",
                                               "Achievements with Name: x, already unlocked",
                                               "Achievement x = true",
                                               "Achievement Increase",
                                               "Achievements: 3 - 0 = 3",
                                               "Achievement Increase",
                                               "Achievements: Cannot increase steps for achivemnt:: m",
                                               "High score submitted"};
    EXPECT_EQ(mainLines(), expected);
    EXPECT_EQ(m_state->steps["m"], 3);

    // With no answer from the service, the 3 stored steps read as 0 and a target of 9 is refused
    // although it is higher. The refusal is logged with one colon before the name, while a target
    // that is too low is logged with two.
    m_state->reachable = false;
    m_log.clear();
    EXPECT_EQ(manager.getAchievementSteps("m"), 0);
    manager.increaseAchievementTo("m", 9);
    EXPECT_EQ(mainLines(), (std::vector<std::string>{
                               "Achievements: Cannot lget steps for achivemnt: m", "Achievement Increase",
                               "Achievements: Cannot increase steps for achivemnt: m"}));
}

// The player unlocks with the desktop service, quits, and finds the unlock in the achievements
// screen of the next run, whatever the game's own save store did.
TEST_F(GPGSManagerTest, UnlockIsShownAfterRestart) {
    test_support::TempFolder folder;
    GameServicesConfig config = GameServicesConfig::defaults();
    std::vector<LocalGameService::AchievementView> shown;
    // One call stands for one run of the game: start, sign in, play, shut down. The service folder
    // is shared between runs, so it is the only storage that carries an unlock over.
    auto run = [&](const std::function<void(GSManager&)>& play) {
        GPGSManager::getInstance().InitServices(GPGSPlatformConfiguration{}, [&](const auto&) {
            auto service = std::make_unique<LocalGameService>(folder.path(), config);
            service->setScreens({[&](const auto& views) { shown = views; }, {}, {}});
            return service;
        });
        // The cast holds because the factory above builds exactly this type.
        auto* service = static_cast<LocalGameService*>(GPGSManager::getInstance().getClient());
        service->waitForAuth();  // the start signs in on the worker
        // A failed ASSERT leaves only this lambda, which is why it returns nothing; the test body
        // carries on after it.
        ASSERT_TRUE(GPGSManager::getInstance().isAuthorized());
        test_support::TempFolder saves;  // a fresh save store each run
        auto store = openSaveStore(saves.path());
        GSManager manager(store.get(), config);
        play(manager);
        // Without this the next run's InitServices would do nothing and the first service would
        // simply carry on.
        GPGSManager::getInstance().shutdown();
    };
    run([](GSManager& manager) {
        manager.unlockAchievement(GAME_SERVICES::SURVIVE_90);
        for (int i = 0; i < 3; ++i)
            manager.increaseAchievement(GAME_SERVICES::ONLINE_MATCHES);
    });
    // The save store is empty in this run, so a true answer must have come from the service's
    // folder.
    run([](GSManager& manager) {
        EXPECT_TRUE(manager.isAchievementUnlock(GAME_SERVICES::SURVIVE_90));
        manager.showAchievements();
    });
    // Stops the test before the indexing below, which uses the achievement enum as a position in
    // the list.
    ASSERT_EQ(shown.size(), 18u);
    EXPECT_TRUE(shown[GAME_SERVICES::SURVIVE_90].unlocked);
    EXPECT_EQ(shown[GAME_SERVICES::SURVIVE_90].entry.title,
              config.achievements[GAME_SERVICES::SURVIVE_90].title);
    EXPECT_FALSE(shown[GAME_SERVICES::SURVIVE_30].unlocked);
    EXPECT_EQ(shown[GAME_SERVICES::ONLINE_MATCHES].steps, 3);
    EXPECT_EQ(shown[GAME_SERVICES::ONLINE_MATCHES].entry.totalSteps, 10);
}

// A damaged service file loses the service's copy; the save store's flags post again.
TEST_F(GPGSManagerTest, DamagedServiceFileIsRefilledFromTheSaveStore) {
    test_support::TempFolder folder;
    GameServicesConfig config = GameServicesConfig::defaults();
    // The store shares the folder with the service but stays open across the restart, so it still
    // has the flag when the service has lost its copy.
    auto store = openSaveStore(folder.path());
    auto start = [&] {
        GPGSManager::getInstance().InitServices(GPGSPlatformConfiguration{}, [&](const auto&) {
            return std::make_unique<LocalGameService>(folder.path(), config);
        });
        auto* service = static_cast<LocalGameService*>(GPGSManager::getInstance().getClient());
        service->waitForAuth();
        return service;
    };
    LocalGameService* service = start();
    {
        GSManager manager(store.get(), config);
        manager.unlockAchievement(GAME_SERVICES::TILE_2048);
    }
    // Copied out because the service pointer must not be used after the shutdown on the next line.
    const std::string database = service->getDatabasePath();
    GPGSManager::getInstance().shutdown();
    {
        // Truncation replaces the old content with 2048 '#' bytes. The inner scope closes the
        // stream, so the bytes are written out before the service opens the file again.
        std::ofstream out(database, std::ios::binary | std::ios::trunc);
        out << std::string(2048, '#');
    }
    service = start();
    EXPECT_TRUE(m_log.contains("Game service data was damaged"));
    EXPECT_FALSE(service->fetchAchievement(config.achievements[GAME_SERVICES::TILE_2048].id).unlocked);

    GSManager manager(store.get(), config);
    // The service has just answered false for this achievement, so the true comes from the flag in
    // the save store.
    EXPECT_TRUE(manager.isAchievementUnlock(GAME_SERVICES::TILE_2048));
    manager.unlockAchievement(GAME_SERVICES::PRACTICE_512);  // the next post carries both
    EXPECT_TRUE(service->fetchAchievement(config.achievements[GAME_SERVICES::TILE_2048].id).unlocked);
    EXPECT_TRUE(service->fetchAchievement(config.achievements[GAME_SERVICES::PRACTICE_512].id).unlocked);
}

TEST_F(GPGSManagerTest, SignedOutStartWaitsForThePrompt) {
    test_support::TempFolder folder;
    GameServicesConfig config = GameServicesConfig::defaults();
    config.startSignedOut = true;
    // Receives the function that the prompt screen would run when its button is pressed.
    std::function<void()> promptButton;
    GPGSManager::getInstance().InitServices(GPGSPlatformConfiguration{}, [&](const auto&) {
        auto service = std::make_unique<LocalGameService>(folder.path(), config);
        service->setScreens(
            {{}, {}, [&](std::function<void()> signIn) { promptButton = std::move(signIn); }});
        return service;
    });
    auto* service = static_cast<LocalGameService*>(GPGSManager::getInstance().getClient());
    // The wait also returns when the start made no sign-in.
    service->waitForAuth();
    EXPECT_FALSE(GPGSManager::getInstance().isAuthorized());
    GPGSManager::getInstance().showAchievements();
    // Calling an empty std::function would throw, so the test stops here if no prompt was shown.
    ASSERT_TRUE(promptButton);
    EXPECT_FALSE(GPGSManager::getInstance().isAuthorized());
    promptButton();
    // The sign-in is finished on the worker, so the state is read only after waiting for it.
    service->waitForAuth();
    EXPECT_TRUE(GPGSManager::getInstance().isAuthorized());
}

TEST_F(GPGSManagerTest, NativeMethodsForwardToTheService) {
    test_support::TempFolder folder;
    ::setenv("QUADRIM_GS_START_SIGNED_OUT", "1", 1);
    // This entry point takes no configuration, so the signed-out start comes from the environment
    // variable. It is set for this call alone, because other tests in the process would inherit
    // it.
    nativeInitGPGS(nullptr, folder.path());
    ::unsetenv("QUADRIM_GS_START_SIGNED_OUT");
    ASSERT_TRUE(GPGSManager::getInstance().hasServices());
    EXPECT_TRUE(m_log.contains("I/main: Initializing Services"));
    // The null arguments must be tolerated by each call. The check at the end shows that none of
    // them, the activity result included, signs the player in.
    nativeOnActivityCreated(nullptr, nullptr);
    nativeOnActivityStarted(nullptr);
    nativeOnActivityResumed(nullptr);
    nativeOnActivityResult(nullptr, 1, -1, nullptr);
    nativeOnActivityPaused(nullptr);
    nativeOnActivitySaveInstanceState(nullptr, nullptr);
    nativeOnActivityStopped(nullptr);
    nativeOnActivityDestroyed(nullptr);
    EXPECT_FALSE(GPGSManager::getInstance().isAuthorized());
}

}  // namespace
