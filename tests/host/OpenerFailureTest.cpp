// The desktop host with a real opener program of its own (a small script standing in for
// xdg-open): an opener that starts and then fails tells the player the link like one that could
// not start; one that succeeds, or is still running after a few seconds, says nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/DesktopHost.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace host {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr const char* kLink = "https://example.org/quadrim/rate";

class OpenerFailureTest : public ::testing::Test {
protected:
    // A host whose opener is the shell script `body`.
    DesktopHost& hostWithOpener(const std::string& body) {
        const std::string script = folder.file("opener");
        {
            std::ofstream out(script);
            out << "#!/bin/sh\n" << body << "\n";
        }
        ::chmod(script.c_str(), 0755);
        host = std::make_unique<DesktopHost>(folder.path(), DesktopUrlOpener::Spawner{}, script);
        host->setToastPresenter([this](const std::string& text) { toasts.push_back(text); });
        host->setClipboardSetter([this](const std::string& text) { clipboard.push_back(text); });
        return *host;
    }
    // Frames until the opener is reaped (real time bounded: the script needs some to run).
    bool stepUntilReaped() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (host->getOpenerWatch().getWatchedCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
            host->update(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return host->getOpenerWatch().getWatchedCount() == 0;
    }

    test_support::TempFolder folder;
    test_support::LogCapture logged;
    std::unique_ptr<DesktopHost> host;
    std::vector<std::string> toasts;
    std::vector<std::string> clipboard;
};

TEST_F(OpenerFailureTest, AnOpenerThatFailsSoonAfterItsStartIsToldLikeOneThatCannotStart) {
    const struct {
        const char* script;
        bool toasted;
    } cases[] = {
        {"exit 1", true},
        {"echo 'no browser' >&2; exit 3", true},
        {"exit 0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        toasts.clear();
        clipboard.clear();
        DesktopHost& h = hostWithOpener(c.script);
        h.openUrl(kLink);
        // Nothing is known at once: the opener started.
        EXPECT_TRUE(toasts.empty());
        EXPECT_EQ(h.getOpenerWatch().getWatchedCount(), 1u);
        ASSERT_TRUE(stepUntilReaped());
        if (c.toasted) {
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0], std::string(DesktopHost::kLinkNotOpenedToast) + "\n" + kLink + "\n" +
                                     DesktopHost::kLinkCopiedNote);
            EXPECT_EQ(clipboard, std::vector<std::string>{kLink});
        } else {
            EXPECT_TRUE(toasts.empty());
            EXPECT_TRUE(clipboard.empty());
        }
    }
}

// The frame loop steps the host only while an opener is watched: an update every frame would keep
// an idle window awake.
TEST_F(OpenerFailureTest, TheWatchListenerHearsTheFirstOpenerAndTheLastReaped) {
    DesktopHost& h = hostWithOpener("exit 0");
    std::vector<bool> heard;
    h.setOpenerWatchListener([&heard](bool watching) { heard.push_back(watching); });
    h.update(kFrame);
    EXPECT_TRUE(heard.empty()) << "nothing watched, nothing to say";
    h.openUrl(kLink);
    h.openUrl(kLink);
    EXPECT_EQ(heard, std::vector<bool>{true});
    ASSERT_TRUE(stepUntilReaped());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    h.openUrl(kLink);
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(stepUntilReaped());
}

TEST_F(OpenerFailureTest, AnOpenerStillRunningAfterAFewSecondsSaysNothing) {
    DesktopHost& h = hostWithOpener("sleep 1; exit 1");
    h.openUrl(kLink);
    h.update(ChildWatch::kReportSeconds + kFrame);
    ASSERT_EQ(h.getOpenerWatch().getWatchedCount(), 1u);
    ASSERT_TRUE(stepUntilReaped());
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(clipboard.empty());
}

TEST_F(OpenerFailureTest, AMissingOpenerIsToldAtOnceAndLeavesNothingToReap) {
    host = std::make_unique<DesktopHost>(folder.path(), DesktopUrlOpener::Spawner{},
                                         folder.file("no-such-opener"));
    host->setToastPresenter([this](const std::string& text) { toasts.push_back(text); });
    host->openUrl(kLink);
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_EQ(host->getOpenerWatch().getWatchedCount(), 0u);
}

}  // namespace
}  // namespace host
