#include "host/ChildWatch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/ProcessSpawner.h"

namespace host {
namespace {

constexpr float kFrame = 1.f / 60.f;

// A watch that records what it reports.
struct Watched {
    ChildWatch watch;
    std::vector<std::pair<std::string, int>> failures;

    Watched() {
        watch.setFailureSink(
            [this](const std::string& subject, int status) { failures.emplace_back(subject, status); });
    }
    // Frames of the frame clock until every child is reaped; the children need real time to run,
    // so each frame also lets a little pass (bounded, so a stuck child fails the test instead of
    // hanging it).
    bool stepUntilReaped() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (watch.getWatchedCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
            watch.update(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return watch.getWatchedCount() == 0;
    }
};

// Gone for good: neither running nor a zombie waiting to be reaped.
bool isGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

TEST(ChildWatchTest, EarlyFailuresAreReportedAndEveryChildIsReaped) {
    const struct {
        const char* script;
        bool reported;
        int status;
    } cases[] = {
        {"exit 0", false, 0},
        {"exit 1", true, 1},
        {"exit 4", true, 4},
        {"kill -9 $$", true, -1},  // killed: no exit status, still a failure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Watched w;
        const pid_t pid = ProcessSpawner::spawn({"sh", "-c", c.script});
        ASSERT_GT(pid, 0);
        w.watch.watch(pid, "https://example.org/");
        ASSERT_TRUE(w.stepUntilReaped());
        EXPECT_TRUE(isGone(pid));
        if (c.reported)
            EXPECT_EQ(w.failures,
                      (std::vector<std::pair<std::string, int>>{{"https://example.org/", c.status}}));
        else
            EXPECT_TRUE(w.failures.empty());
    }
}

// An opener still running after the report time has opened its window: its later failure is
// reaped without a word.
TEST(ChildWatchTest, AChildStillRunningAfterTheReportTimeIsReapedSilently) {
    Watched w;
    const pid_t pid = ProcessSpawner::spawn({"sh", "-c", "sleep 1; exit 1"});
    ASSERT_GT(pid, 0);
    w.watch.watch(pid, "https://example.org/");
    // The frame clock runs past the report time while the child still sleeps.
    w.watch.update(ChildWatch::kReportSeconds + kFrame);
    EXPECT_EQ(w.watch.getWatchedCount(), 1u);
    ASSERT_TRUE(w.stepUntilReaped());
    EXPECT_TRUE(w.failures.empty());
    EXPECT_TRUE(isGone(pid));
}

TEST(ChildWatchTest, UpdatingNeverWaitsForARunningChild) {
    Watched w;
    const pid_t pid = ProcessSpawner::spawn({"sleep", "30"});
    ASSERT_GT(pid, 0);
    w.watch.watch(pid, "link");
    const auto before = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 10; ++frame)
        w.watch.update(kFrame);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    EXPECT_EQ(w.watch.getWatchedCount(), 1u);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(w.stepUntilReaped());
    EXPECT_TRUE(isGone(pid));
    // Killed within the report time: told as a failure.
    EXPECT_EQ(w.failures.size(), 1u);
    // Not a pid at all: nothing to watch.
    w.watch.watch(-1, "nothing");
    EXPECT_EQ(w.watch.getWatchedCount(), 0u);
}

}  // namespace
}  // namespace host
