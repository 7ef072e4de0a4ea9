#pragma once
// What a node must do to be reached by the keyboard or a gamepad (see FocusNavigator): say whether
// it can take the focus now, be pressed by a key exactly as a tap presses it, and show or hide its
// focus mark. Visibility is not its business: the navigator skips nodes not on screen.

namespace engine {

class Focusable {
public:
    virtual ~Focusable() = default;
    virtual bool canTakeFocus() const = 0;
    virtual void pressByKey() = 0;
    virtual void setFocusMarked(bool marked) = 0;
};

// A node that, while shown, holds the focus: only focusables inside the front-most shown group
// are reached, and the vertical arrows move the focus instead of going to the screen below (a
// menu page, an alert). Outside every group the arrows are the screen's and Tab moves the focus.
class FocusGroup {
public:
    virtual ~FocusGroup() = default;
    // Escape / back: true when the group handled it (an alert cancels itself).
    virtual bool cancelByKey() { return false; }
    // Enter while no focus is shown: true when the group handled it (an alert confirms).
    virtual bool confirmByKey() { return false; }
};

}  // namespace engine
