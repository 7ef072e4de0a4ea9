#pragma once
// The base of touch and key listeners. A listener is registered with the event dispatcher either
// attached to a scene-graph node (front-most node first; it follows the node's pause and running
// state and goes when the node goes) or with a fixed priority. The handlers themselves are
// std::function members of the subclasses, set before or after registration.

#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class EventDispatcher;
class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD };

    Type getType() const { return m_type; }

    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // Paused with its node (the node left the running scene or was paused).
    bool isPaused() const { return m_paused; }
    // False before adding and as soon as it is removed (also mid-dispatch).
    bool isRegistered() const { return m_registered; }
    // Weak; null for fixed-priority listeners and once the listener is removed.
    Node* getAssociatedNode() const { return m_node; }

protected:
    explicit EventListener(Type type) : m_type(type) {}
    ~EventListener() override;

private:
    friend class EventDispatcher;

    Type m_type;
    bool m_enabled = true;
    bool m_paused = false;
    bool m_registered = false;
    Node* m_node = nullptr;  // weak: the node removes its listeners when destroyed
    int m_fixedPriority = 0;
    std::uint64_t m_registrationOrder = 0;  // ties of priority keep registration order
};

}  // namespace engine
