#pragma once
// The scrolling list of challenge rows: six rows fit its height. A drag past a third of a row moves
// the rows (up to two rows beyond either end); letting go snaps the row nearest the top edge to
// it with an ease. Rows fade out in the half row at either edge. Marks and the number of open
// levels come through two getters, so the list knows nothing of where they are kept.

#include <functional>
#include <vector>

#include "challenges/ScrollItem.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scrollable.h"
#include "style/StringNames.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class ScrollLayer final : public engine::Layer, public engine::Scrollable {
public:
    using MarkGetter = std::function<int(int)>;
    using AvailabilityGetter = std::function<int()>;

    static constexpr int kSnapActionTag = 325;
    static constexpr float kSnapSeconds = 0.2f;
    static constexpr float kSnapEaseRate = 2.f;
    static constexpr float kFadeTimerSeconds = 0.03f;
    static constexpr const char* kFadeTimerKey = "timer";
    static constexpr int kRowsInView = 6;
    static constexpr int kOverscrollRows = 2;

    static ScrollLayer* createLayer(engine::Size size, MarkGetter marks, AvailabilityGetter available);
    bool initLayer(engine::Size size, MarkGetter marks, AvailabilityGetter available);
    bool init(engine::Size size, MarkGetter marks, AvailabilityGetter available) {
        return initLayer(size, std::move(marks), std::move(available));
    }

    void addItem(LOCALITYC::StringName title, int index, std::function<void(int)> callback);
    // Opens the first rows the getter reports, shows their marks and scrolls to the last open rows.
    void updateLayer();
    void updateButtons();
    // Shows the rows inside the window and fades those in its edge bands.
    void updateItemsLayer();
    // Snaps the row nearest the top edge to it (or the list back inside its ends); at once for 0.
    void setItemsLayerOnPosition(float duration);
    void startUpdateItemLayer();
    void stopUpdateItemLayer();
    void setGetterCallbackForMark(MarkGetter marks) { m_markGetter = std::move(marks); }
    // One wheel notch scrolls one row (positive: towards the later levels), then snaps; false when
    // the list is off or already at that end.
    bool scrollByRows(int rows);
    bool scrollBy(int steps) override { return scrollByRows(steps); }
    void updateStyle() override;

    virtual bool getIsEnabled() const { return m_isEnabled; }
    virtual void setIsEnabled(bool enabled) { m_isEnabled = enabled; }

    bool touchBegan(engine::Touch* touch, engine::Event* event);
    void touchMoved(engine::Touch* touch, engine::Event* event);
    void touchEnded(engine::Touch* touch, engine::Event* event);

    float getRowHeight() const { return m_rowHeight; }
    float getMaxScrollOffset() const { return m_maxScrollOffset; }
    engine::Layer* getItemsLayer() const { return m_itemsLayer; }
    const std::vector<engine::RefPtr<ScrollItem>>& getItems() const { return m_items; }
    bool getIsDragging() const { return m_isDragging; }

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "ScrollLayer"; }

private:
    bool isShownOnScreen() const;
    // Eases the rows to `y` over `duration` with the fade kept current; at once for 0.
    void moveItemsLayerTo(float y, float duration);

    MarkGetter m_markGetter;
    AvailabilityGetter m_availabilityGetter;
    std::vector<engine::RefPtr<ScrollItem>> m_items;  // in list order, retained while listed
    float m_rowHeight = 0.f;                          // the list height / 6
    engine::Layer* m_itemsLayer = nullptr;            // weak: child, z-order 0; moved to scroll
    float m_maxScrollOffset = 0.f;                    // rows x row height - list height (may be < 0)
    engine::Vec2 m_dragStartLayer;                    // the items layer's position when the touch began
    float m_snapTarget = 0.f;                         // where the last snap goes (or went)
    float m_deadZoneOffset = 0.f;                     // +/- a third of a row once a drag started
    bool m_isDragging = false;
    // Set when the touch that just ended dragged: the row under the finger must not take it as a press.
    bool m_isPressBlocked = false;
    bool m_isEnabled = false;  // false at creation; touches are ignored while false
    int m_touchId = -1;        // the touch this list follows, -1 when none
    engine::EventListenerTouchOneByOne* m_listener = nullptr;  // weak: the dispatcher retains it
};
