/*
 * Turns key presses into a focus that walks over the nodes of a scene. Each press handled by
 * handleKey() scans the node tree afresh through candidates(), so no list of items can go stale
 * between keys. What lasts from key to key is the focused node, whether its mark shows, and which
 * press was used here. Touches and pointer moves drop only the mark, so a later key can bring it
 * back on the same node. attach() connects the listeners and detach() undoes it.
 */
#include "engine/nodes/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Event.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/PointerMoved.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Focusable.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/NotificationCenter.h"

namespace engine {

namespace {

struct Placed {
    Node* node = nullptr;
    Rect box;                     // world
    FocusGroup* group = nullptr;  // the nearest group around it; null outside every group
};

Rect worldBox(const Node& node) {
    return node.getNodeToWorldTransform().apply(Rect(Vec2(), node.getContentSize()));
}

// In draw order, so the last shown group found is the front-most.
void collect(Node& node, FocusGroup* enclosing, std::vector<Placed>& items, FocusGroup*& front) {
    // A hidden node cuts off its whole subtree, groups included, even where the children are
    // themselves visible.
    if (!node.isVisible())
        return;
    // Set before the focusable test, so a node that is both group and focusable counts as inside
    // itself. `enclosing` is a copy for this subtree, while `front` is shared by the whole walk: a
    // nested group replaces its parent there.
    if (auto* group = dynamic_cast<FocusGroup*>(&node)) {
        enclosing = group;
        front = group;
    }
    if (const auto* f = dynamic_cast<const Focusable*>(&node); f != nullptr && f->canTakeFocus()) {
        items.push_back({&node, worldBox(node), enclosing});
    }
    for (Node* child : node.getSortedChildren())
        collect(*child, enclosing, items, front);
}

}  // namespace

void FocusNavigator::refocusAfterPress(Node* pressed, const Rect& spot) {
    const std::vector<Node*> items = candidates();
    if (std::find(items.begin(), items.end(), pressed) != items.end())
        return;
    // A toggle shows its next option in the pressed one's place: the focus stays on that spot.
    // Anything else (a new page) starts again from its first item at the next key.
    const Vec2 centre(spot.getMidX(), spot.getMidY());
    for (Node* item : items) {
        const Rect box = worldBox(*item);
        // Testing both centres copes with differing sizes. With a spot spanning x 0 to 100 and a
        // new item spanning 0 to 300, the item's centre (150) misses the spot, but the item
        // contains the spot's centre (50).
        if (box.containsPoint(centre) || spot.containsPoint(Vec2(box.getMidX(), box.getMidY()))) {
            focus(item);
            return;
        }
    }
    focus(nullptr);
}

FocusNavigator::~FocusNavigator() {
    detach();
}

void FocusNavigator::attach(EventDispatcher& dispatcher, Node* rootNode) {
    // Attaching twice must not leave two sets of listeners; this also forgets the old focus and
    // root.
    detach();
    m_dispatcher = &dispatcher;
    m_root = rootNode;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode code, Event* event) {
        if (handleKey(code, true))
            event->stopPropagation();
    };
    keys->onKeyReleased = [this](KeyCode code, Event* event) {
        if (handleKey(code, false))
            event->stopPropagation();
    };
    auto* touches = EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { hideMark(); };
    for (EventListener* listener : std::initializer_list<EventListener*>{keys, touches}) {
        dispatcher.addEventListenerWithFixedPriority(listener, kListenerPriority);
        m_listeners.emplace_back(listener);
    }
    NotificationCenter::getInstance()->addObserver(this, kPointerMovedNotification,
                                                   [this](Ref*) { hideMark(); });
}

void FocusNavigator::detach() {
    // The director (and its dispatcher) may be gone already when the program ends.
    Director* director = Director::getInstanceIfExists();
    // m_dispatcher is a raw pointer, so it is only compared here, and followed once it proves to
    // be the director's present one.
    if (m_dispatcher != nullptr && director != nullptr && director->getEventDispatcher() == m_dispatcher) {
        for (const auto& listener : m_listeners)
            m_dispatcher->removeEventListener(listener.get());
    }
    if (m_dispatcher != nullptr)
        NotificationCenter::getInstance()->removeObserver(this, kPointerMovedNotification);
    m_listeners.clear();
    m_dispatcher = nullptr;
    // Must come before m_focused is cleared, as the mark is taken off through it.
    hideMark();
    m_focused = nullptr;
    m_root = nullptr;
}

Node* FocusNavigator::root() const {
    if (m_root)
        return m_root.get();
    Director* director = Director::getInstanceIfExists();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

std::vector<Node*> FocusNavigator::candidates(FocusGroup** groupOut) const {
    std::vector<Placed> items;
    FocusGroup* group = nullptr;
    if (Node* r = root()) {
        bool shown = true;
        // collect() looks only from the root downwards, so a hidden ancestor above the root has to
        // be found here.
        for (const Node* n = r; n != nullptr; n = n->getParent())
            shown = shown && n->isVisible();
        if (shown)
            collect(*r, nullptr, items, group);
    }
    // Only the front-most group's items (or, with no group shown, all of them).
    std::erase_if(items, [group](const Placed& item) { return item.group != group; });
    if (groupOut != nullptr)
        *groupOut = group;
    // Reading order: rows from the top (a row is the items whose centres lie within half the
    // smaller height of the row's first), each row from the left.
    std::stable_sort(items.begin(), items.end(),
                     [](const Placed& a, const Placed& b) { return a.box.getMidY() > b.box.getMidY(); });
    std::vector<Node*> ordered;
    // Centres are compared with the row's first item, so a row cannot drift downwards. With
    // heights of 30 the limit is 15: centres at 200 and 190 share a row, but 180 starts another,
    // being 20 from the first.
    for (std::size_t start = 0; start < items.size();) {
        std::size_t end = start + 1;
        while (end < items.size() &&
               std::fabs(items[end].box.getMidY() - items[start].box.getMidY()) <
                   std::min(items[end].box.size.height, items[start].box.size.height) / 2.f)
            ++end;
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(start),
                         items.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Placed& a, const Placed& b) { return a.box.getMidX() < b.box.getMidX(); });
        for (std::size_t i = start; i < end; ++i)
            ordered.push_back(items[i].node);
        start = end;
    }
    return ordered;
}

// Gives -1 both when nothing is focused and when the focused node is hidden or outside the
// front-most group.
int FocusNavigator::indexOfFocused(const std::vector<Node*>& items) const {
    const auto it = std::find(items.begin(), items.end(), m_focused.get());
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void FocusNavigator::focus(Node* node) {
    if (m_focused && m_focused.get() != node) {
        if (auto* f = dynamic_cast<Focusable*>(m_focused.get()))
            f->setFocusMarked(false);
    }
    m_focused = node;
    m_markShown = node != nullptr;
    if (auto* f = dynamic_cast<Focusable*>(node))
        f->setFocusMarked(true);
}

// m_focused is kept, which lets move() show the mark again in the same place.
void FocusNavigator::hideMark() {
    if (m_markShown && m_focused) {
        if (auto* f = dynamic_cast<Focusable*>(m_focused.get()))
            f->setFocusMarked(false);
    }
    m_markShown = false;
}

void FocusNavigator::move(int step, const std::vector<Node*>& items) {
    if (items.empty())
        return;
    const int n = static_cast<int>(items.size());
    const int at = indexOfFocused(items);
    // In C++ the remainder of a negative number is not positive, hence the added n below: with 4
    // items, stepping -1 from 0 gives -1, then 3. Stepping +1 from 3 gives 0.
    int next = 0;
    if (at < 0)
        next = step > 0 ? 0 : n - 1;  // nothing focused here yet: the first (or last) item
    else if (!m_markShown)
        next = at;  // the mark was hidden: it comes back where it was
    else
        next = ((at + step) % n + n) % n;
    focus(items[static_cast<std::size_t>(next)]);
}

bool FocusNavigator::handleKey(KeyCode code, bool pressed) {
    if (!pressed) {
        const bool ours = code == m_usedPress;
        if (ours)
            m_usedPress = KeyCode::NONE;
        return ours;
    }
    FocusGroup* group = nullptr;
    const std::vector<Node*> items = candidates(&group);
    bool used = false;
    switch (code) {
        case KeyCode::TAB:
        case KeyCode::BACK_TAB:
            used = !items.empty();
            move(code == KeyCode::TAB ? 1 : -1, items);
            break;
        case KeyCode::UP_ARROW:
        case KeyCode::DOWN_ARROW:
            // Inside a group the arrows are used even when it has no items, so they do not reach
            // the screen below.
            used = group != nullptr;
            if (used)
                move(code == KeyCode::DOWN_ARROW ? 1 : -1, items);
            break;
        case KeyCode::ENTER:
        case KeyCode::SPACE: {
            const int at = indexOfFocused(items);
            if (m_markShown && at >= 0) {
                used = true;
                // The item and what it belongs to may go with the press.
                RefPtr<Node> keep = m_focused;
                // Measured before the press, which may move the node or take it out of the scene.
                const Rect spot = worldBox(*keep);
                if (auto* f = dynamic_cast<Focusable*>(keep.get()))
                    f->pressByKey();
                // If the press itself changed the focus, for instance through detach(), that
                // result stands.
                if (m_focused == keep)
                    refocusAfterPress(keep.get(), spot);
            } else if (group != nullptr) {
                used = true;
                // Only Enter can confirm. Space, or an Enter the group declines, shows the mark
                // instead: on the node that had it, or else on the first item.
                if (code != KeyCode::ENTER || !group->confirmByKey())
                    move(1, items);
            }
            break;
        }
        case KeyCode::BACK:
            used = group != nullptr && group->cancelByKey();
            break;
        default:
            break;
    }
    // Remembered so that the matching release is stopped as well, and listeners further on do not
    // get a release without its press.
    if (used)
        m_usedPress = code;
    return used;
}

}  // namespace engine
