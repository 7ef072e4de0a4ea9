/*
 * Turns one tracked touch at a time into a press on a menu item. init registers a swallowing touch
 * listener whose callbacks lead to the onTouch methods; a touch that begins on an item stores its
 * id, and later events with another id are ignored. Ending, cancelling, disabling the menu,
 * leaving the scene or removing the pressed item through removeChild all go through
 * releaseSelection, which returns the menu to idle.
 */
#include "engine/nodes/Menu.h"

#include <algorithm>

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"

namespace engine {

Menu* Menu::create() {
    return makeAutoreleased<Menu>();
}

Menu* Menu::createWithItem(MenuItem* item) {
    // A null item gives an empty menu.
    return createWithArray(item != nullptr ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return makeAutoreleased<Menu>(items);
}

bool Menu::init() {
    return init({});
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    const Size win = Director::getInstance()->getWinSize();
    setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    for (MenuItem* item : items)
        addChild(item);

    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    if (listener == nullptr)
        return false;
    listener->setSwallowTouches(true);
    // The dispatcher drops the listener when this node is destroyed, so `this` stays valid.
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    return Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                 this);
}

void Menu::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        releaseSelection();
}

// The parent test rejects an item that left the menu during a press. Visibility is checked up to
// the root, since a hidden ancestor hides the item too.
bool Menu::isPressable(const MenuItem* item) const {
    if (item == nullptr || item->getParent() != this || !item->isEnabled())
        return false;
    for (const Node* node = item; node != nullptr; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const std::vector<Node*>& sorted = getSortedChildren();
    // Front-most first: the reverse of draw order.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        // Children that are not menu items become null here, which isPressable rejects.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (isPressable(item) && item->containsWorldPoint(worldPoint))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is still tracked.
    if (!m_enabled || m_touchId != -1 || !isVisible())
        return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (item == nullptr)
        return false;
    m_touchId = touch->getId();
    m_pressedItem = item;
    m_selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (touch->getId() != m_touchId || !m_pressedItem)
        return;
    // An item disabled or hidden during the press counts as left, even with the finger still over
    // it.
    const bool inside =
        isPressable(m_pressedItem.get()) && m_pressedItem->containsWorldPoint(touch->getLocation());
    if (inside && !m_selectedItem) {
        m_selectedItem = m_pressedItem;
        m_selectedItem->selected();
    } else if (!inside && m_selectedItem) {
        m_selectedItem->unselected();
        m_selectedItem = nullptr;
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (touch->getId() != m_touchId)
        return;
    // releaseSelection clears m_pressedItem, so the item is retained and the hit test done first.
    // The callback then runs with the menu already idle.
    RefPtr<MenuItem> item = m_pressedItem;
    const bool inside =
        item && m_enabled && isPressable(item.get()) && item->containsWorldPoint(touch->getLocation());
    releaseSelection();
    // Keep the menu alive too: the callback may tear the whole screen down.
    RefPtr<Menu> keepAlive(this);
    if (inside)
        item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (touch->getId() != m_touchId)
        return;
    releaseSelection();
}

void Menu::releaseSelection() {
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = nullptr;
    m_pressedItem = nullptr;
    m_touchId = -1;
}

void Menu::onExit() {
    releaseSelection();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Let go before the removal, while the item is still a child of this menu.
    if (child != nullptr && child == m_pressedItem.get())
        releaseSelection();
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding leaves gaps only between items. Two items 40 high with padding
    // 5 give 85, so y starts at 42.5 and the items land at 22.5 and -22.5. Children are taken in
    // list order, whatever their z-order.
    float height = -padding;
    for (Node* child : m_children)
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* child : m_children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0.f, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // The same sum along x: widths 30 and 50 with padding 10 give 90, so the items land at -30 and
    // 20.
    float width = -padding;
    for (Node* child : m_children)
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.f;
    for (Node* child : m_children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

}  // namespace engine
