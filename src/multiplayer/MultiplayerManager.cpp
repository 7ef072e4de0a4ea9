/*
 * Connects game code to the tournament events posted on the engine's notification center. The add
 * methods register a callback under the caller's target; start and packet events pass through
 * typedObject(), which checks the payload's type before the callback sees it, while end events go
 * straight through. removeNotifications() undoes all three for a target, and showNextpeerLobby()
 * hands over to the Nextpeer bridge.
 */
#include "multiplayer/MultiplayerManager.h"

#include <string>

#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"

namespace {

constexpr const char* kLogTag = "nextpeer";

// The notification's object as T, or null (logged) when it is missing or something else.
template <typename T>
T* typedObject(engine::Ref* object, const char* name) {
    // dynamic_cast gives null for a null object as well as for a wrong type, so one test covers
    // both.
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr)
        engine::Log::warning(kLogTag, std::string("dropped a \"") + name + "\" event without its data");
    return typed;
}

}  // namespace

MultiplayerManager* MultiplayerManager::getInstance() {
    return &engine::Context::current().get<MultiplayerManager>(
        [] { return std::unique_ptr<MultiplayerManager>(new MultiplayerManager()); });
}

bool MultiplayerManager::addNextpeerStartTournamentNotification(const void* target, StartCallback callback) {
    // An empty std::function would throw std::bad_function_call when the event came, so it is
    // refused at registration.
    if (!callback)
        return false;
    return engine::NotificationCenter::getInstance()->addObserver(
        target, nextpeer::Nextpeer::kTournamentStarted,
        [callback = std::move(callback)](engine::Ref* object) {
            auto* data =
                typedObject<nextpeer::TournamentStartData>(object, nextpeer::Nextpeer::kTournamentStarted);
            if (data != nullptr)
                callback(data);
        });
}

bool MultiplayerManager::addNextpeerEndTournamentNotification(const void* target, EndCallback callback) {
    if (!callback)
        return false;
    // No typed wrapper: the end event can come without an object, as the embedded backend queues
    // it, and a type check would drop it.
    return engine::NotificationCenter::getInstance()->addObserver(
        target, nextpeer::Nextpeer::kTournamentEnded, std::move(callback));
}

bool MultiplayerManager::addNextpeerIncomingDataPacketNotification(const void* target,
                                                                   DataCallback callback) {
    if (!callback)
        return false;
    return engine::NotificationCenter::getInstance()->addObserver(
        target, nextpeer::Nextpeer::kIncomingDataPacket,
        [callback = std::move(callback)](engine::Ref* object) {
            auto* data =
                typedObject<nextpeer::TournamentP2PData>(object, nextpeer::Nextpeer::kIncomingDataPacket);
            if (data != nullptr)
                callback(data);
        });
}

void MultiplayerManager::removeNotifications(const void* target) {
    auto* center = engine::NotificationCenter::getInstance();
    // Has to name each event the add methods register; one left out would keep calling the
    // target's callback after removal.
    for (const char* name : {nextpeer::Nextpeer::kTournamentStarted, nextpeer::Nextpeer::kTournamentEnded,
                             nextpeer::Nextpeer::kIncomingDataPacket})
        center->removeObserver(target, name);
}

void MultiplayerManager::showNextpeerLobby() {
    nextpeer::Nextpeer::getInstance()->launchDashboard();
}
