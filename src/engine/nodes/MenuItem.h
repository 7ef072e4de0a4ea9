#pragma once
// The base of pressable menu entries: an enabled flag, a selected (pressed) state and the callback
// that `activate` calls with the item as sender. A Menu drives them from touches; the item's
// touch area is its content rectangle. It takes the keyboard's focus while it and its menu are
// enabled; whoever draws it shows the focus mark (see setFocusMarkCallback).

#include <functional>

#include "engine/nodes/Focusable.h"
#include "engine/nodes/Node.h"

namespace engine {

class MenuItem : public Node, public Focusable {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = {});
    bool init() override;
    bool init(Callback callback);

    // Calls the callback when enabled. The item stays alive for the call even if the callback
    // removes it (or its whole screen).
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // Whether a point in world space falls on the item (its content rectangle, edges included).
    bool containsWorldPoint(const Vec2& worldPoint) const;
    // The content rectangle in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

    const char* getDescription() const override { return "MenuItem"; }

    bool canTakeFocus() const override;
    // False: the item is for pointers only and keys pass it by (a control whose key is elsewhere).
    void setKeyFocusable(bool focusable) { m_keyFocusable = focusable; }
    // What a tap does: selected, unselected, activated.
    void pressByKey() override;
    void setFocusMarked(bool marked) override;
    bool isFocusMarked() const { return m_focusMarked; }
    // Called with the mark's new state; the widget the item belongs to draws the mark.
    void setFocusMarkCallback(std::function<void(bool marked)> callback) {
        m_focusMarkCallback = std::move(callback);
    }

protected:
    Callback m_callback;
    bool m_keyFocusable = true;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_focusMarked = false;
    std::function<void(bool)> m_focusMarkCallback;
};

}  // namespace engine
