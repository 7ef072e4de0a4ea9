/*
 * Turns reported touch points and keys into calls on registered listeners. Registration fills the
 * listener list and a per-node index, and each event asks for the cached order of its listener
 * type, which is built from those two and the director's scene tree. A touch keeps one record from
 * its began to its end; the one-by-one pass writes claimers and the swallowed mark into it, and
 * later phases go to those claimers before the all-at-once listeners. Handlers may change anything
 * while an event runs, so records are looked up again or copied, orders are held by shared
 * pointers, and removed listeners are parked until the outermost event ends.
 */
#include "engine/nodes/EventDispatcher.h"

#include <algorithm>

#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace engine {

namespace {

// Climbs from the node to its root and fails at the first hidden one. It does not tell whether
// that root is on screen, so canReceive pairs it with isRunning. A null node counts as drawn.
bool isDrawn(const Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

// Tells the phases after which dispatchTouchPhase forgets the touch record.
bool endsTouch(EventTouch::EventCode code) {
    return code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Dropping the last references may destroy nodes held by handlers; the containers are
    // emptied first so nothing that runs then sees a half-destroyed dispatcher.
    ListenerList released = std::move(m_listeners);
    m_listeners.clear();
    std::vector<ActiveTouch> touches = std::move(m_touches);
    m_touches.clear();
    m_nodeListeners.clear();
    // Somebody else may still hold these listeners. With the mark cleared they can be registered
    // again, since both add methods refuse a listener that carries it.
    for (const RefPtr<EventListener>& listener : released) {
        listener->m_registered = false;
        listener->m_node = nullptr;
    }
}

// --- registration --------------------------------------------------------------------------------

bool EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // The registered mark limits a listener to one registration at a time: to move it to another
    // node, remove it first.
    if (listener == nullptr || node == nullptr || listener->m_registered)
        return false;
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    // Whoever starts or stops the node must call resume or pause for it afterwards; this reads the
    // state just once, at registration.
    listener->m_paused = !node->isRunning();
    listener->m_registered = true;
    listener->m_registrationOrder = m_nextRegistrationOrder++;
    m_listeners.emplace_back(listener);
    m_nodeListeners[node].push_back(listener);
    invalidateOrder();
    return true;
}

bool EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (listener == nullptr || fixedPriority == 0 || listener->m_registered)
        return false;
    listener->m_node = nullptr;
    listener->m_fixedPriority = fixedPriority;
    // Pausing finds listeners through the node index, which has no entry for this one, so nothing
    // could resume it if it started paused.
    listener->m_paused = false;
    listener->m_registered = true;
    listener->m_registrationOrder = m_nextRegistrationOrder++;
    m_listeners.emplace_back(listener);
    invalidateOrder();
    return true;
}

void EventDispatcher::detach(EventListener* listener, ListenerList& released) {
    listener->m_registered = false;
    invalidateOrder();
    if (listener->m_node != nullptr) {
        auto it = m_nodeListeners.find(listener->m_node);
        if (it != m_nodeListeners.end()) {
            std::erase(it->second, listener);
            // An empty entry must not stay: collectDrawOrder and hasEventListenersForTarget take
            // the mere presence of a key as proof that the node has listeners.
            if (it->second.empty())
                m_nodeListeners.erase(it);
        }
        // Cleared after the lookup above, which needs the node as its key.
        listener->m_node = nullptr;
    }
    // The reference is moved to `released` before the slot is erased, so the erase does not
    // destroy a listener, and with it whatever its handlers own, while the list is being changed.
    auto moveOut = [&](ListenerList& list) {
        auto found = std::find(list.begin(), list.end(), listener);
        if (found == list.end())
            return;
        released.push_back(std::move(*found));
        list.erase(found);
    };
    moveOut(m_listeners);
    // A removed listener must lose its claims too, or the touch record would keep it alive and
    // still list it for later moves.
    for (ActiveTouch& touch : m_touches)
        moveOut(touch.claimers);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr || !listener->m_registered)
        return;
    // The registered mark does not say which dispatcher holds the listener. One registered with
    // another dispatcher is left alone here.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        return;
    ListenerList released;
    detach(listener, released);
    dropReleased(released);
}

void EventDispatcher::detachForTarget(Node* target, bool recursive, ListenerList& released) {
    auto it = m_nodeListeners.find(target);
    if (it != m_nodeListeners.end()) {
        // Copied because detach erases from this very vector, and drops the whole map entry with
        // the last listener.
        const std::vector<EventListener*> listeners = it->second;
        for (EventListener* listener : listeners)
            detach(listener, released);
    }
    if (recursive) {
        for (Node* child : target->getChildren())
            detachForTarget(child, true, released);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (target == nullptr)
        return;
    // `released` outlives the walk: a dropped handler may own the very nodes being walked.
    ListenerList released;
    detachForTarget(target, recursive, released);
    dropReleased(released);
}

void EventDispatcher::removeAllEventListeners() {
    ListenerList released = std::move(m_listeners);
    m_listeners.clear();
    m_nodeListeners.clear();
    invalidateOrder();
    // The touches themselves stay tracked without claimers, so their ids still count as down until
    // the runtime reports an end or a cancel.
    for (ActiveTouch& touch : m_touches) {
        for (RefPtr<EventListener>& claimer : touch.claimers)
            released.push_back(std::move(claimer));
        touch.claimers.clear();
    }
    // A claimer appears here twice, once from the listener list and once from the touch, which
    // does no harm: the second pass sets the same values.
    for (const RefPtr<EventListener>& listener : released) {
        listener->m_registered = false;
        listener->m_node = nullptr;
    }
    dropReleased(released);
}

void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused) {
    if (target == nullptr)
        return;
    // Only listeners attached to a node are reached this way; those with a fixed priority keep
    // their state.
    auto it = m_nodeListeners.find(target);
    if (it != m_nodeListeners.end()) {
        for (EventListener* listener : it->second)
            listener->m_paused = paused;
    }
    if (recursive) {
        for (Node* child : target->getChildren())
            setPausedForTarget(child, true, paused);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, false);
}

bool EventDispatcher::hasEventListenersForTarget(const Node* target) const {
    return m_nodeListeners.contains(target);
}

Touch* EventDispatcher::getActiveTouch(int id) const {
    // The pointer returned is owned by the record. It may dangle once the touch ends, so a caller
    // that keeps it longer must retain it.
    for (const ActiveTouch& active : m_touches) {
        if (active.touch->getId() == id)
            return active.touch.get();
    }
    return nullptr;
}

// --- order ---------------------------------------------------------------------------------------

void EventDispatcher::collectDrawOrder(Node* node, std::vector<Node*>& nodesWithListeners) const {
    // Relies on the children being sorted by ascending z: the first loop stops at the first child
    // that is not negative, and the second goes on from the same index. With children at -1, 0 and
    // 2 the visit runs -1, the node itself, 0, 2.
    const std::vector<Node*>& children = node->getSortedChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectDrawOrder(children[i], nodesWithListeners);
    }
    if (m_nodeListeners.contains(node))
        nodesWithListeners.push_back(node);
    for (; i < children.size(); ++i)
        collectDrawOrder(children[i], nodesWithListeners);
}

void EventDispatcher::invalidateOrder() {
    // Only the marks are cleared. The old vectors stay until orderOf replaces them, and an event
    // under way is not disturbed.
    for (bool& valid : m_orderValid)
        valid = false;
}

// Two kinds of change make an order stale: listener changes clear the valid mark, and tree changes
// move the director's generation away from the stored one. The type's value is the array index, so
// a new listener type needs a larger kTypeCount.
EventDispatcher::Order EventDispatcher::orderOf(EventListener::Type type) {
    const auto slot = static_cast<std::size_t>(type);
    const Director* director = Director::getInstanceIfExists();
    const std::uint64_t generation = director != nullptr ? director->getSceneGraphGeneration() : 0;
    if (!m_orderValid[slot] || m_orderGeneration[slot] != generation || !m_order[slot]) {
        // A new vector: an event still walking the old order keeps it.
        m_order[slot] = std::make_shared<const std::vector<EventListener*>>(buildOrder(type));
        m_orderValid[slot] = true;
        m_orderGeneration[slot] = generation;
    }
    return m_order[slot];
}

std::vector<EventListener*> EventDispatcher::buildOrder(EventListener::Type type) {
    // Starts with the negative priorities, then takes the scene-graph listeners, then `above`.
    // Fixed priorities 5, -1, -3 and 2 plus one node listener give -3, -1, the node's, 2, 5.
    std::vector<EventListener*> order;
    std::vector<EventListener*> above;
    bool anySceneGraph = false;
    for (const RefPtr<EventListener>& listener : m_listeners) {
        if (listener->m_type != type)
            continue;
        if (listener->m_node != nullptr) {
            anySceneGraph = true;
        } else if (listener->m_fixedPriority < 0) {
            order.push_back(listener.get());
        } else {
            // Priority 0 cannot turn up here, as registration refuses it, so this branch holds
            // positive priorities.
            above.push_back(listener.get());
        }
    }
    // m_listeners is in registration order, so a stable sort keeps ties in that order.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->m_fixedPriority < b->m_fixedPriority;
    };
    std::stable_sort(order.begin(), order.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);

    Director* director = Director::getInstanceIfExists();
    // The tree walk is skipped when no listener of this type hangs on a node. Listeners whose node
    // lies outside the running scene and the overlay are left out of the order; a later scene
    // change brings a new generation and with it a new build.
    if (anySceneGraph && director != nullptr) {
        std::vector<Node*>& drawOrder = m_drawOrderScratch;
        drawOrder.clear();
        if (Node* scene = director->getRunningScene())
            collectDrawOrder(scene, drawOrder);
        if (Node* overlay = director->getOverlayNode())
            collectDrawOrder(overlay, drawOrder);
        // Draw order reversed is front to back. A scene S with children A at z -1 and B at z 1,
        // plus an overlay O, is collected as A, S, B, O and asked as O, B, S, A.
        for (auto node = drawOrder.rbegin(); node != drawOrder.rend(); ++node) {
            // The lookup cannot miss: collectDrawOrder adds only nodes that have an entry, and the
            // index does not change in between.
            for (EventListener* listener : m_nodeListeners.at(*node)) {
                // The index mixes all listener types of a node, so the type is checked again.
                if (listener->m_type == type)
                    order.push_back(listener);
            }
        }
    }
    order.insert(order.end(), above.begin(), above.end());
    return order;
}

// Must be created before an event takes its order, because the plain pointers in that order are
// kept alive only while the depth is above zero.
class EventDispatcher::DispatchScope final {
public:
    explicit DispatchScope(EventDispatcher& dispatcher) : m_dispatcher(dispatcher) {
        ++m_dispatcher.m_dispatchDepth;
    }
    ~DispatchScope() {
        // A handler that dispatches again raises the depth to 2; the inner scope brings it back to
        // 1 and releases nothing, and the outer one reaches 0 and does. The depth is already 0
        // when the releases run, so a removal they trigger is dropped directly instead of being
        // parked.
        if (--m_dispatcher.m_dispatchDepth > 0)
            return;
        // Out of the container first: what the releases destroy may call back in.
        const ListenerList released = std::move(m_dispatcher.m_releasedDuringDispatch);
        m_dispatcher.m_releasedDuringDispatch.clear();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    EventDispatcher& m_dispatcher;
};

// With no event running the list is left as it is, and the caller's local variable lets the
// references go when the caller returns, after the containers are in order.
void EventDispatcher::dropReleased(ListenerList& released) {
    // An event walks its order by plain pointers, so what it may still reach stays alive.
    if (m_dispatchDepth == 0)
        return;
    for (RefPtr<EventListener>& listener : released)
        m_releasedDuringDispatch.push_back(std::move(listener));
    released.clear();
}

bool EventDispatcher::canReceive(const EventListener* listener) const {
    // Asked again right before each callback, not once per event, so a handler that pauses, hides
    // or removes a later listener takes effect within the same event. The registered check must
    // come before the node is used.
    if (!m_enabled || !listener->m_registered || !listener->m_enabled || listener->m_paused)
        return false;
    // A registered listener's node is alive: its destructor unregisters it.
    const Node* node = listener->m_node;
    return node == nullptr || (node->isRunning() && isDrawn(node));
}

// Points into m_touches, so any touch that begins or ends may invalidate it. Callers look the
// touch up again after running a handler.
EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) {
    for (ActiveTouch& active : m_touches) {
        if (active.touch->getId() == id)
            return &active;
    }
    return nullptr;
}

// --- touches -------------------------------------------------------------------------------------

void EventDispatcher::handleTouchesBegin(const TouchPoints& points) {
    const DispatchScope scope(*this);
    // A began for an id still down means its release was lost: end the old touch first.
    TouchPoints stale;
    TouchPoints fresh;
    for (const auto& point : points) {
        // Plain names, not structured bindings: the lambdas below capture them (clang 14 refuses).
        const int id = point.first;
        const Vec2& location = point.second;
        // When one report names an id twice, the first point wins: (1, a), (1, b) begins touch 1
        // at a.
        const bool repeated =
            std::any_of(fresh.begin(), fresh.end(), [id](const auto& p) { return p.first == id; });
        if (repeated)
            continue;
        // The cancel is given the old touch's last location, so it does not jump to where the new
        // one begins.
        if (const ActiveTouch* old = findTouch(id))
            stale.emplace_back(id, old->touch->getLocation());
        fresh.emplace_back(id, location);
    }
    // Comes before the new records are made, since the cancel removes the old record with the same
    // id.
    if (!stale.empty())
        dispatchTouchPhase(EventTouch::EventCode::CANCELLED, stale);

    // Holds a reference to each new touch, because dispatchBegan works with plain pointers and a
    // handler may end a touch while it runs.
    std::vector<RefPtr<Touch>> began;
    for (const auto& [id, location] : fresh) {
        if (findTouch(id) != nullptr)
            continue;  // a cancel handler began it again; keep that one
        ActiveTouch active;
        active.touch = Touch::create(id, location);
        // Fixed at the start of the touch: turning the switch on later does not make its moves or
        // end visible.
        active.delivered = m_enabled;
        began.push_back(active.touch);
        // All records are stored before the first handler runs, so a handler for one finger
        // already finds the others of the same report as active touches.
        m_touches.push_back(std::move(active));
    }
    if (m_enabled && !began.empty())
        dispatchBegan(began);
}

void EventDispatcher::handleTouchesMove(const TouchPoints& points) {
    dispatchTouchPhase(EventTouch::EventCode::MOVED, points);
}

void EventDispatcher::handleTouchesEnd(const TouchPoints& points) {
    dispatchTouchPhase(EventTouch::EventCode::ENDED, points);
}

void EventDispatcher::handleTouchesCancel(const TouchPoints& points) {
    dispatchTouchPhase(EventTouch::EventCode::CANCELLED, points);
}

void EventDispatcher::dispatchBegan(const std::vector<RefPtr<Touch>>& touches) {
    std::vector<Touch*> raw;
    for (const RefPtr<Touch>& touch : touches)
        raw.push_back(touch.get());
    const Order oneByOne = orderOf(EventListener::Type::TOUCH_ONE_BY_ONE);
    // One event object serves the whole batch, so stopping it on the first touch also ends the
    // pass for the touches after it.
    EventTouch event(EventTouch::EventCode::BEGAN, raw);

    for (Touch* touch : raw) {
        for (EventListener* listener : *oneByOne) {
            if (event.isStopped())
                break;
            if (!canReceive(listener))
                continue;
            auto* single = static_cast<EventListenerTouchOneByOne*>(listener);
            // Called in place: a handler that replaces itself is kept until its call ends.
            EventListenerTouchOneByOne::BeganCallback& began = single->onTouchBegan;
            if (!began)
                continue;
            event.setCurrentTarget(listener->m_node);
            const bool claimed = began(touch, &event);
            // A handler may remove its own listener and still return true. Such a claim is
            // dropped, since detach has already run and would not clear it again.
            if (!claimed || !listener->m_registered)
                continue;
            ActiveTouch* active = findTouch(touch->getId());
            // Comparing the touch object and not just the id catches a handler that ended this
            // touch and began another with the same id.
            if (active == nullptr || active->touch.get() != touch)
                break;  // ended inside the handler
            // A claimer that does not swallow lets the loop go on, so one touch can collect
            // several claimers.
            active->claimers.emplace_back(listener);
            if (single->isSwallowTouches()) {
                active->swallowed = true;
                break;
            }
        }
        if (event.isStopped())
            break;
    }
    if (event.isStopped()) {
        // Later listeners never saw these touches begin, so they must not see the rest either.
        for (Touch* touch : raw) {
            ActiveTouch* active = findTouch(touch->getId());
            // Claims made before the stop remain, and those claimers, the stopper included if it
            // claimed, still get the moves and the end. The mark only closes the touch to the
            // all-at-once listeners.
            if (active != nullptr && active->touch.get() == touch)
                active->swallowed = true;
        }
        return;
    }

    // A touch claimed without swallowing is passed on as well. If touch 1 is unclaimed, touch 2
    // swallowed and touch 3 ended by a handler, only touch 1 goes on.
    std::vector<Touch*> remaining;
    for (Touch* touch : raw) {
        const ActiveTouch* active = findTouch(touch->getId());
        if (active != nullptr && active->touch.get() == touch && !active->swallowed)
            remaining.push_back(touch);
    }
    dispatchToAllAtOnce(EventTouch::EventCode::BEGAN, remaining);
}

void EventDispatcher::cancelFor(EventListener* listener, Touch* touch) {
    // Hidden or paused claimers hear it too: letting a touch go is always safe, and a list row
    // scrolled out of sight must not keep its press.
    if (!m_enabled || !listener->m_registered)
        return;
    auto* single = static_cast<EventListenerTouchOneByOne*>(listener);
    if (!single->onTouchCancelled)
        return;
    // A new event, because the one that was stopped stays stopped and carries the ended code.
    EventTouch cancelled(EventTouch::EventCode::CANCELLED, {touch});
    cancelled.setCurrentTarget(listener->m_node);
    single->onTouchCancelled(touch, &cancelled);
}

void EventDispatcher::dispatchTouchPhase(EventTouch::EventCode code, const TouchPoints& points) {
    const DispatchScope scope(*this);
    // Copies of the records: handlers may end touches or remove listeners while this runs.
    std::vector<ActiveTouch> affected;
    for (const auto& point : points) {
        // Plain names, not structured bindings: the lambdas below capture them (clang 14 refuses).
        const int id = point.first;
        const Vec2& location = point.second;
        ActiveTouch* active = findTouch(id);
        if (active == nullptr)
            continue;  // never began, or already ended
        const bool repeated = std::any_of(affected.begin(), affected.end(),
                                          [id](const ActiveTouch& a) { return a.touch->getId() == id; });
        if (repeated)
            continue;
        // Done even while the switch is off, so the location is current when delivery starts
        // again. The copy below shares this touch object.
        active->touch->moveTo(location);
        affected.push_back(*active);
    }
    // The records go before any handler runs: a handler of an end sees the touch as no longer
    // down, and may begin the same id anew. It also precedes the switch check, so a touch lifted
    // while the switch is off is not left behind as active.
    if (endsTouch(code)) {
        std::erase_if(m_touches, [&](const ActiveTouch& active) {
            return std::any_of(affected.begin(), affected.end(),
                               [&](const ActiveTouch& a) { return a.touch == active.touch; });
        });
    }
    if (!m_enabled)
        return;

    std::vector<Touch*> raw;
    for (const ActiveTouch& active : affected) {
        if (active.delivered)
            raw.push_back(active.touch.get());
    }
    if (raw.empty())
        return;
    // Carries every delivered touch of the report, including swallowed ones; the all-at-once
    // listeners get a separate event without those.
    EventTouch event(code, raw);

    for (const ActiveTouch& active : affected) {
        if (!active.delivered)
            continue;
        for (const RefPtr<EventListener>& listener : active.claimers) {
            if (event.isStopped()) {
                // A claimer that stops a lift keeps it (a drag's end is no tap for what lies
                // under it); the claimers after it still let the touch go, as cancelled.
                if (code == EventTouch::EventCode::ENDED)
                    cancelFor(listener.get(), active.touch.get());
                continue;
            }
            // A claimer that cannot receive right now misses this call but keeps its claim, so
            // later moves reach it once it is shown or resumed.
            if (!canReceive(listener.get()))
                continue;
            auto* single = static_cast<EventListenerTouchOneByOne*>(listener.get());
            // Points at the listener's own callback instead of copying it; the loop's claimer
            // copies keep the listener alive during the call.
            EventListenerTouchOneByOne::TouchCallback* callback = nullptr;
            switch (code) {
                case EventTouch::EventCode::MOVED:
                    callback = &single->onTouchMoved;
                    break;
                case EventTouch::EventCode::ENDED:
                    callback = &single->onTouchEnded;
                    break;
                case EventTouch::EventCode::CANCELLED:
                    callback = &single->onTouchCancelled;
                    break;
                // The callers pass moves, ends and cancels only, as began events have their own
                // path. The callback stays null and is skipped below.
                case EventTouch::EventCode::BEGAN:
                    break;
            }
            if (callback == nullptr || !*callback)
                continue;
            event.setCurrentTarget(listener->m_node);
            (*callback)(active.touch.get(), &event);
        }
        if (event.isStopped())
            return;
    }

    std::vector<Touch*> remaining;
    for (const ActiveTouch& active : affected) {
        if (active.delivered && !active.swallowed)
            remaining.push_back(active.touch.get());
    }
    dispatchToAllAtOnce(code, remaining);
}

void EventDispatcher::dispatchToAllAtOnce(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
    if (touches.empty())
        return;
    const Order listeners = orderOf(EventListener::Type::TOUCH_ALL_AT_ONCE);
    if (listeners->empty())
        return;
    // Starts unstopped and lists just the touches left for these listeners.
    EventTouch event(code, touches);
    for (EventListener* listener : *listeners) {
        if (event.isStopped())
            break;
        if (!canReceive(listener))
            continue;
        auto* multi = static_cast<EventListenerTouchAllAtOnce*>(listener);
        // Copied before the call, unlike the one-by-one callbacks, so a handler that assigns a new
        // callback to its listener does not destroy the one that is running.
        EventListenerTouchAllAtOnce::TouchesCallback callback;
        switch (code) {
            case EventTouch::EventCode::BEGAN:
                callback = multi->onTouchesBegan;
                break;
            case EventTouch::EventCode::MOVED:
                callback = multi->onTouchesMoved;
                break;
            case EventTouch::EventCode::ENDED:
                callback = multi->onTouchesEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                callback = multi->onTouchesCancelled;
                break;
        }
        if (!callback)
            continue;
        // Null for a listener with a fixed priority, so handlers shared between both kinds must
        // allow for that.
        event.setCurrentTarget(listener->m_node);
        callback(touches, &event);
    }
}

// --- keys ----------------------------------------------------------------------------------------

void EventDispatcher::dispatchKeyEvent(KeyCode keyCode, bool pressed) {
    // Keys have no records or claims: a press and its release are separate events, each offered to
    // the listeners of that moment. A listener added while a key is held gets the release without
    // the press, and keys reported while the switch is off are not made up for later.
    if (!m_enabled)
        return;
    const DispatchScope scope(*this);
    const Order listeners = orderOf(EventListener::Type::KEYBOARD);
    EventKeyboard event(keyCode, pressed);
    for (EventListener* listener : *listeners) {
        if (event.isStopped())
            break;
        if (!canReceive(listener))
            continue;
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener);
        // Chosen and copied per listener, so replacing the callback from inside the handler
        // affects the next key event, not this call.
        const EventListenerKeyboard::KeyCallback callback =
            pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (!callback)
            continue;
        event.setCurrentTarget(listener->m_node);
        callback(keyCode, &event);
    }
}

}  // namespace engine
