/*
 * Runs the same GSManager scenarios against an in-memory service and the SQLite-backed
 * LocalGameService. GSManager is given a save store and a configuration but no client; it reaches
 * the service through the GPGSManager singleton, so the fixture starts that first. Tests act
 * through GSManager, then look at the store and, through a Backend, at the service itself. Sign-in
 * happens when a test asks for it, which separates what is kept locally from what has been sent. A
 * last test outside the fixture checks how leaderboards that share an id are kept apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ServicesTestSupport.h"
#include "services/GPGSManager.h"
#include "services/GSManager.h"
#include "services/LocalGameService.h"

using namespace services_testing;
using namespace GAME_SERVICES;

namespace {

// One game service as the tests see it: made for the manager, signed in on demand, and looked
// into directly (not through the manager's signed-in checks).
class Backend {
public:
    virtual ~Backend() = default;
    // Passes ownership of the client to the caller while the backend remembers a plain pointer. It
    // must run before signIn or client, and that pointer is good only until the manager shuts
    // down.
    virtual std::unique_ptr<gs::GameServicesClient> make(const std::string& folder) = 0;
    virtual void signIn() = 0;
    virtual gs::GameServicesClient& client() = 0;
    bool serviceUnlocked(const std::string& id) { return client().fetchAchievement(id).unlocked; }
    int serviceSteps(const std::string& id) { return client().fetchAchievement(id).currentSteps; }
    // An empty result means no score was ever recorded, which a plain 0 could not express.
    // Otherwise the first summary supplies the player's score.
    std::optional<int64_t> serviceBest(const std::string& id) {
        const auto summaries = client().fetchAllScoreSummaries(id);
        if (summaries.empty())
            return std::nullopt;
        return summaries.front().currentPlayerScore;
    }
    // Leaderboard submissions in order, where the service can tell.
    virtual std::optional<std::vector<std::string>> calls() const { return std::nullopt; }
    virtual void setReachable(bool) {}
};

class FakeBackend final : public Backend {
public:
    std::unique_ptr<gs::GameServicesClient> make(const std::string&) override {
        auto made = std::make_unique<FakeClient>(m_state);
        // Taken before the return, which moves the unique_ptr out and leaves the local one empty.
        m_client = made.get();
        return made;
    }
    void signIn() override { m_client->signIn(); }
    gs::GameServicesClient& client() override { return *m_client; }
    std::optional<std::vector<std::string>> calls() const override { return m_state->calls; }
    void setReachable(bool reachable) override { m_state->reachable = reachable; }

private:
    // Belongs to the backend as well as the client, so the recorded calls can be read without
    // going through the client.
    std::shared_ptr<FakeServiceState> m_state = std::make_shared<FakeServiceState>();
    FakeClient* m_client = nullptr;
};

class SqliteBackend final : public Backend {
public:
    std::unique_ptr<gs::GameServicesClient> make(const std::string& folder) override {
        GameServicesConfig config = GameServicesConfig::defaults();
        config.startSignedOut = true;  // the tests sign in when they choose
        // The callback gives the same number on each call, so nothing taken from it varies between
        // runs.
        auto made = std::make_unique<LocalGameService>(folder, config, [] { return int64_t{1700000000}; });
        m_client = made.get();
        return made;
    }
    // The sign-in is finished on a worker. Without the wait, the fixture's authorization check
    // could run too early.
    void signIn() override {
        m_client->signInNow();
        m_client->waitForAuth();
    }
    gs::GameServicesClient& client() override { return *m_client; }

private:
    LocalGameService* m_client = nullptr;
};

// One value of the test parameter. It holds a factory and not a finished backend, so each test
// gets a fresh one with no state from the test before.
struct BackendCase {
    // Becomes part of the test's name, where gtest accepts only letters, digits and underscores.
    const char* name;
    std::function<std::unique_ptr<Backend>()> make;
};

class GSManagerTest : public ::testing::TestWithParam<BackendCase> {
protected:
    // The order matters: the old services go first, the backend must exist before the factory uses
    // it, and the manager needs an open store. The services are left signed out.
    void SetUp() override {
        GPGSManager::getInstance().shutdown();
        m_backend = GetParam().make();
        GPGSManager::getInstance().InitServices(
            GPGSPlatformConfiguration{},
            [this](const GPGSPlatformConfiguration&) { return m_backend->make(m_folder.path()); });
        // The save store and the SQLite service work in the same folder, so their files must not
        // share a name.
        m_store = openSaveStore(m_folder.path());
        m_manager = std::make_unique<GSManager>(m_store.get(), m_config);
    }
    void TearDown() override { GPGSManager::getInstance().shutdown(); }

    // Does not call GSManager::onSignedIn, so a test that wants the push made at sign-in calls
    // that itself. A failed ASSERT leaves only this helper and not the test.
    void signIn() {
        m_backend->signIn();
        ASSERT_TRUE(GPGSManager::getInstance().isAuthorized());
    }
    // The enum value is the position in the configured list, so the two must stay in the same
    // order.
    std::string id(Achievements achievement) const { return m_config.achievements[achievement].id; }

    LogCapture m_log;
    test_support::TempFolder m_folder;
    // Separate from the configuration SqliteBackend builds for its service. The ids agree because
    // both start from the defaults.
    GameServicesConfig m_config = GameServicesConfig::defaults();
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<SaveController> m_store;
    // Holds a plain pointer to the store. Members are destroyed in reverse order of declaration,
    // so keeping this after m_store means the manager goes first.
    std::unique_ptr<GSManager> m_manager;
};

TEST_P(GSManagerTest, UnlockWhileSignedOutIsPostedByTheNextUnlockAfterSignIn) {
    m_manager->unlockAchievement(TILE_2048);
    EXPECT_TRUE(m_manager->isAchievementUnlock(TILE_2048));
    // The flag is written to the store at once, under "Achievement_" followed by the id, without
    // any service being signed in.
    EXPECT_TRUE(m_store->getBool("Achievement_" + id(TILE_2048)));

    signIn();
    EXPECT_FALSE(m_backend->serviceUnlocked(id(TILE_2048))) << "nothing goes out until the next post";
    // Posting one unlock also sends the earlier one that was made while signed out. SURVIVE_90
    // stays locked on the service, so only what is unlocked locally goes out.
    m_manager->unlockAchievement(SURVIVE_30);
    EXPECT_TRUE(m_backend->serviceUnlocked(id(TILE_2048)));
    EXPECT_TRUE(m_backend->serviceUnlocked(id(SURVIVE_30)));
    EXPECT_FALSE(m_backend->serviceUnlocked(id(SURVIVE_90)));
}

TEST_P(GSManagerTest, SignInSendsEveryLocalUnlockTheServiceLacks) {
    m_manager->unlockAchievement(TILE_2048);
    m_manager->increaseAchievement(ONLINE_MATCHES);
    signIn();
    // Sends both unlock flags and step counts, with no further unlock or increment needed to set
    // it off.
    m_manager->onSignedIn();
    EXPECT_TRUE(m_backend->serviceUnlocked(id(TILE_2048)));
    EXPECT_EQ(m_backend->serviceSteps(id(ONLINE_MATCHES)), 1);
    EXPECT_FALSE(m_backend->serviceUnlocked(id(SURVIVE_30)));
}

TEST_P(GSManagerTest, UnlockWhileSignedOutIsPostedByTheNextIncrementAfterSignIn) {
    m_manager->unlockAchievement(ALL_STARS);
    signIn();
    // An increment carries waiting unlocks along just as an unlock does, so either call is enough
    // to catch up.
    m_manager->increaseAchievement(ONLINE_MATCHES);
    EXPECT_TRUE(m_backend->serviceUnlocked(id(ALL_STARS)));
    EXPECT_EQ(m_backend->serviceSteps(id(ONLINE_MATCHES)), 1);
}

TEST_P(GSManagerTest, HigherServiceStepsRaiseTheLocalCountOnLoad) {
    for (int i = 0; i < 2; ++i)
        m_manager->increaseAchievement(ONLINE_MATCHES);
    signIn();
    // Goes straight to the client, past the manager. The two local steps were made while signed
    // out and never sent, so the service goes from 0 to 7.
    m_backend->client().incrementAchievement(id(ONLINE_MATCHES), 7);  // another device

    EXPECT_FALSE(m_manager->isAchievementUnlock(ONLINE_MATCHES));  // the first check fetches
    // The higher count wins and the two are not added: 2 local and 7 on the service give 7, not 9.
    // The result is also written to the store, and 7 of 10 steps is no unlock.
    EXPECT_EQ(m_manager->getCurrentSteps(ONLINE_MATCHES), 7);
    EXPECT_EQ(m_store->getInt("Achievement_Collected_" + id(ONLINE_MATCHES)), 7);

    // A lower service count never lowers the local one, and the next step goes out as 8.
    m_manager->increaseAchievement(ONLINE_MATCHES);
    EXPECT_EQ(m_manager->getCurrentSteps(ONLINE_MATCHES), 8);
    // The service ends at 8 and not at 7 + 8 = 15, so the local count is sent as a target to
    // reach.
    EXPECT_EQ(m_backend->serviceSteps(id(ONLINE_MATCHES)), 8);
}

TEST_P(GSManagerTest, ServiceUnlocksBecomeLocalOnTheFirstCheck) {
    signIn();
    m_backend->client().unlockAchievement(id(LINE_OF_TWOS));
    // The unlock was made on the client directly, so the manager learns of it through this check
    // and then saves it under its own key.
    EXPECT_TRUE(m_manager->isAchievementUnlock(LINE_OF_TWOS));
    EXPECT_TRUE(m_store->getBool("Achievement_" + id(LINE_OF_TWOS)));
    EXPECT_FALSE(m_manager->isAchievementUnlock(LINE_OF_FOURS));
}

TEST_P(GSManagerTest, TenthOnlineMatchUnlocksLocallyWhileSignedOut) {
    // Checking before each match fixes the moment of the unlock: still locked after nine
    // increments, unlocked after the tenth.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FALSE(m_manager->isAchievementUnlock(ONLINE_MATCHES)) << "before match " << i;
        m_manager->increaseAchievement(ONLINE_MATCHES);
    }
    EXPECT_TRUE(m_manager->isAchievementUnlock(ONLINE_MATCHES));
    EXPECT_EQ(m_manager->getCurrentSteps(ONLINE_MATCHES), 10);
    m_manager->increaseAchievement(ONLINE_MATCHES);
    EXPECT_EQ(m_manager->getCurrentSteps(ONLINE_MATCHES), 10) << "steps stop at the total";

    // A fresh registry over the same store (the next start) keeps both.
    GSManager again(m_store.get(), m_config);
    EXPECT_TRUE(again.isAchievementUnlock(ONLINE_MATCHES));
    EXPECT_EQ(again.getCurrentSteps(ONLINE_MATCHES), 10);
}

TEST_P(GSManagerTest, TenthOnlineMatchWhileSignedInUnlocksOnTheService) {
    signIn();
    for (int i = 0; i < 10; ++i)
        m_manager->increaseAchievement(ONLINE_MATCHES);
    // Reaching the total through increments is enough; no explicit unlock call is made on either
    // side.
    EXPECT_TRUE(m_manager->isAchievementUnlock(ONLINE_MATCHES));
    EXPECT_TRUE(m_backend->serviceUnlocked(id(ONLINE_MATCHES)));
    EXPECT_EQ(m_backend->serviceSteps(id(ONLINE_MATCHES)), 10);
}

TEST_P(GSManagerTest, NonIncrementalAchievementIgnoresIncrease) {
    // This entry is not counted in steps, so the call must neither add a step nor unlock it.
    m_manager->increaseAchievement(TILE_4096);
    EXPECT_FALSE(m_manager->isAchievementUnlock(TILE_4096));
    EXPECT_EQ(m_manager->getCurrentSteps(TILE_4096), 0);
}

TEST_P(GSManagerTest, NoAchievementAnswersUnlockedAndIsNeverPosted) {
    // The placeholder value counts as already unlocked, so code that asks first finds nothing left
    // to do.
    EXPECT_TRUE(m_manager->isAchievementUnlock(NO_ACHIEVEMENT));
    signIn();
    m_manager->unlockAchievement(NO_ACHIEVEMENT);
    m_manager->postAchievement(NO_ACHIEVEMENT);
    EXPECT_TRUE(m_manager->isAchievementUnlock(NO_ACHIEVEMENT));
    // Neither the service nor the save store may gain an entry under "ERROR", even though the
    // placeholder was unlocked and posted while signed in.
    EXPECT_FALSE(m_backend->serviceUnlocked("ERROR"));
    EXPECT_FALSE(m_store->isBoolAtKey("Achievement_ERROR"));
}

TEST_P(GSManagerTest, LeaderboardPostsOnlyWhileSignedInInOrder) {
    // Scores posted while signed out are dropped, unlike achievements, which are sent later.
    for (int board = 0; board < kLeaderboardCount; ++board)
        m_manager->postLeaderboard(static_cast<Leaderboards>(board), 100 + board);
    EXPECT_FALSE(m_backend->serviceBest(m_config.leaderboards[0].id).has_value()) << "signed out: skipped";

    signIn();
    // Adding the board number gives each board its own score, such as 108 for board 8 and 109 for
    // board 9, so a score under the wrong key is noticed.
    for (int board = 0; board < kLeaderboardCount; ++board)
        m_manager->postLeaderboard(static_cast<Leaderboards>(board), 100 + board);
    m_manager->postLeaderboard(NO_LEADERBOARD, 5);

    for (int board = 0; board < kLeaderboardCount; ++board)
        EXPECT_EQ(m_backend->serviceBest(m_config.leaderboardKey(board)), 100 + board) << board;
    // The two time boards share the placeholder id "ERROR", yet each keeps its own best: the
    // 4x4 board under the plain id (where earlier bests are stored), the 5x5 one apart.
    EXPECT_EQ(m_backend->serviceBest("ERROR"), 108);
    EXPECT_EQ(m_backend->serviceBest("ERROR#9"), 109);
    // The SQLite backend records no calls and skips this part. For the fake, the exact list also
    // proves that the signed-out scores and the NO_LEADERBOARD post never reached the service.
    if (const auto calls = m_backend->calls()) {
        std::vector<std::string> expected;
        for (int board = 0; board < kLeaderboardCount; ++board)
            expected.push_back("score " + m_config.leaderboardKey(board) + " " + std::to_string(100 + board));
        EXPECT_EQ(*calls, expected);
    }
}

TEST_P(GSManagerTest, ShowingAchievementsPostsUnlocksMadeWhileSignedOut) {
    m_manager->unlockAchievement(SURVIVE_600);
    m_manager->increaseAchievement(ONLINE_MATCHES);
    // Built over the same store before signing in, so what it sends can only have been read from
    // the store and not from m_manager's memory.
    GSManager nextStart(m_store.get(), m_config);
    signIn();
    nextStart.showAchievements();
    EXPECT_TRUE(m_backend->serviceUnlocked(id(SURVIVE_600)));
    EXPECT_EQ(m_backend->serviceSteps(id(ONLINE_MATCHES)), 1);
}

TEST_P(GSManagerTest, ShowingWhileSignedOutAsksForSignIn) {
    m_manager->showAchievements();
    m_manager->showLeaderboards();
    EXPECT_TRUE(m_log.contains("I/main: Not Autorizet"));
    // Must be checked before signing in, since the log keeps growing and the same text is expected
    // further down.
    EXPECT_FALSE(m_log.contains("GPGS: Show achievement"));
    signIn();
    m_manager->showAchievements();
    EXPECT_TRUE(m_log.contains("I/main: GPGS: Show achievement"));
}

// Each test runs once per backend, under names such as
// Backends/GSManagerTest.NonIncrementalAchievementIgnoresIncrease/InMemory. The unique_ptr each
// lambda returns converts to the unique_ptr<Backend> that BackendCase::make promises.
INSTANTIATE_TEST_SUITE_P(
    Backends, GSManagerTest,
    ::testing::Values(BackendCase{"InMemory", [] { return std::make_unique<FakeBackend>(); }},
                      BackendCase{"Sqlite", [] { return std::make_unique<SqliteBackend>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every leaderboard keeps its own best on the desktop service, also when several share a
// configured id, and the screen shows each board's own.
TEST(LeaderboardIdsTest, EveryBoardKeepsItsOwnBestWhateverItsId) {
    // The third case gives board 1 the id "ERROR#9", which is the key board 9 gets under the
    // defaults. Adding the board number is therefore not enough by itself; the result must also
    // avoid ids that are already configured.
    const struct {
        const char* name;
        std::vector<std::pair<int, std::string>> ids;  // overrides of the defaults
    } cases[] = {
        {"defaults", {}},
        {"all the same",
         {{0, "X"},
          {1, "X"},
          {2, "X"},
          {3, "X"},
          {4, "X"},
          {5, "X"},
          {6, "X"},
          {7, "X"},
          {8, "X"},
          {9, "X"}}},
        {"a suffix-like id", {{1, "ERROR#9"}}},
        {"unique", {{8, "time4"}, {9, "time5"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameServicesConfig config = GameServicesConfig::defaults();
        for (const auto& [board, id] : c.ids)
            config.leaderboards[static_cast<size_t>(board)].id = id;
        config.startSignedOut = true;
        test_support::TempFolder folder;
        LocalGameService* service = nullptr;
        // There is no fixture here, and a start over running services would skip the factory and
        // leave the service pointer null.
        GPGSManager::getInstance().shutdown();
        GPGSManager::getInstance().InitServices(
            GPGSPlatformConfiguration{}, [&](const GPGSPlatformConfiguration&) {
                auto made =
                    std::make_unique<LocalGameService>(folder.path(), config, [] { return int64_t{1}; });
                service = made.get();
                return made;
            });
        ASSERT_NE(service, nullptr);
        service->signInNow();
        service->waitForAuth();
        auto store = openSaveStore(folder.path());
        GSManager manager(store.get(), config);
        // Distinct scores from 1000 to 1009 expose a shared key, because two boards using one key
        // could not both show their own score.
        for (int board = 0; board < kLeaderboardCount; ++board)
            manager.postLeaderboard(static_cast<Leaderboards>(board), 1000 + board);
        const auto views = service->leaderboardsView();
        ASSERT_EQ(views.size(), static_cast<size_t>(kLeaderboardCount));
        for (int board = 0; board < kLeaderboardCount; ++board) {
            EXPECT_EQ(views[static_cast<size_t>(board)].best, std::optional<int64_t>(1000 + board)) << board;
            // Comparing each board with the ones before it covers each pair once: 45 comparisons
            // for ten boards.
            for (int other = 0; other < board; ++other)
                EXPECT_NE(config.leaderboardKey(board), config.leaderboardKey(other))
                    << board << " " << other;
        }
        // A board that is first with its id keeps the plain id, where earlier bests are stored.
        EXPECT_EQ(config.leaderboardKey(0), config.leaderboards[0].id);
        // One past the last board gives an empty key instead of failing.
        EXPECT_EQ(config.leaderboardKey(kLeaderboardCount), "");
        // The service must end before this round's folder and configuration go out of scope.
        GPGSManager::getInstance().shutdown();
    }
}

}  // namespace
