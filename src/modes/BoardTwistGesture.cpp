/*
 * Turns a two-finger touch into one quarter turn of the board. Touches with ids 0 and 1 are
 * remembered as they begin, every move compares their start and current places, and the first move
 * that passes all the tests rotates the board. From the first move with both fingers down the
 * board's tile control is off; it comes back when both are lifted, if the screen is then enabled.
 * Call attach before listen, which does not register without a screen.
 */
#include "modes/BoardTwistGesture.h"

#include <cmath>
#include <utility>

#include "board/Playground.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "modes/RootGameLayer.h"
#include "persistence/GlobalSettings.h"

void BoardTwistGesture::attach(RootGameLayer* screen, Playground* board) {
    m_screen = screen;
    m_board = board;
}

void BoardTwistGesture::listen() {
    // Set before the early return, so a call made without a screen is still remembered and
    // screenEntered can register later.
    m_isWanted = true;
    if (m_listener != nullptr || m_screen == nullptr)
        return;
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        touchesBegan(touches);
    };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>&, engine::Event*) { touchesMoved(); };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        touchesEnded(touches);
    };
    // A cancelled touch must release its finger too, or the gesture would never finish and the
    // tiles would stay off.
    listener->onTouchesCancelled = listener->onTouchesEnded;
    // The pointer is kept only when the dispatcher accepts the listener; otherwise it stays null
    // and a later call tries again.
    if (engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, m_screen))
        m_listener = listener;
}

void BoardTwistGesture::screenEntered() {
    if (m_isWanted && m_listener == nullptr)
        listen();
}

void BoardTwistGesture::screenExited() {
    // No end events will arrive for fingers still down, so the whole gesture is reset here.
    m_firstTouch = nullptr;
    m_secondTouch = nullptr;
    m_isGestureActive = false;
    m_isBoardTurned = false;
    m_listener = nullptr;  // removed with the screen's other listeners
}

bool BoardTwistGesture::screenTakesInput() const {
    return m_screen != nullptr && m_screen->getIsGameLayerEnabled() && m_screen->isVisible();
}

void BoardTwistGesture::touchesBegan(const std::vector<engine::Touch*>& touches) {
    if (!screenTakesInput())
        return;
    // Further fingers are ignored; the twist is read from these two ids alone.
    for (engine::Touch* touch : touches) {
        if (touch->getId() == 0)
            m_firstTouch = touch;
        else if (touch->getId() == 1)
            m_secondTouch = touch;
    }
}

void BoardTwistGesture::touchesMoved() {
    if (m_isBoardTurned || !m_firstTouch || !m_secondTouch || m_board == nullptr || !screenTakesInput())
        return;
    // Comes before the distance tests, so two moving fingers stop tile swipes even when they never
    // turn the board.
    m_board->disableTilesControl();
    m_isGestureActive = true;
    // Orders the fingers by height on every move. After a swap the first may hold id 1, which is
    // why touchesEnded compares pointers and not ids.
    if (m_firstTouch->getLocation().y > m_secondTouch->getLocation().y)
        std::swap(m_firstTouch, m_secondTouch);
    engine::Touch* lower = m_firstTouch.get();
    engine::Touch* right = m_firstTouch->getLocation().x > m_secondTouch->getLocation().x
                               ? m_firstTouch.get()
                               : m_secondTouch.get();

    const engine::Vec2 start0 = m_screen->convertToNodeSpace(m_firstTouch->getStartLocation());
    const engine::Vec2 start1 = m_screen->convertToNodeSpace(m_secondTouch->getStartLocation());
    const engine::Vec2 now0 = m_screen->convertToNodeSpace(m_firstTouch->getLocation());
    const engine::Vec2 now1 = m_screen->convertToNodeSpace(m_secondTouch->getLocation());
    // Fingers too close are a pinch or a slip, too far apart are not both on the board.
    const float d0 = start0.distance(start1);
    const engine::Size board = m_board->getPlaygroundSize();
    // Both limits are allowed: on a board 600 wide, starting distances from 200 to 600 go on.
    if (d0 < board.width / 3.f || d0 > board.width)
        return;
    // The board is the screen's child, so its position and the converted touches share one space.
    // Only the current places must lie inside.
    const engine::Rect area(m_board->getPositionX() - board.width / 2.f,
                            m_board->getPositionY() - board.height / 2.f, board.width, board.height);
    if (!area.containsPoint(now0) || !area.containsPoint(now1))
        return;
    const float swipe = GlobalSettings::getInstance()->getPlaygroundSwipeSensValue();
    // Measured straight from the start, not along the path, and both fingers must pass it: one
    // resting finger blocks the turn.
    if (start0.distance(now0) <= swipe || start1.distance(now1) <= swipe)
        return;
    const engine::Vec2 lowerStart = m_screen->convertToNodeSpace(lower->getStartLocation());
    const engine::Vec2 lowerNow = m_screen->convertToNodeSpace(lower->getLocation());
    const engine::Vec2 rightStart = m_screen->convertToNodeSpace(right->getStartLocation());
    const engine::Vec2 rightNow = m_screen->convertToNodeSpace(right->getLocation());
    const float e = lowerStart.x - lowerNow.x;
    const float g = rightStart.y - rightNow.y;
    // The larger movement decides, and a tie goes to the right finger. If the lower finger slides
    // from x 300 to 220 and the right one rises by 30, e is 80 and g is -30, so v is 80: clockwise
    // when upright, anticlockwise when flipped.
    const float v = std::abs(e) > std::abs(g) ? e : g;
    // A screen turned upside down sees the fingers' directions mirrored.
    const GAME::GameOrientation o = m_screen->getLayerOrientation();
    const bool flipped = o == GAME::GO_PORTRAIT_FLIPPED || o == GAME::GO_LANDSCAPE_FLIPPED;
    const bool clockwise = (v >= 0.f) != flipped;
    m_board->rotatePlayground(clockwise);
    m_isBoardTurned = true;
}

void BoardTwistGesture::touchesEnded(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        if (m_firstTouch.get() == touch)
            m_firstTouch = nullptr;
        else if (m_secondTouch.get() == touch)
            m_secondTouch = nullptr;
    }
    // Waits for both fingers. Lifting one and putting it back continues the same gesture, so the
    // board cannot turn twice.
    if (!m_firstTouch && !m_secondTouch && m_isGestureActive) {
        m_isGestureActive = false;
        // A screen covered meanwhile (alert, panel) keeps its board's swipes off.
        if (m_screen != nullptr && m_screen->getIsGameLayerEnabled() && m_board != nullptr)
            m_board->enableTilesControl();
        m_isBoardTurned = false;
    }
}
