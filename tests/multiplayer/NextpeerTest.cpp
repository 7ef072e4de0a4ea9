// The tournament bridge: operations reach the backend with checked arguments, the offline backend
// answers the lobby with a toast, and events pushed from any thread reach the notification
// centre on the game thread in arrival order, at most one frame late.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/HostBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/OfflineTournamentBackend.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"

namespace nextpeer {
namespace {

constexpr const char* kKey = "3e9b7c1d5a0f4e2b6c8d0a9f1e3b5c7d";

// "name arg" (built by appending: GCC 12 misreads string concatenation here as out of bounds).
std::string call(const char* name, const std::string& argument) {
    std::string text(name);
    text.push_back(' ');
    text.append(argument);
    return text;
}

// Records what the bridge passes on; shares its records with the test so they outlive it.
struct BackendLog {
    std::vector<std::string> calls;
    std::vector<std::uint8_t> pushed;
    TournamentEventQueue* queue = nullptr;
};

class RecordingBackend final : public TournamentBackend {
public:
    explicit RecordingBackend(std::shared_ptr<BackendLog> log) : m_log(std::move(log)) {}
    void initialize(const std::string& key, TournamentEventQueue* events) override {
        m_log->calls.push_back(call("initialize", key));
        m_log->queue = events;
    }
    bool deliversEvents() const override { return true; }
    void launchDashboard() override { m_log->calls.push_back("launchDashboard"); }
    void enableRankingDisplay(bool on) override {
        m_log->calls.push_back(call("enableRankingDisplay", on ? "1" : "0"));
    }
    std::string getCurrentPlayerId() override { return "player-7"; }
    void reportScoreForCurrentTournament(std::uint32_t score) override {
        m_log->calls.push_back(call("reportScore", std::to_string(score)));
    }
    void pushDataToOtherPlayers(const std::uint8_t* data, std::size_t length) override {
        m_log->calls.push_back(call("push", std::to_string(length)));
        m_log->pushed.assign(data, data + length);
    }
    void reportControlledTournamentOverWithScore(std::uint32_t score) override {
        m_log->calls.push_back(call("over", std::to_string(score)));
    }

private:
    std::shared_ptr<BackendLog> m_log;
};

class NextpeerTest : public ::testing::Test {
protected:
    void TearDown() override {
        bridge.reset();
        engine::NotificationCenter::getInstance()->reset();
        host::HostBridge::getInstance().clear();
        engine::Director::destroyInstance();
    }
    Nextpeer& makeBridge() {
        bridge = std::make_unique<Nextpeer>(std::make_unique<RecordingBackend>(log));
        return *bridge;
    }
    static void frame() { engine::Director::getInstance()->mainLoop(1.f / 60.f); }

    std::shared_ptr<BackendLog> log = std::make_shared<BackendLog>();
    std::unique_ptr<Nextpeer> bridge;
};

TEST_F(NextpeerTest, OperationsReachTheBackendOnlyWithUsableArguments) {
    Nextpeer& np = makeBridge();
    ASSERT_TRUE(np.initialize(kKey));
    EXPECT_TRUE(np.initialize("ffffffffffffffffffffffffffffffff"));  // already started: nothing changes
    np.launchDashboard();
    np.enableRankingDisplay(false);
    np.reportScoreForCurrentTournament(4294967295u);
    const std::uint8_t bytes[] = {0x12, 0x21, 0x9A, 0x00};
    np.pushDataToOtherPlayers(bytes, 0);    // nothing to send
    np.pushDataToOtherPlayers(nullptr, 4);  // no buffer
    np.pushDataToOtherPlayers(bytes, sizeof bytes);
    np.reportControlledTournamentOverWithScore(2048);
    EXPECT_EQ(np.getCurrentPlayerId(), "player-7");

    const std::vector<std::string> expected = {
        call("initialize", kKey), "launchDashboard", "enableRankingDisplay 0",
        "reportScore 4294967295", "push 4",          "over 2048"};
    EXPECT_EQ(log->calls, expected);
    EXPECT_EQ(log->pushed, std::vector<std::uint8_t>(bytes, bytes + 4));
    EXPECT_TRUE(np.isNotifierRunning());
}

TEST_F(NextpeerTest, MalformedApplicationKeysAreRefused) {
    const char* bad[] = {"",
                         "3e9b7c1d5a0f4e2b6c8d0a9f1e3b5c7",    // 31 digits
                         "3e9b7c1d5a0f4e2b6c8d0a9f1e3b5c7d0",  // 33 digits
                         "3E9B7C1D5A0F4E2B6C8D0A9F1E3B5C7D",   // upper case
                         "3e9b7c1d5a0f4e2b6c8d0a9f1e3b5c7g",   // not hex
                         "3e9b7c1d5a0f4e2b 6c8d0a9f1e3b5c7"};
    Nextpeer& np = makeBridge();
    for (const char* key : bad) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Nextpeer::isValidApplicationKey(key));
        EXPECT_FALSE(np.initialize(key));
        EXPECT_FALSE(np.isInitialized());
    }
    EXPECT_TRUE(log->calls.empty());
    EXPECT_FALSE(np.isNotifierRunning());
    EXPECT_TRUE(np.initialize(kKey));
}

TEST_F(NextpeerTest, OfflineBackendAnswersTheLobbyWithAToastAndRunsNoNotifier) {
    std::vector<std::string> toasts;
    host::HostBridge::getInstance().registerMethod(
        "showMessage", host::HostBridge::kOneText,
        [&toasts](const std::vector<std::string>& texts) { toasts.push_back(texts.at(0)); });
    Nextpeer np;  // offline by default
    ASSERT_TRUE(np.initialize(kKey));
    np.launchDashboard();
    EXPECT_EQ(toasts, std::vector<std::string>{"Tournaments are not available"});
    EXPECT_EQ(np.getCurrentPlayerId(), "");
    const std::uint8_t byte = 1;
    np.pushDataToOtherPlayers(&byte, 1);  // goes nowhere, harmlessly
    // Nothing can arrive, so nothing keeps the idle loop awake.
    EXPECT_FALSE(np.isNotifierRunning());
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->needsEveryFrame());

    // A backend that does deliver events, given later, starts with the same key.
    np.setBackend(std::make_unique<RecordingBackend>(log));
    EXPECT_EQ(log->calls, std::vector<std::string>{call("initialize", kKey)});
    EXPECT_TRUE(np.isNotifierRunning());
}

TEST_F(NextpeerTest, EventsFromSeveralThreadsArriveInOrderAtMostOneFrameLate) {
    Nextpeer& np = makeBridge();
    ASSERT_TRUE(np.initialize(kKey));
    TournamentEventQueue& queue = np.getEventQueue();

    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    constexpr int kTotal = kThreads * kPerThread;
    const char* names[] = {Nextpeer::kTournamentStarted, Nextpeer::kIncomingDataPacket,
                           Nextpeer::kTournamentEnded};

    std::atomic<int> frameNumber{0};
    // Arrival order is the order of pushes into the queue; the test lock numbers them in it.
    std::mutex arrivalMutex;
    int nextArrival = 0;
    // The game thread's frame number read just before and just after each push: a worker may be
    // held up between the reads, so the delivery is bounded below by the first and above by the
    // second plus one.
    std::vector<int> pushFrame(kTotal, -1);
    std::vector<int> pushedByFrame(kTotal, -1);
    std::vector<std::string> pushName(kTotal);

    struct Delivery {
        std::string name;
        int arrival;
        int frame;
    };
    std::vector<Delivery> delivered;
    auto* center = engine::NotificationCenter::getInstance();
    for (const char* name : names) {
        center->addObserver(this, name, [&, name](engine::Ref* object) {
            int arrival = -1;
            if (auto* start = dynamic_cast<TournamentStartData*>(object))
                arrival = start->tournamentTimeSeconds;
            else if (auto* packet = dynamic_cast<TournamentP2PData*>(object))
                arrival = packet->message.size() == 4 ? packet->message[0] | packet->message[1] << 8 : -2;
            else if (object == nullptr)
                arrival = -3;  // the end carries no object: its number is checked by position
            delivered.push_back({name, arrival, frameNumber.load()});
        });
    }

    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                const std::lock_guard<std::mutex> lock(arrivalMutex);
                const int arrival = nextArrival++;
                pushFrame[arrival] = frameNumber.load();
                const char* name = names[(t + i) % 3];
                pushName[arrival] = name;
                if (name == Nextpeer::kTournamentStarted) {
                    auto data = TournamentStartData::make();
                    data->tournamentTimeSeconds = arrival;
                    data->players.push_back({"bot", "id", "", true});
                    queue.push(name, data);
                } else if (name == Nextpeer::kIncomingDataPacket) {
                    auto data = TournamentP2PData::make();
                    data->message = {static_cast<std::uint8_t>(arrival & 0xFF),
                                     static_cast<std::uint8_t>(arrival >> 8), 0, 0};
                    queue.push(name, data);
                } else {
                    queue.push(name);
                }
                pushedByFrame[arrival] = frameNumber.load();
                if (i % 50 == 0)
                    std::this_thread::yield();
            }
        });
    }
    go = true;
    for (int guard = 0; guard < 100000 && static_cast<int>(delivered.size()) < kTotal; ++guard) {
        frameNumber.fetch_add(1);
        frame();
    }
    for (std::thread& thread : threads)
        thread.join();
    frameNumber.fetch_add(1);
    frame();

    ASSERT_EQ(static_cast<int>(delivered.size()), kTotal);
    for (int i = 0; i < kTotal; ++i) {
        SCOPED_TRACE(i);
        const Delivery& d = delivered[i];
        EXPECT_EQ(d.name, pushName[i]);
        if (d.name != Nextpeer::kTournamentEnded) {
            EXPECT_EQ(d.arrival, i);
        }
        EXPECT_GE(d.frame, pushFrame[i]);
        EXPECT_LE(d.frame, pushedByFrame[i] + 1);
    }
    EXPECT_EQ(queue.size(), 0u);
    center->removeAllObservers(this);
}

TEST_F(NextpeerTest, PostsQueuedWhileDeliveringWaitForTheNextFrameAndObjectsLiveUntilItsEnd) {
    Nextpeer& np = makeBridge();
    ASSERT_TRUE(np.initialize(kKey));
    TournamentEventQueue& queue = np.getEventQueue();
    auto* center = engine::NotificationCenter::getInstance();

    int startedCalls = 0;
    int endedCalls = 0;
    engine::Ref* seen = nullptr;
    bool pooled = false;
    center->addObserver(this, Nextpeer::kTournamentStarted, [&](engine::Ref* object) {
        ++startedCalls;
        seen = object;
        // The queue let go of it: the pool keeps it alive for the rest of the frame.
        pooled = engine::AutoreleasePool::current().contains(object);
        queue.push(Nextpeer::kTournamentEnded);  // an observer's push waits for the next frame
    });
    center->addObserver(this, Nextpeer::kTournamentEnded, [&](engine::Ref*) { ++endedCalls; });

    auto data = TournamentStartData::make();
    data->tournamentUuid = "CLS000000000000000001";
    TournamentStartData* kept = data.get();
    queue.push(Nextpeer::kTournamentStarted, data);
    data.reset();
    EXPECT_EQ(kept->getReferenceCount(), 1u);  // only the queue holds it

    frame();
    EXPECT_EQ(startedCalls, 1);
    EXPECT_EQ(seen, kept);
    EXPECT_TRUE(pooled);
    EXPECT_EQ(endedCalls, 0);
    frame();
    EXPECT_EQ(endedCalls, 1);
    EXPECT_EQ(queue.size(), 0u);
    center->removeAllObservers(this);
}

}  // namespace
}  // namespace nextpeer
