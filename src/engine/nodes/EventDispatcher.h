#pragma once
// Routes touches and keys to listeners; the director owns the one instance.
//
// Order of an event: fixed priorities below zero (lowest first), then scene-graph listeners with
// the front-most node first — the reverse of draw order over the running scene and then the
// overlay node (children by local z-order, ties in insertion order, negative z behind the
// parent); listeners of one node in registration order — then fixed priorities above zero.
// A handler that stops the event ends its dispatch.
//
// Who receives: a listener that is registered, enabled and not paused; a scene-graph listener
// only while its node runs and is drawn, i.e. the node and all its ancestors are visible (you
// cannot touch what is not on screen). The order is cached per listener type and built again only
// after a listener was added or removed, or the tree changed (a child added, removed or
// reordered, another scene or overlay); each event walks the cached order alone.
//
// Touches: the runtime reports touch ids with window points. A one-by-one listener claims a touch
// by returning true from onTouchBegan and then alone (with any other claimers) receives its
// moves and its end; claims end with the touch whether or not the claimer could still receive
// it. A swallowing claimer keeps the touch from all later listeners for its whole life.
// All-at-once listeners receive the touches not swallowed. Stopping a began event acts like
// swallowing for every touch it carries: listeners after the stopper never see those touches.
// A began for an id that is still down
// (a lost release) first cancels the old touch; a move or end for an unknown id is ignored.
//
// The global switch: while off nothing is dispatched, but touches are still tracked; a touch that
// began while off is never delivered, and claims of earlier touches survive the off period.
//
// Changes during dispatch: a listener added takes part from the next event; a removed listener
// (also through its node's destruction) receives nothing more. Listeners are retained while an
// event runs (a listener removed while one runs is released when the outermost event ends), and
// nodes are only reached through registered listeners.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventTouch.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"
#include "engine/math/Geometry.h"

namespace engine {

class Node;

class EventDispatcher final {
public:
    // (touch id, location in window points)
    using TouchPoints = std::vector<std::pair<int, Vec2>>;

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Both return false (and change nothing) for a null listener or node, a listener that is
    // already registered, or a fixed priority of 0. The dispatcher retains the listener; the node
    // is weak. A scene-graph listener starts paused unless its node is running; entering the
    // running scene resumes it.
    bool addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    bool addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    // Removes the listeners attached to `target` (and to its descendants when recursive). Safe
    // from the node's destructor when not recursive: the node is then never dereferenced.
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // The global switch: while off, no touch or key reaches any listener.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // The runtime's entry points (game thread).
    void handleTouchesBegin(const TouchPoints& points);
    void handleTouchesMove(const TouchPoints& points);
    void handleTouchesEnd(const TouchPoints& points);
    void handleTouchesCancel(const TouchPoints& points);
    void dispatchKeyEvent(KeyCode keyCode, bool pressed);

    std::size_t getEventListenerCount() const { return m_listeners.size(); }
    bool hasEventListenersForTarget(const Node* target) const;
    // Touches down now (began and not yet ended or cancelled).
    std::size_t getActiveTouchCount() const { return m_touches.size(); }
    // The touch with this id while it is down, else null.
    Touch* getActiveTouch(int id) const;

private:
    using ListenerList = std::vector<RefPtr<EventListener>>;

    struct ActiveTouch {
        RefPtr<Touch> touch;
        ListenerList claimers;   // one-by-one listeners that claimed it, in dispatch order
        bool delivered = false;  // false when it began while the switch was off
        bool swallowed = false;  // a swallowing claimer keeps it from later listeners
    };

    static constexpr std::size_t kTypeCount = 3;  // the values of EventListener::Type

    using Order = std::shared_ptr<const std::vector<EventListener*>>;
    // Counts the events running; listeners released meanwhile wait for the outermost one's end.
    class DispatchScope;

    // Registered listeners of `type` in dispatch order: the cached order, built again when stale.
    // The event holding it keeps that order even if a handler changes the tree.
    Order orderOf(EventListener::Type type);
    std::vector<EventListener*> buildOrder(EventListener::Type type);
    // Drops the references detaching collected, or keeps them until the running events end.
    void dropReleased(ListenerList& released);
    // Every node of the tree that has listeners, in draw order. Hidden subtrees are walked too:
    // whether a node is drawn is checked per event, so showing a node needs no new order.
    void collectDrawOrder(Node* node, std::vector<Node*>& nodesWithListeners) const;
    void invalidateOrder();
    bool canReceive(const EventListener* listener) const;
    ActiveTouch* findTouch(int id);

    void dispatchBegan(const std::vector<RefPtr<Touch>>& touches);
    void dispatchTouchPhase(EventTouch::EventCode code, const TouchPoints& points);
    // The touch cancelled for one one-by-one claimer (a lift an earlier claimer kept).
    void cancelFor(EventListener* listener, Touch* touch);
    void dispatchToAllAtOnce(EventTouch::EventCode code, const std::vector<Touch*>& touches);

    // Unregisters `listener`; the references dropped go to `released`, so that whatever their
    // destruction triggers happens after the dispatcher's containers are consistent again.
    void detach(EventListener* listener, ListenerList& released);
    void detachForTarget(Node* target, bool recursive, ListenerList& released);
    void setPausedForTarget(Node* target, bool recursive, bool paused);

    ListenerList m_listeners;  // every registered listener, in registration order
    std::unordered_map<const Node*, std::vector<EventListener*>> m_nodeListeners;  // weak, registration order
    std::vector<ActiveTouch> m_touches;                                            // in order of touch-down
    std::uint64_t m_nextRegistrationOrder = 1;
    // Weak views of registered listeners in dispatch order, by type; valid while
    // m_orderValid[type] and the director's tree generation equals m_orderGeneration[type].
    // Every removal invalidates them, so they never hold a listener that is gone.
    Order m_order[kTypeCount];
    bool m_orderValid[kTypeCount] = {};
    std::uint64_t m_orderGeneration[kTypeCount] = {};
    std::vector<Node*> m_drawOrderScratch;  // reused by buildOrder
    int m_dispatchDepth = 0;                // events running now (handlers may dispatch again)
    ListenerList m_releasedDuringDispatch;  // removed while an event ran; dropped when it ends
    bool m_enabled = true;
};

}  // namespace engine
