/*
 * Turns a frame's queued input into calls on the event dispatcher, in the order the events
 * arrived. deliverPending takes the queue over and hands it to deliver, which walks it with one
 * index: pointer moves, wheel turns and keys are consumed singly, touches in runs. Keys pass
 * through keyCodeFor on the way. Nothing is remembered between calls.
 */
#include "engine/runtime/InputRouter.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/WheelRouter.h"
#include "engine/platform/NotificationCenter.h"

namespace engine {

KeyCode InputRouter::keyCodeFor(InputKey key) {
    switch (key) {
        case InputKey::Back:
            return KeyCode::BACK;
        case InputKey::Menu:
            return KeyCode::MENU;
        case InputKey::Left:
            return KeyCode::LEFT_ARROW;
        case InputKey::Right:
            return KeyCode::RIGHT_ARROW;
        case InputKey::Up:
            return KeyCode::UP_ARROW;
        case InputKey::Down:
            return KeyCode::DOWN_ARROW;
        case InputKey::Enter:
            return KeyCode::ENTER;
        case InputKey::Space:
            return KeyCode::SPACE;
        case InputKey::Tab:
            return KeyCode::TAB;
        case InputKey::BackTab:
            return KeyCode::BACK_TAB;
        case InputKey::Undo:
            return KeyCode::UNDO;
        default:
            break;
    }
    // Relies on the letters being contiguous in both enums: InputKey::C gives 2, hence KEY_A + 2.
    // Digit0 follows Z, so digits give 26 or more and fall through to the next test.
    const int letter = static_cast<int>(key) - static_cast<int>(InputKey::A);
    if (letter >= 0 && letter < 26)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + letter);
    const int digit = static_cast<int>(key) - static_cast<int>(InputKey::Digit0);
    if (digit >= 0 && digit < 10)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + digit);
    return KeyCode::NONE;
}

void InputRouter::deliverPending(std::vector<InputEvent>& pending, EventDispatcher& dispatcher) {
    if (pending.empty())
        return;
    std::vector<InputEvent> events;
    // Emptying `pending` before any handler runs keeps `events` fixed while deliver holds
    // references into it.
    events.swap(pending);
    deliver(events, dispatcher);
}

void InputRouter::deliver(const std::vector<InputEvent>& events, EventDispatcher& dispatcher) {
    using Type = InputEvent::Type;
    std::size_t i = 0;
    while (i < events.size()) {
        const InputEvent& first = events[i];
        if (first.type == Type::PointerMoved || first.type == Type::Wheel) {
            // The wheel is the mouse in use too.
            NotificationCenter::getInstance()->postNotification(kPointerMovedNotification);
            Director* director = Director::getInstanceIfExists();
            // Without a running scene the turn is dropped, though the notification has already
            // gone out.
            if (first.type == Type::Wheel && director != nullptr && director->getRunningScene() != nullptr)
                WheelRouter::scroll(*director->getRunningScene(), first.location, first.steps);
            ++i;
            continue;
        }
        if (!first.isTouch()) {
            dispatcher.dispatchKeyEvent(keyCodeFor(first.key), first.type == Type::KeyPressed);
            ++i;
            continue;
        }
        EventDispatcher::TouchPoints points;
        // The first event matches itself, so `i` moves on by at least one. Began 0, Began 1, Moved
        // 0 becomes a begin call with two points, then a move call with one.
        for (; i < events.size() && events[i].type == first.type; ++i) {
            points.emplace_back(events[i].touchId, events[i].location);
        }
        switch (first.type) {
            case Type::TouchBegan:
                dispatcher.handleTouchesBegin(points);
                break;
            case Type::TouchMoved:
                dispatcher.handleTouchesMove(points);
                break;
            case Type::TouchEnded:
                dispatcher.handleTouchesEnd(points);
                break;
            // Only TouchCancelled can get here, since the other types were consumed above.
            default:
                dispatcher.handleTouchesCancel(points);
                break;
        }
    }
}

}  // namespace engine
