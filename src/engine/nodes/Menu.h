#pragma once
// A window-sized holder of menu items that turns touches into presses. A touch that begins on an
// enabled, visible item selects it (the front-most item wins) and is swallowed; moving off that
// item unselects it and moving back on selects it again; lifting the finger on it activates it,
// lifting elsewhere (or a cancelled touch) does nothing. Other items are never picked up by a drag.
//
// Like a layer it ignores its anchor for position; a new menu sits at the window's centre, so
// items placed around (0, 0) appear around the centre (callers usually set the position).

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/MenuItem.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    // A disabled menu ignores touches (an item pressed at that moment is let go without activating).
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Stacks the items centred on the menu's origin, top to bottom / left to right.
    void alignItemsVertically(float padding = 5.f);
    void alignItemsHorizontally(float padding = 5.f);

    // The item currently pressed (selected), if any.
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }

    const char* getDescription() const override { return "Menu"; }
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    // The front-most enabled, visible item under the point.
    MenuItem* itemAt(const Vec2& worldPoint) const;
    bool isPressable(const MenuItem* item) const;
    void releaseSelection();

    bool m_enabled = true;
    RefPtr<MenuItem> m_pressedItem;   // the item the current touch began on; null when idle
    RefPtr<MenuItem> m_selectedItem;  // m_pressedItem while the touch is on it, else null
    int m_touchId = -1;               // -1 when no touch is tracked
};

}  // namespace engine
