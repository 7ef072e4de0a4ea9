// The save store's error reports reach the host's analytics through StatisticManager's hook, wired
// the way start-up wires them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/HostBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "persistence/SaveController.h"
#include "promo/StatisticManager.h"
#include "support/TempFolder.h"

namespace {

using Texts = std::vector<std::string>;

TEST(AnalyticsWiringTest, UnreadableSettingsFileIsReportedAsFileError) {
    engine::AutoreleasePool pool;
    test_support::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // The temporary stream closes at the end of this statement, so the text, cut off inside a tag,
    // is on disk before the store reads it.
    std::ofstream(folder.path() + SaveController::kSettingsFileName) << "<root><users><user name=\"default\"";

    std::vector<Texts> events;
    auto& bridge = host::HostBridge::getInstance();
    bridge.clear();
    // The handler refers to the local events vector while the bridge is a shared instance, so the
    // bridge is cleared after init and before the assertion that may leave the test early.
    bridge.registerMethod("googleAnalyticEvent", host::HostBridge::kThreeTexts,
                          [&](const Texts& texts) { events.push_back(texts); });

    SaveController store(folder.path());
    store.setReportHook(StatisticManager::getAnalyticsHook());
    store.setMessageHook([](const std::string&) {});
    store.init();
    bridge.clear();

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0][0], "ERROR");
    EXPECT_EQ(events[0][1], "FILE");
    // A match at position 0 means the text starts with this prefix; what follows it is left open,
    // apart from containing no space.
    EXPECT_EQ(events[0][2].rfind("MAIN_SETTINGS_", 0), 0u) << events[0][2];
    EXPECT_EQ(events[0][2].find(' '), std::string::npos) << events[0][2];
}

}  // namespace
