/*
 * Checks that calls made by the game arrive at the right host method with the right texts. The
 * fixture fills the shared host bridge with recording handlers, the tests call the game-level
 * helpers, and the recorded list is compared in order. The bridge and the configuration are
 * singletons that outlive a test, so teardown empties both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AdManager.h"
#include "core/Config.h"
#include "core/HostBridge.h"
#include "core/NativeHelper.h"
#include "core/PlatformManager.h"

namespace {

// Two calls are equal when both the method and the texts match; an empty list means the method was
// called without texts.
struct Call {
    std::string method;
    std::vector<std::string> texts;
    bool operator==(const Call&) const = default;
};

// Registers every host method under its own signature and records the calls that reach it.
class HostCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"showMessage", "showShareDisplay", "openUrl", "googleAnalyticScreen"})
            record(name, host::HostBridge::kOneText);
        // These take no text, and the bridge matches on signature as well as name, so each name
        // must be registered with the form its caller uses.
        for (const char* name : {"showMoPubIntersitional", "showMoPubBanner", "hideMoPubBanner",
                                 "createOrientationEventListener"})
            record(name, host::HostBridge::kNoTexts);
        record("googleAnalyticEvent", host::HostBridge::kThreeTexts);
    }
    void TearDown() override {
        // The handlers hold this fixture's pointer, so they must leave the bridge before the
        // fixture is destroyed.
        host::HostBridge::getInstance().clear();
        Config::getInstance().reset();
    }
    void record(const std::string& name, const char* signature) {
        // The name is captured by copy because the handler runs long after this function has
        // returned.
        host::HostBridge::getInstance().registerMethod(name, signature,
                                                       [this, name](const std::vector<std::string>& texts) {
                                                           calls.push_back({name, texts});
                                                       });
    }
    std::vector<Call> calls;
};

TEST_F(HostCallsTest, GameLevelCallsReachTheirHostMethods) {
    PlatformManager::showMessage("Game data was corrupted!");
    PlatformManager::share("I scored 2048");
    PlatformManager::openURL("https://example.org/page");
    AdManager::getInstance()->showAdIntersitinal();
    AdManager::getInstance()->showBanner();
    AdManager::getInstance()->hideBanner();
    // This one has no entry in the expected list: it must reach none of the registered methods.
    AdManager::getInstance()->createBanner();

    const std::vector<Call> expected{
        {"showMessage", {"Game data was corrupted!"}},
        {"showShareDisplay", {"I scored 2048"}},
        {"openUrl", {"https://example.org/page"}},
        {"showMoPubIntersitional", {}},
        {"showMoPubBanner", {}},
        {"hideMoPubBanner", {}},
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(HostCallsTest, RateAppOpensTheConfiguredStorePage) {
    PlatformManager::rateApp();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Call{"openUrl", {Config::getInstance().getStoreUrl()}}));
    // Without this, an empty address on both sides would satisfy the comparison above.
    EXPECT_FALSE(calls[0].texts[0].empty());

    // The address is read at each call, so a changed setting counts for the very next one.
    ASSERT_TRUE(Config::getInstance().set("STORE_URL", "https://store.example/quadrim"));
    PlatformManager::rateApp();
    EXPECT_EQ(calls.back(), (Call{"openUrl", {"https://store.example/quadrim"}}));
}

TEST_F(HostCallsTest, NativeHelperMatchesNameAndSignature) {
    // Of the seven calls here only the first and the last get through; the others must be dropped
    // without a crash and without reaching a method of another signature.
    NativeHelper::callFuncStr("googleAnalyticEvent", "A", "B", "C");
    NativeHelper::callFuncStr("googleAnalyticEvent", "A");  // wrong signature
    NativeHelper::callFunc("showMessage");                  // wrong signature
    NativeHelper::callFuncStr("showMessage", "a", "b");     // no two-text host method
    NativeHelper::callFuncStr("noSuchMethod", "x");         // unknown name
    NativeHelper::callFunc(nullptr);                        // no name at all
    NativeHelper::callFuncStr("showMessage", nullptr);      // a null text is an empty one
    EXPECT_EQ(calls, (std::vector<Call>{{"googleAnalyticEvent", {"A", "B", "C"}}, {"showMessage", {""}}}));
}

TEST_F(HostCallsTest, NothingHappensWithoutAHost) {
    // Undoes the registrations from SetUp, which leaves the game calls with no host to answer
    // them.
    host::HostBridge::getInstance().clear();
    PlatformManager::showMessage("x");
    AdManager::getInstance()->showBanner();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
