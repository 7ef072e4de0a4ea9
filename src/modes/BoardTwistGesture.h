#pragma once
// The two-finger twist that turns a game screen's board by a quarter: two fingers on the board, a
// third of its width to its whole width apart, each moved further than a swipe. A lower finger
// sliding left or a right finger sliding down turns it clockwise in the upright postures. One
// quarter per gesture; the board reads no swipe while two fingers are down.

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"

class Playground;
class RootGameLayer;
namespace engine {
class EventListenerTouchAllAtOnce;
}

class BoardTwistGesture final {
public:
    BoardTwistGesture() = default;
    BoardTwistGesture(const BoardTwistGesture&) = delete;
    BoardTwistGesture& operator=(const BoardTwistGesture&) = delete;

    // `screen` is where the fingers are measured and the listener hangs; it owns this object and
    // the board. Both weak.
    void attach(RootGameLayer* screen, Playground* board);

    // Starts listening to the screen's touches (once) and keeps the twist on across scene exits.
    void listen();
    // The screen entered the scene again: a twist that was on listens again.
    void screenEntered();
    // The screen left the scene, which dropped its listeners: forget the fingers and the listener.
    void screenExited();

    void touchesBegan(const std::vector<engine::Touch*>& touches);
    void touchesMoved();
    void touchesEnded(const std::vector<engine::Touch*>& touches);

    bool isGestureActive() const { return m_isGestureActive; }
    bool isBoardTurned() const { return m_isBoardTurned; }
    bool isListening() const { return m_listener != nullptr; }

private:
    bool screenTakesInput() const;

    RootGameLayer* m_screen = nullptr;  // weak: owns this object
    Playground* m_board = nullptr;      // weak: the screen's child
    // The fingers with ids 0 and 1; retained while down. The first is the lower once both moved.
    engine::RefPtr<engine::Touch> m_firstTouch;
    engine::RefPtr<engine::Touch> m_secondTouch;
    bool m_isGestureActive = false;  // two fingers hold the board; its swipes are off
    bool m_isBoardTurned = false;    // the current gesture has already turned the board
    bool m_isWanted = false;         // listen() was called; the twist survives leaving the scene
    engine::EventListenerTouchAllAtOnce* m_listener = nullptr;  // weak: the dispatcher retains it
};
