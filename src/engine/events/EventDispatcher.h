#pragma once
// Routes touches and keys to listeners. (Being completed: listener classes, dispatch order,
// swallowing and the global switch.)

namespace engine {

class Node;

class EventDispatcher final {
public:
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // The global switch: while off, no touch or key reaches any listener.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled = true;
};

}  // namespace engine
