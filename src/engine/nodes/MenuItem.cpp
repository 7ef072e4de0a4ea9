/*
 * Holds the press state that a menu or the keyboard drives. The base selected and unselected just
 * flip a flag that subclasses can show, while activate runs the callback; pressByKey chains the
 * three once canTakeFocus agrees.
 */
#include "engine/nodes/MenuItem.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Menu.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    return makeAutoreleased<MenuItem>(std::move(callback));
}

bool MenuItem::init() {
    return init(Callback());
}

bool MenuItem::init(Callback callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_callback = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback)
        return;
    // The callback may drop the last reference to this item or replace the callback itself.
    RefPtr<MenuItem> keepAlive(this);
    const Callback callback = m_callback;
    callback(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    markSceneChanged();
}

bool MenuItem::canTakeFocus() const {
    if (!m_enabled || !m_callback || !m_keyFocusable)
        return false;
    // An item whose parent is not a Menu depends on its own flags alone.
    const auto* menu = dynamic_cast<const Menu*>(getParent());
    return menu == nullptr || menu->isEnabled();
}

void MenuItem::pressByKey() {
    if (!canTakeFocus())
        return;
    RefPtr<MenuItem> keepAlive(this);
    selected();
    unselected();
    activate();
}

void MenuItem::setFocusMarked(bool marked) {
    // Returning early keeps the callback from being told the same state twice in a row.
    if (m_focusMarked == marked)
        return;
    m_focusMarked = marked;
    markSceneChanged();
    if (m_focusMarkCallback)
        m_focusMarkCallback(marked);
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // Testing in the item's own space takes its scale and rotation, and those of its ancestors,
    // into account.
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

}  // namespace engine
