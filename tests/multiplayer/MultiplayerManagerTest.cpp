// Tournament notifications as the game screens receive them: typed data, malformed events
// dropped, observers removed by their target.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Scheduler.h"
#include "engine/nodes/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/TournamentEventQueue.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"

namespace {

using nextpeer::Nextpeer;

// Registers one callback per tournament event with the manager and writes each call to a text log.
// Tests push events into a queue, deliver them through the notification centre and compare the
// log, which shows both what arrived and in which order.
class MultiplayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* manager = MultiplayerManager::getInstance();
        // The fixture's address is the target under which all three callbacks are registered, and
        // later the key for removing them together.
        ASSERT_TRUE(manager->addNextpeerStartTournamentNotification(
            this, [this](nextpeer::TournamentStartData* d) { log.push_back("start " + d->tournamentUuid); }));
        ASSERT_TRUE(manager->addNextpeerEndTournamentNotification(
            this, [this](engine::Ref*) { log.push_back("end"); }));
        ASSERT_TRUE(
            manager->addNextpeerIncomingDataPacketNotification(this, [this](nextpeer::TournamentP2PData* d) {
                log.push_back("packet " + std::to_string(d->message.size()));
            }));
    }
    void TearDown() override {
        // The manager is a singleton, so callbacks capturing this fixture must be removed before
        // it is destroyed.
        MultiplayerManager::getInstance()->removeNotifications(this);
        engine::NotificationCenter::getInstance()->reset();
        engine::Director::destroyInstance();
    }
    // Delivers what is queued, as the bridge's notifier does once a frame.
    void deliver() {
        queue.deliver([](const std::string& name, engine::Ref* object) {
            engine::NotificationCenter::getInstance()->postNotification(name, object);
        });
    }

    nextpeer::TournamentEventQueue queue;
    std::vector<std::string> log;
};

TEST_F(MultiplayerManagerTest, ObserversGetTypedDataAndMalformedEventsAreDropped) {
    auto start = nextpeer::TournamentStartData::make();
    start->tournamentUuid = "CLS000000000000000001";
    auto packet = nextpeer::TournamentP2PData::make();
    packet->message = {1, 2, 3, 4};
    queue.push(Nextpeer::kTournamentStarted, start);
    queue.push(Nextpeer::kTournamentStarted);          // no data
    // Start data under the packet event's name: the object is valid, but its type does not fit the
    // observer.
    queue.push(Nextpeer::kIncomingDataPacket, start);  // the wrong kind of data
    queue.push(Nextpeer::kIncomingDataPacket, packet);
    queue.push(Nextpeer::kTournamentStarted, packet);  // the wrong kind of data
    queue.push(Nextpeer::kTournamentEnded);
    queue.push("nextpeer_dashboard_did_appear");  // not observed
    deliver();
    // Of seven pushes, three reach a callback, in push order. The 4 is the packet's message size
    // in bytes.
    EXPECT_EQ(log, (std::vector<std::string>{"start CLS000000000000000001", "packet 4", "end"}));
}

TEST_F(MultiplayerManagerTest, ATargetObservesEachEventOnceAndRemovalStopsIt) {
    auto* manager = MultiplayerManager::getInstance();
    // This target already observes the end event from SetUp, so the second callback is refused and
    // the first stays in place.
    EXPECT_FALSE(manager->addNextpeerEndTournamentNotification(
        this, [this](engine::Ref*) { log.push_back("twice"); }));
    // A new target, so the refusal here is due to the empty callback and not to a duplicate.
    EXPECT_FALSE(manager->addNextpeerEndTournamentNotification(&log, nullptr));
    queue.push(Nextpeer::kTournamentEnded);
    deliver();
    EXPECT_EQ(log, std::vector<std::string>{"end"});
    manager->removeNotifications(this);
    queue.push(Nextpeer::kTournamentEnded);
    // Well-formed data, so only the removal can explain why it is not logged.
    queue.push(Nextpeer::kIncomingDataPacket, nextpeer::TournamentP2PData::make());
    deliver();
    EXPECT_EQ(log, std::vector<std::string>{"end"});
}

}  // namespace
