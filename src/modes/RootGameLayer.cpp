/*
 * Handles what board screens have in common: arrow keys, the single modal alert, and taps that
 * dismiss an alert or the game-over panel. The alert is held by no member; it is found through its
 * child tag, so whatever carries that tag counts as the alert. Each touch is recorded when it
 * begins and judged when it ends against that record. The listener lives from onEnter to onExit,
 * and subclasses change the behaviour through the virtual methods it calls.
 */
#include "modes/RootGameLayer.h"

#include <utility>

#include "board/Playground.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "modes/GameOverLayer.h"
#include "widgets/AlertLayer.h"

bool RootGameLayer::init() {
    return engine::Layer::init();
}

void RootGameLayer::moveUp() {
    playKeyMove(Playground::DIRECTION_UP);
}

void RootGameLayer::moveDown() {
    playKeyMove(Playground::DIRECTION_DOWN);
}

void RootGameLayer::moveLeft() {
    playKeyMove(Playground::DIRECTION_LEFT);
}

void RootGameLayer::moveRight() {
    playKeyMove(Playground::DIRECTION_RIGHT);
}

void RootGameLayer::addAlertOverBoard(engine::Node* alert, const engine::Vec2& boardCentre, int z) {
    alert->setPosition(boardCentre);
    alert->setRotation(getRotationForOrientation());
    addChild(alert, z, kAlertTag);
}

// Works as a toggle: an open alert is closed first, then a visible panel is dismissed, and only a
// bare board gets a new alert. The order matters because an alert may lie over the panel, and one
// press should do one thing.
void RootGameLayer::showLeaveAlert(const engine::Node* panel, const engine::Vec2& boardCentre,
                                   const engine::Size& boardSize, const LeaveAlertTexts& texts, int z,
                                   std::function<void()> leave) {
    if (isAlertVisible()) {
        // Enabled directly because removeAlerts() only detaches a tagged node that is not an
        // AlertLayer, and that runs no cancel callback.
        enabledGameLayer();
        removeAlerts();
        return;
    }
    if (panel != nullptr && panel->isVisible()) {
        enabledGameLayer();  // hides the panel: the finished board shows again
        return;
    }
    AlertLayer* alert = AlertLayer::createLayer(
        boardSize, texts.titleStyle, texts.title, LABELS::ALERT_CONFIRM_BUTTON, texts.yes,
        LABELS::ALERT_CANCEL_BUTTON, texts.no, [leave = std::move(leave)](engine::Ref*) { leave(); },
        [this](engine::Ref*) { enabledGameLayer(); });
    if (alert == nullptr)
        return;
    alert->setIsNeedToCloseAfterConfirm(false);
    addAlertOverBoard(alert, boardCentre, z);
    alert->show();
    // Disabled only once the alert exists and is shown; if creation failed, the early return above
    // leaves the game playable instead of locked with nothing to dismiss.
    disableGameLayer();
}

bool RootGameLayer::isAlertVisible() {
    return getChildByTag(kAlertTag) != nullptr;
}

void RootGameLayer::removeAlerts() {
    // An AlertLayer is cancelled so that its own cancel handling runs; any other node under the
    // tag is simply detached.
    if (auto* alert = dynamic_cast<AlertLayer*>(getChildByTag(kAlertTag)))
        alert->cancel();
    else if (engine::Node* other = getChildByTag(kAlertTag))
        other->removeFromParent();
}

bool RootGameLayer::touchBegan(engine::Touch*, engine::Event*) {
    return isVisible();
}

void RootGameLayer::disableGameLayer() {
    if (m_isGameLayerEnabled)
        m_isGameLayerEnabled = false;
}

void RootGameLayer::enabledGameLayer() {
    if (!m_isGameLayerEnabled)
        m_isGameLayerEnabled = true;
}

void RootGameLayer::touchMoved(engine::Touch*, engine::Event*) {}

void RootGameLayer::noteTouchStart(const engine::Touch* touch) {
    if (touch == nullptr)
        return;
    // Indexing creates the record or reuses the one under this id. Both fields are then
    // overwritten, so nothing of an earlier touch with the same id survives.
    TouchStart& start = m_touchStarts[touch->getId()];
    // The record holds a reference, which keeps the alert's address from being reused while the
    // finger is down. The pointer comparison in touchEnded() therefore can't mistake a newer alert
    // for this one.
    start.alert = getChildByTag(kAlertTag);
    start.isPanelShown = m_gameOverLayer != nullptr && m_gameOverLayer->isVisible();
}

void RootGameLayer::touchEnded(engine::Touch* touch, engine::Event*) {
    if (touch == nullptr)
        return;
    TouchStart start;
    // The record is taken out before the visibility check, so it is dropped even when the layer
    // was hidden during the touch. A touch with no record keeps the defaults, null and false, and
    // dismisses nothing.
    if (auto found = m_touchStarts.find(touch->getId()); found != m_touchStarts.end()) {
        start = std::move(found->second);
        m_touchStarts.erase(found);
    }
    if (!isVisible())
        return;
    // A tap outside dismisses; a drag that began on the alert or panel and was let go off it
    // is no tap.
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    const engine::Vec2 began = convertToNodeSpace(touch->getStartLocation());
    const auto outside = [&](const engine::Node* node) {
        // Both ends of the touch must lie off the node. The points are in this layer's space,
        // which suits getRect() because the nodes tested are children of this layer.
        const engine::Rect rect = getRect(node);
        return !rect.containsPoint(point) && !rect.containsPoint(began);
    };
    engine::Node* alert = getChildByTag(kAlertTag);
    if (alert != nullptr && alert == start.alert.get() && outside(alert))
        removeAlerts();
    // Visibility is tested again here because dismissing the alert just above may already have
    // resumed the game and hidden the panel.
    if (start.isPanelShown && m_gameOverLayer != nullptr && m_gameOverLayer->isVisible() &&
        outside(m_gameOverLayer))
        enabledGameLayer();
}

float RootGameLayer::getRotationForOrientation() const {
    return GAME::isLandscape(m_layerOrientation) ? 90.f : 0.f;
}

engine::Rect RootGameLayer::getRect(const engine::Node* node) {
    if (node == nullptr)
        return {};
    const engine::Size& size = node->getContentSize();
    // Position is taken as the centre: a 40 by 20 node at (100, 50) covers x 80 to 120 and y 40 to
    // 60. Scale and rotation are not counted.
    return {node->getPositionX() - size.width / 2.f, node->getPositionY() - size.height / 2.f, size.width,
            size.height};
}

void RootGameLayer::onEnter() {
    engine::Layer::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        // Recorded before touchBegan() runs, so the record shows the screen as it was before a
        // subclass reacts to the touch.
        noteTouchStart(touch);
        return touchBegan(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { touchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { touchEnded(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void RootGameLayer::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    // With the listener gone no end will arrive for touches still down; clearing also releases the
    // alerts their records hold.
    m_touchStarts.clear();
    engine::Layer::onExit();
}
