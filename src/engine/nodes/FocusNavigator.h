#pragma once
// Keyboard and gamepad focus over the running scene, knowing nothing of what it moves over:
// Up / Down (inside a focus group) and Tab / Shift+Tab move the focus among the shown focusables
// that can take it, in reading order (top to bottom, then left to right), wrapping at both ends;
// Enter / Space press the focused one as a tap would. The mark appears only once such a key is
// used, and a pointer move or a touch hides it again, so a mouse-only player never sees it.
// Keys it uses are stopped; the others (and the arrows outside a group) go on to the screen.

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/KeyCode.h"
#include "engine/nodes/Node.h"

namespace engine {

class EventDispatcher;
class EventListener;
class Focusable;
class FocusGroup;

class FocusNavigator final {
public:
    // Before every listener of the scene, so it sees keys first.
    static constexpr int kListenerPriority = -1000;

    FocusNavigator() = default;
    ~FocusNavigator();
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    // Listens to keys, touches and pointer moves; `root` is the scene looked at, or the running
    // scene when null.
    void attach(EventDispatcher& dispatcher, Node* root = nullptr);
    void detach();

    // A key going down or up; true when the navigator used it (it is then stopped).
    bool handleKey(KeyCode code, bool pressed);
    // The mouse or a finger is in use: the mark goes.
    void hideMark();

    // The shown focusables that can take the focus now, in reading order, and the front-most
    // shown group they belong to (null outside every group).
    std::vector<Node*> candidates(FocusGroup** group = nullptr) const;
    Node* getFocused() const { return m_focused.get(); }
    bool isMarkShown() const { return m_markShown; }

private:
    Node* root() const;
    void move(int step, const std::vector<Node*>& items);
    void focus(Node* node);
    int indexOfFocused(const std::vector<Node*>& items) const;
    // The pressed item may be hidden now (a toggle showing its next option): the focus moves to
    // what shows in its place, or is let go.
    void refocusAfterPress(Node* pressed, const Rect& spot);

    EventDispatcher* m_dispatcher = nullptr;         // weak: the director's
    std::vector<RefPtr<EventListener>> m_listeners;  // registered with m_dispatcher
    RefPtr<Node> m_root;                             // null = the running scene
    RefPtr<Node> m_focused;                          // null until a key gives the focus
    bool m_markShown = false;                        // the focused node shows its mark
    KeyCode m_usedPress = KeyCode::NONE;             // a press used here: its release is ours too
};

}  // namespace engine
