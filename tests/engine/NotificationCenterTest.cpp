// Observers: order, removal during a post, and notifications queued from other threads.
#include "engine/platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Director.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// A payload that reports its destruction and carries a number.
class Payload final : public Ref {
public:
    // A Payload starts with one reference, owned by whoever called new, and that owner must
    // release it or hand it over. The int that `destroyed` defaults to null for is optional
    // reporting: when a flag is given, it has to outlive the object, because the destructor writes
    // through the pointer.
    explicit Payload(int value, bool* destroyed = nullptr) : m_value(value), m_destroyed(destroyed) {}
    ~Payload() override {
        if (m_destroyed != nullptr)
            *m_destroyed = true;
    }
    int value() const { return m_value; }

private:
    int m_value;
    bool* m_destroyed;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { center()->reset(); }
    // The centre is one shared instance, and the callbacks capture the fixture or locals of the
    // test body. Those locals are already gone when this runs, so reset drops the callbacks
    // without posting anything to them.
    void TearDown() override {
        center()->reset();
        Director::destroyInstance();
    }
    static NotificationCenter* center() { return NotificationCenter::getInstance(); }

    // An observer under `target` that logs "<label>".
    void observe(const void* target, const std::string& name, const std::string& label) {
        // The label is captured by value because the callback outlives this call. The expectation
        // also makes a refused registration fail the test, so each call needs a target and name
        // pair that is not currently registered.
        EXPECT_TRUE(center()->addObserver(target, name, [this, label](Ref*) { m_log.push_back(label); }));
    }

    Log m_log;
    int m_a = 0, m_b = 0, m_c = 0;  // addresses serve as observer targets
};

TEST_F(NotificationCenterTest, ObserversOfTheNameInRegistrationOrder) {
    // m_b registers before m_a although it is declared after it, so the expected log follows
    // registration and not the order of the members.
    observe(&m_b, "start", "b-start");
    observe(&m_a, "start", "a-start");
    observe(&m_a, "end", "a-end");
    observe(&m_c, "start", "c-start");
    center()->postNotification("start");
    center()->postNotification("unknown");
    EXPECT_EQ(m_log, (Log{"b-start", "a-start", "c-start"}));
}

TEST_F(NotificationCenterTest, RejectsDuplicateAndEmptyObservers) {
    observe(&m_a, "n", "first");
    EXPECT_FALSE(center()->addObserver(&m_a, "n", [this](Ref*) { m_log.push_back("second"); }));
    // A target not used so far, so the refusal can only come from the null callback and not from
    // the duplicate rule.
    EXPECT_FALSE(center()->addObserver(&m_b, "n", nullptr));
    EXPECT_EQ(center()->getObserverCount(), 1u);
    center()->postNotification("n");
    EXPECT_EQ(m_log, (Log{"first"}));
}

TEST_F(NotificationCenterTest, RemovingObservers) {
    observe(&m_a, "x", "a-x");
    observe(&m_a, "y", "a-y");
    observe(&m_b, "x", "b-x");
    center()->removeObserver(&m_a, "x");
    center()->removeObserver(&m_c, "x");  // not observing: nothing happens
    EXPECT_FALSE(center()->hasObserver(&m_a, "x"));
    EXPECT_TRUE(center()->hasObserver(&m_a, "y"));
    center()->postNotification("x");
    EXPECT_EQ(m_log, (Log{"b-x"}));
    // Only "a-y" is left under m_a after the removal above, hence 1, and the repeat finds nothing.
    // The remaining observer is "b-x".
    EXPECT_EQ(center()->removeAllObservers(&m_a), 1u);
    EXPECT_EQ(center()->removeAllObservers(&m_a), 0u);
    EXPECT_EQ(center()->getObserverCount(), 1u);
}

TEST_F(NotificationCenterTest, ChangesDuringAPost) {
    // first removes itself and the third, and adds a fourth: the second still runs, the third
    // does not, and the fourth starts with the next post.
    ASSERT_TRUE(center()->addObserver(&m_a, "n", [this](Ref*) {
        m_log.push_back("first");
        // The callback goes on using its captured `this` after removing itself, so a running
        // callback has to survive its own removal.
        center()->removeObserver(&m_a, "n");
        center()->removeAllObservers(&m_c);
        // Accepted only because the same target and name were removed just above; otherwise it
        // would count as a duplicate.
        observe(&m_a, "n", "fourth");
    }));
    observe(&m_b, "n", "second");
    observe(&m_c, "n", "third");
    center()->postNotification("n");
    EXPECT_EQ(m_log, (Log{"first", "second"}));
    m_log.clear();
    center()->postNotification("n");
    // The fourth comes after the second: reusing the first observer's target does not give it back
    // the earlier place.
    EXPECT_EQ(m_log, (Log{"second", "fourth"}));
}

TEST_F(NotificationCenterTest, ObjectReachesObserversAndStaysAliveDuringThePost) {
    bool destroyed = false;
    auto* payload = new Payload(42, &destroyed);
    ASSERT_TRUE(center()->addObserver(&m_a, "n", [&](Ref* object) {
        // After this the post's own hold is all that keeps the payload alive for the second
        // observer, and it ends by the time postNotification returns.
        object->release();  // the poster's reference, dropped by the first observer
        EXPECT_FALSE(destroyed);
    }));
    ASSERT_TRUE(center()->addObserver(&m_b, "n", [&](Ref* object) {
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(static_cast<Payload*>(object)->value(), 42);
    }));
    center()->postNotification("n", payload);
    EXPECT_TRUE(destroyed);
}

TEST_F(NotificationCenterTest, QueuedPostsWaitForTheGameThreadInArrivalOrder) {
    std::vector<int> values;
    ASSERT_TRUE(center()->addObserver(&m_a, "packet", [&](Ref* object) {
        // A null object is logged as -1. The size check below queues just one further
        // notification; without it each delivery would queue another.
        values.push_back(object != nullptr ? static_cast<Payload*>(object)->value() : -1);
        // Queued while dispatching: waits for the next frame.
        if (values.size() == 1)
            center()->postNotificationQueued("packet", nullptr);
    }));
    bool destroyed = false;
    {
        AutoreleasePool pool;
        auto* first = new Payload(1, &destroyed);
        center()->postNotificationQueued("packet", first);
        first->release();  // the queue keeps it alive
        EXPECT_FALSE(destroyed);
        auto* second = new Payload(2);
        center()->postNotificationQueued("packet", second);
        second->release();
        EXPECT_TRUE(values.empty());
        EXPECT_EQ(center()->getQueuedCount(), 2u);

        center()->dispatchQueued();
        EXPECT_EQ(values, (std::vector<int>{1, 2}));
        EXPECT_FALSE(destroyed);  // usable until the pool drains at the end of the frame
    }
    EXPECT_TRUE(destroyed);
    // The notification queued by the observer during dispatch is the one left over.
    EXPECT_EQ(center()->getQueuedCount(), 1u);
    Director::getInstance()->mainLoop(0.f);  // the frame step delivers it
    EXPECT_EQ(values, (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(center()->getQueuedCount(), 0u);
}

TEST_F(NotificationCenterTest, QueuedFromManyThreads) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::vector<int>> received(kThreads);
    ASSERT_TRUE(center()->addObserver(&m_a, "n", [&](Ref* object) {
        const int value = static_cast<Payload*>(object)->value();
        // The value encodes its origin: 1507 is thread 1507 / 500 = 3, item 1507 % 500 = 7.
        // Observers run on the dispatching thread, so `received` needs no lock.
        received[static_cast<std::size_t>(value / kPerThread)].push_back(value % kPerThread);
    }));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Each worker hands its fresh object over and never touches it again.
            for (int i = 0; i < kPerThread; ++i) {
                // The reference from new passes to the queue, so the worker has nothing to release
                // once the game thread may be using the object.
                NotificationCenter::getInstance()->postNotificationQueuedTakingReference(
                    "n", new Payload(t * kPerThread + i));
            }
        });
    }
    // The game thread drains while the others post.
    AutoreleasePool pool;
    std::size_t delivered = 0;
    while (delivered < static_cast<std::size_t>(kThreads * kPerThread)) {
        center()->dispatchQueued();
        // Recounted from zero on each pass, since the vectors hold everything received so far; the
        // loop ends at 4 * 500 = 2000.
        delivered = 0;
        for (const auto& r : received)
            delivered += r.size();
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(received[static_cast<std::size_t>(t)].size(), static_cast<std::size_t>(kPerThread));
        // Order is checked within each thread only, as posts from different threads may interleave
        // freely.
        for (int i = 0; i < kPerThread; ++i)
            EXPECT_EQ(received[static_cast<std::size_t>(t)][i], i);
    }
}

TEST_F(NotificationCenterTest, TakingReferenceKeepsTheCountBalanced) {
    bool destroyed = false;
    int seen = 0;
    ASSERT_TRUE(center()->addObserver(&m_a, "n", [&](Ref* object) {
        if (object != nullptr)
            seen = static_cast<Payload*>(object)->value();
    }));
    {
        AutoreleasePool pool;
        center()->postNotificationQueuedTakingReference("n", new Payload(7, &destroyed));
        // The null object arrives second and leaves `seen` at 7.
        center()->postNotificationQueuedTakingReference("n", nullptr);
        center()->dispatchQueued();
        EXPECT_EQ(seen, 7);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);  // the only reference was the one handed over
}

TEST_F(NotificationCenterTest, ResetDropsObserversAndReleasesQueuedObjects) {
    bool destroyed = false;
    observe(&m_a, "n", "a");
    auto* payload = new Payload(1, &destroyed);
    center()->postNotificationQueued("n", payload);
    payload->release();
    // The queue holds the last reference by now, and no pool is open in this test, so the object
    // must be gone as soon as reset returns.
    center()->reset();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(center()->getObserverCount(), 0u);
    center()->dispatchQueued();
    center()->postNotification("n");
    EXPECT_TRUE(m_log.empty());
}

}  // namespace
}  // namespace engine
