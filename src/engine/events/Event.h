#pragma once
// The base of the events the dispatcher hands to listeners. A handler may stop the event so no
// later listener sees it; while a handler runs, the current target is the node its listener is
// attached to (null for fixed-priority listeners).

namespace engine {

class Node;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };

    virtual ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Type getType() const { return m_type; }
    // No listener after the current one receives this event.
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }
    // Weak; valid only inside the handler.
    Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* target) { m_currentTarget = target; }

protected:
    explicit Event(Type type) : m_type(type) {}

private:
    Type m_type;
    bool m_stopped = false;
    Node* m_currentTarget = nullptr;  // weak
};

}  // namespace engine
