/*
 * Stacks numbered challenge rows on an inner layer and scrolls them by moving that layer, whose y
 * is the scroll offset: 0 puts the first row at the top, and larger values bring up later rows.
 * Drags, wheel notches and updateLayer change the offset; updateItemsLayer then derives each row's
 * visibility and fade from it, so it must run after a move. Snaps go through moveItemsLayerTo,
 * which refreshes the fade on a timer while the ease runs. The touch listener exists between
 * onEnter and onExit, and m_isPressBlocked tells the rows' callbacks that a touch was a drag.
 */
#include "challenges/ScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "style/StringsManager.h"

ScrollLayer* ScrollLayer::createLayer(engine::Size size, MarkGetter marks, AvailabilityGetter available) {
    return engine::makeAutoreleased<ScrollLayer>(size, std::move(marks), std::move(available));
}

bool ScrollLayer::initLayer(engine::Size size, MarkGetter marks, AvailabilityGetter available) {
    if (!engine::Layer::init())
        return false;
    setContentSize(size);
    m_markGetter = std::move(marks);
    m_availabilityGetter = std::move(available);
    m_rowHeight = size.height / static_cast<float>(kRowsInView);
    m_itemsLayer = engine::Layer::create();
    if (m_itemsLayer == nullptr)
        return false;
    m_itemsLayer->setContentSize(size);
    addChild(m_itemsLayer, 0);
    return true;
}

void ScrollLayer::addItem(LOCALITYC::StringName title, int index, std::function<void(int)> callback) {
    const std::string text =
        std::to_string(m_items.size() + 1) + ". " + StringsManager::getInstance()->getString(title);
    // The wrapper reads m_isPressBlocked at press time, so a drag that ends over this row starts
    // no level. The number in the title comes from the list position, not from the index.
    ScrollItem* item = ScrollItem::createItem({getContentSize().width, m_rowHeight}, title, index,
                                              [this, callback = std::move(callback)](int level) {
                                                  if (!m_isPressBlocked && callback)
                                                      callback(level);
                                              });
    if (item == nullptr)
        return;
    item->setButtonString(text);
    m_itemsLayer->addChild(item, static_cast<int>(m_items.size()));
    m_items.emplace_back(item);
    updateButtons();
}

// Rows hang down from the inner layer's top edge. In a list 600 high with rows of 100, row 0 sits
// at y 500 and row 6 at -100, and ten rows give a largest offset of 400.
void ScrollLayer::updateButtons() {
    const float height = m_itemsLayer->getContentSize().height;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->setPosition(0.f, height - m_rowHeight - m_rowHeight * static_cast<float>(i));
    m_maxScrollOffset = static_cast<float>(m_items.size()) * m_rowHeight - height;
    updateItemsLayer();
}

void ScrollLayer::updateLayer() {
    for (const auto& item : m_items)
        item->disableItem();
    const int available = m_availabilityGetter ? m_availabilityGetter() : 0;
    const int count = std::clamp(available, 0, static_cast<int>(m_items.size()));
    for (int i = 0; i < count; ++i) {
        ScrollItem* item = m_items[static_cast<std::size_t>(i)].get();
        item->enabledItem();
        if (m_markGetter)
            item->setMark(m_markGetter(item->getChallengesNameIndex()));
    }
    // With ten of twenty rows open the offset becomes six rows, so rows 7 to 10 show above two
    // closed ones. With ten of ten open, the snap pulls those six rows back to the limit of four.
    if (count > kRowsInView) {
        // The last open rows come into view.
        m_itemsLayer->setPosition(m_itemsLayer->getPositionX(), static_cast<float>(count - 4) * m_rowHeight);
        setItemsLayerOnPosition(0.f);
    }
    updateItemsLayer();
}

// Works in the inner layer's coordinates, where the window spans -l to top and a row's y is its
// lower edge. A row is hidden once more than half of it lies outside and fades linearly up to that
// point: with rows of 100, one reaching 25 past an edge gets 255 - 5.1 * 25, cut to 127.
void ScrollLayer::updateItemsLayer() {
    const float l = m_itemsLayer->getPositionY();
    const float h = m_rowHeight;
    const float top = m_itemsLayer->getContentSize().height - l;
    const float half = h / 2.f;
    for (const auto& item : m_items) {
        item->setVisible(false);
        item->setOpacity(255);
        const float y = item->getPositionY();
        if (y < -l - half || y > top - half)
            continue;
        item->setVisible(true);
        float opacity = 255.f;
        // The bands' outer ends are included: a row there is clear, not a flash of full opacity.
        if (y > top - h && y <= top - half)
            opacity = 255.f - (255.f / half) * (y - (top - h));
        else if (y >= -l - half && y < -l)
            opacity = 255.f - (255.f / half) * (-l - y);
        item->setOpacity(static_cast<std::uint8_t>(std::clamp(opacity, 0.f, 255.f)));
    }
}

// Past an end, the target is that end; otherwise it is the nearer row edge around the window's
// top. With rows of 100 and an offset of 230, the edges lie at +30 and -70, so the list goes to
// 200.
void ScrollLayer::setItemsLayerOnPosition(float duration) {
    const float l = m_itemsLayer->getPositionY();
    const float h = m_rowHeight;
    const float height = m_itemsLayer->getContentSize().height;
    float target = l;
    if (l < 0.f) {
        target = 0.f;
    } else if (l > m_maxScrollOffset) {
        target = m_maxScrollOffset;
    } else {
        // The row edges just above and just below the window's top edge.
        float above = 9999.f;  // none yet
        float below = 0.f;
        for (const auto& item : m_items) {
            const float f = l + (item->getPositionY() - height);
            if (f > 0.f && f < h)
                above = f;
            if (f > -h && f < 0.f)
                below = f;
        }
        // No edge above means that the list stands on a row boundary, where below is still 0 and
        // nothing moves, or that it is scrolled by less than the first row. In that case, with
        // rows of 100, an offset of 30 gives below = -70 and a target of 30 - (100 - 70) = 0,
        // while 70 gives -30 and a target of 100.
        if (above == 9999.f)
            target = std::fabs(below) < h / 2.f ? l - below : l - (h + below);
        else
            target = std::fabs(below) < std::fabs(above) ? l - below : l - above;
    }
    moveItemsLayerTo(target, duration);
}

void ScrollLayer::moveItemsLayerTo(float y, float duration) {
    m_snapTarget = y;
    const engine::Vec2 to(0.f, y);
    if (duration > 0.f) {
        startUpdateItemLayer();
        // The tag lets a new snap replace a running one. The closing calls stop the timer and
        // refresh once more, as its last tick may come before the final position.
        m_itemsLayer->runActionReplacingTag(
            engine::Sequence::create(
                engine::EaseOut::create(engine::MoveTo::create(duration, to), kSnapEaseRate),
                engine::CallFunc::create([this] { stopUpdateItemLayer(); }),
                engine::CallFunc::create([this] { updateItemsLayer(); })),
            kSnapActionTag);
    } else {
        m_itemsLayer->stopActionByTag(kSnapActionTag);
        m_itemsLayer->setPosition(to);
    }
}

void ScrollLayer::startUpdateItemLayer() {
    if (!isVisible())
        return;
    unschedule(kFadeTimerKey);
    schedule([this](float) { updateItemsLayer(); }, kFadeTimerSeconds, kFadeTimerKey);
}

void ScrollLayer::stopUpdateItemLayer() {
    unschedule(kFadeTimerKey);
}

bool ScrollLayer::scrollByRows(int rows) {
    if (!m_isEnabled || rows == 0 || !isShownOnScreen())
        return false;
    // From where a running snap is going, so quick notches add up.
    const bool easing = m_itemsLayer->getActionByTag(kSnapActionTag) != nullptr;
    // The inner max keeps the bounds in order when the rows do not fill the window; std::clamp is
    // undefined if the low bound exceeds the high one.
    const float from = std::clamp(easing ? m_snapTarget : m_itemsLayer->getPositionY(), 0.f,
                                  std::max(0.f, m_maxScrollOffset));
    // Rounding lands on a row boundary even from between rows: with rows of 100, an offset of 230
    // and one notch give round(3.3) * 100 = 300.
    const float to = std::clamp(std::round(from / m_rowHeight + static_cast<float>(rows)) * m_rowHeight, 0.f,
                                std::max(0.f, m_maxScrollOffset));
    if (to == from)
        return false;
    moveItemsLayerTo(to, kSnapSeconds);
    return true;
}

void ScrollLayer::updateStyle() {
    updateItemsLayer();
}

// --- touches -------------------------------------------------------------------------------------

bool ScrollLayer::isShownOnScreen() const {
    // A hidden ancestor leaves this node's own flag set, so the whole parent chain is checked.
    for (const engine::Node* node = this; node != nullptr; node = node->getParent())
        if (!node->isVisible())
            return false;
    return isRunning();
}

bool ScrollLayer::touchBegan(engine::Touch* touch, engine::Event*) {
    // Cleared before the checks, so a block left by the last drag ends with the next touch, even
    // one this list does not follow.
    m_isPressBlocked = false;
    if (!m_isEnabled || m_touchId != -1 || !isShownOnScreen())
        return false;
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    const engine::Size size = getContentSize();
    if (p.x < 0.f || p.y < 0.f || p.x > size.width || p.y > size.height)
        return false;
    m_touchId = touch->getId();
    m_dragStartLayer = m_itemsLayer->getPosition();
    m_deadZoneOffset = 0.f;
    m_isDragging = false;
    return true;
}

void ScrollLayer::touchMoved(engine::Touch* touch, engine::Event*) {
    if (touch->getId() != m_touchId)
        return;
    // Both points are in the list's own space, which does not move with the rows, so scrolling
    // cannot alter the measured distance.
    const float startY = convertToNodeSpace(touch->getStartLocation()).y;
    const float currentY = convertToNodeSpace(touch->getLocation()).y;
    if (!m_isDragging) {
        const float d = startY - currentY;
        if (std::fabs(d) <= m_rowHeight / 3.f)
            return;
        m_isDragging = true;
        // The dead zone is taken off the distance so that the rows do not jump when the drag
        // begins: with rows of 90, a finger 40 up moves them by 10.
        m_deadZoneOffset = d > 0.f ? -m_rowHeight / 3.f : m_rowHeight / 3.f;
        m_itemsLayer->stopActionByTag(kSnapActionTag);
    }
    const float lowest = -kOverscrollRows * m_rowHeight;
    const float highest = m_maxScrollOffset + kOverscrollRows * m_rowHeight;
    const float y = std::clamp(currentY - (startY + m_deadZoneOffset) + m_dragStartLayer.y, lowest, highest);
    m_itemsLayer->setPosition(m_dragStartLayer.x, y);
    updateItemsLayer();
}

void ScrollLayer::touchEnded(engine::Touch* touch, engine::Event* event) {
    if (touch->getId() != m_touchId)
        return;
    // Released before the drag check, so a plain tap also frees the list for the next touch.
    m_touchId = -1;
    if (!m_isDragging)
        return;  // a touch inside the dead zone is the row button's press
    setItemsLayerOnPosition(kSnapSeconds);
    updateItemsLayer();
    m_isDragging = false;
    // The drag ends here: no row press, and no tap for whatever lies under the lift (the menu
    // closes on a tap outside its card); the claimers after this list see the touch cancelled.
    m_isPressBlocked = true;
    if (event != nullptr)
        event->stopPropagation();
}

void ScrollLayer::onEnter() {
    engine::Layer::onEnter();
    if (m_listener != nullptr)
        return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return touchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { touchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { touchEnded(t, e); };
    // A cancelled touch is let go alike, but every claimer must hear of it: nothing is stopped.
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { touchEnded(t, nullptr); };
    // Ahead of the rows' buttons, which swallow their touches: a drag may start on a title.
    if (engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                                                 -1))
        m_listener = listener;
}

void ScrollLayer::onExit() {
    if (m_listener != nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener);
        m_listener = nullptr;
    }
    // A touch cut off by leaving must not keep its id, or touchBegan would refuse every touch
    // after the next onEnter.
    m_touchId = -1;
    m_isDragging = false;
    stopUpdateItemLayer();
    engine::Layer::onExit();
}
