// The gamepad watch on folders of a temporary folder standing in for /dev and /dev/input, and on a
// named pipe standing in for a controller's device node: what should wake the window wakes it once
// until acknowledged, what should not never does, and a node that goes away wakes once and is
// dropped rather than spinning.
#include "engine/sdl/GamepadWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class GamepadWatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_folder.path().empty()); }

    std::unique_ptr<GamepadWatch> start() {
        std::string error;
        auto watch = GamepadWatch::start(
            {{m_folder.file("input"), {"event", "js"}}, {m_folder.path(), {"hidraw", "input"}}},
            [this] {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_wakes;
                m_woken.notify_all();
            },
            error);
        EXPECT_NE(watch, nullptr) << error;
        return watch;
    }
    // Waits until `count` wakes in all came (true), or a while passed (false).
    bool wokenTimes(int count, std::chrono::milliseconds patience = 5000ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_woken.wait_for(lock, patience, [&] { return m_wakes >= count; });
    }
    int wakes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_wakes;
    }
    // What should not wake has had time to.
    bool staysAsleepAt(int count) { return !wokenTimes(count + 1, 200ms); }

    test_support::TempFolder m_folder;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    int m_wakes = 0;
};

TEST_F(GamepadWatchTest, DeviceNodesComingGoingOrChangingWakeAndOtherEntriesDoNot) {
    fs::create_directory(m_folder.file("input"));
    auto watch = start();
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(staysAsleepAt(0));
    const std::string event = m_folder.file("input/event3");
    const struct {
        const char* name;
        std::function<void()> act;
        bool wakes;
    } cases[] = {
        {"an evdev node appears", [&] { std::ofstream(event).put('x'); }, true},
        {"its permissions change (udev lets us read it)",
         [&] { fs::permissions(event, fs::perms::owner_read, fs::perm_options::replace); }, true},
        {"a joystick node appears", [&] { std::ofstream(m_folder.file("input/js0")).put('x'); }, true},
        {"a hidraw node appears", [&] { std::ofstream(m_folder.file("hidraw2")).put('x'); }, true},
        {"a mouse node appears", [&] { std::ofstream(m_folder.file("input/mouse1")).put('x'); }, false},
        {"another /dev entry appears", [&] { std::ofstream(m_folder.file("tty7")).put('x'); }, false},
        {"the evdev node is renamed", [&] { fs::rename(event, m_folder.file("input/event4")); }, true},
        {"it is removed", [&] { fs::remove(m_folder.file("input/event4")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = wakes();
        watch->acknowledge();
        c.act();
        if (c.wakes) {
            EXPECT_TRUE(wokenTimes(before + 1));
            EXPECT_TRUE(staysAsleepAt(before + 1));  // once until acknowledged
        } else {
            EXPECT_TRUE(staysAsleepAt(before));
        }
    }
    EXPECT_EQ(static_cast<int>(watch->wakeCount()), wakes());
}

TEST_F(GamepadWatchTest, AnInputFolderThatAppearsLaterIsWatchedFromThen) {
    auto watch = start();
    ASSERT_NE(watch, nullptr);
    fs::create_directory(m_folder.file("input"));
    EXPECT_TRUE(wokenTimes(1));
    watch->acknowledge();
    std::ofstream(m_folder.file("input/event0")).put('x');
    EXPECT_TRUE(wokenTimes(2));
    // Removed with its nodes and made again, it is still watched.
    watch->acknowledge();
    fs::remove_all(m_folder.file("input"));
    EXPECT_TRUE(wokenTimes(3));
    watch->acknowledge();
    fs::create_directory(m_folder.file("input"));
    EXPECT_TRUE(wokenTimes(4));
    watch->acknowledge();
    std::ofstream(m_folder.file("input/event1")).put('x');
    EXPECT_TRUE(wokenTimes(5));
}

TEST_F(GamepadWatchTest, AnOpenControllerWakesForInputOnceUntilAcknowledgedAndOnceWhenUnplugged) {
    auto watch = start();
    ASSERT_NE(watch, nullptr);
    const std::string node = m_folder.file("pad");
    ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
    // Read-write keeps the pipe open without a reader of our own; closing it is the unplugging.
    const int device = ::open(node.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(device, 0);
    watch->watchDevices({node, m_folder.file("no-such-node")});
    auto press = [device] { ASSERT_EQ(::write(device, "button", 6), 6); };

    press();
    EXPECT_TRUE(wokenTimes(1));
    // Presses before the wake is taken are one wake; what was read is gone, so no more come.
    press();
    press();
    EXPECT_TRUE(staysAsleepAt(1));
    watch->acknowledge();
    EXPECT_TRUE(staysAsleepAt(1));
    press();
    EXPECT_TRUE(wokenTimes(2));

    watch->acknowledge();
    ::close(device);
    EXPECT_TRUE(wokenTimes(3));
    watch->acknowledge();
    EXPECT_TRUE(staysAsleepAt(3));  // dropped, not polled in a loop
}

TEST_F(GamepadWatchTest, AControllerNoLongerWatchedWakesNothing) {
    auto watch = start();
    ASSERT_NE(watch, nullptr);
    const std::string node = m_folder.file("pad");
    ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
    const int device = ::open(node.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(device, 0);
    watch->watchDevices({node});
    ASSERT_EQ(::write(device, "a", 1), 1);
    EXPECT_TRUE(wokenTimes(1));
    watch->acknowledge();
    watch->watchDevices({});
    ASSERT_EQ(::write(device, "b", 1), 1);
    EXPECT_TRUE(staysAsleepAt(1));
    ::close(device);
    EXPECT_TRUE(staysAsleepAt(1));
}

TEST(GamepadWatchStartTest, FailsWhenNoFolderCanBeWatched) {
    std::string error;
    EXPECT_EQ(GamepadWatch::start(
                  {{"/no/such/folder", {"event"}}}, [] {}, error),
              nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
