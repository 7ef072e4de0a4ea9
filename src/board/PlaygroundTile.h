#pragma once
// One square of the board: a tinted background sprite and a value label, the tile's level (its
// face value is 2^level), the cell it stands on, and what a turn needs to know about it (previous
// cell, previous level, last action). Also used with TILE_EMPTY as the board's empty cells.

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/nodes/Layer.h"
#include "rules/TileStats.h"
#include "rules/TileValue.h"
#include "style/LabelStyles.h"

namespace engine {
class Action;
class DelayTime;
class Sequence;
class MoveTo;
class Sprite;
}  // namespace engine
class ColorLabel;

class PlaygroundTile : public engine::Layer {
public:
    // Action tags; starting an animation first stops the running one with the same tag on that node.
    static constexpr int kSlideTag = 989;        // tile: eased move to its new cell (run by the board)
    static constexpr int kPopTag = 54;           // sprite and label: pop-in / shrink; tile: delayed pop-in
    static constexpr int kNewLevelTag = 980;     // sprite and label: the merge bounce
    static constexpr int kDestroyTag = 56;       // tile: shrink, then leave the parent
    static constexpr int kLevelDelayTag = 1818;  // tile: picture catches up with a merged level
    static constexpr float kLabelRoom = 0.86f;   // of the picture's width a number may take
    static constexpr float kPopDuration = 0.07f;
    // Characters of the longest number a tile shows (2^kMaxTileLevel = 67108864).
    static constexpr std::size_t kLongestTitle = [] {
        std::size_t digits = 1;
        for (long long value = 1LL << kMaxTileLevel; value >= 10; value /= 10)
            ++digits;
        return digits;
    }();

    // Visible at once; null on failure.
    static PlaygroundTile* createTile(const engine::Size& size);
    // Hidden for `delay` seconds, then pops in from half size.
    static PlaygroundTile* createTileWithDelay(const engine::Size& size, float delay);

    using engine::Layer::init;
    bool init(const engine::Size& size) { return initTile(size); }
    bool init(const engine::Size& size, float delay) { return initTileWithDelay(size, delay); }
    virtual bool initTile(const engine::Size& size);
    virtual bool initTileWithDelay(const engine::Size& size, float delay);
    // A tile out of the board's pool made new again, as createTile / createTileWithDelay and then
    // setLevel(level) would make it: no animation, full size, visible (hidden for `delay` seconds
    // when delay > 0, then it pops in). The picture and label are kept and restyled in place, not
    // at all when they already show `level`.
    void reuse(const engine::Size& size, int level, float delay);

    virtual unsigned getPlaygroundIndex() const { return m_playgroundIndex; }
    virtual void setPlaygroundIndex(unsigned index) { m_playgroundIndex = index; }
    virtual TileAction getLastAction() const { return m_lastAction; }
    virtual void setLastAction(TileAction action) { m_lastAction = action; }
    virtual int getPreviousPlaygroundIndex() const { return m_previousPlaygroundIndex; }
    virtual void setPreviousPlaygroundIndex(int index) { m_previousPlaygroundIndex = index; }
    virtual engine::Size getTileSize() const { return m_tileSize; }
    virtual int getPreviousLevel() const { return m_previousLevel; }
    virtual void setPreviousLevel(int level) { m_previousLevel = level; }
    virtual int getCurrentLevel() const { return m_currentLevel; }

    // Set the current level (the previous level is untouched) and refresh the look.
    void setTileValue(TileValue value) { setLevel(static_cast<int>(value)); }
    void setLevel(int level);
    // Previous level = current, one level up, new look and the merge bounce.
    void increaseLevel();
    // The level rises at once; the picture follows after `delay` seconds (when the slide ends).
    void increaseLevelWithDelay(float delay);

    // 0..26 and 998 are themselves; every other number is TILE_EMPTY.
    static TileValue getTileValue(int level);
    TileValue getTileValue() const { return getTileValue(m_currentLevel); }
    // The level the picture shows now; lags behind the level while a merge is in flight.
    int getDisplayedLevel() const { return m_displayedLevel; }
    // Style keys of a level's background (texture role) and value label (label role).
    static int getTextureStyleForLevel(int level);
    static int getLabelStyleForLevel(int level);

    void updateTileData();
    // Refresh the look for the current style and resize to a new tile size.
    void restyle(const engine::Size& size);
    // (Re)creates the value label in that label style, with the style's text, at the tile's origin.
    void createTitle(LABELS::LabelName labelName);

    // The tile's delayed calls, one per slot: each is built once and run again while its delay
    // stays the same, so a turn builds no actions for them.
    enum DelaySlot { LEVEL_DELAY, POP_DELAY, LEAVE_DELAY, kDelaySlotCount };
    // Calls `call` after `delay` seconds under `tag`, replacing what runs under that tag. `call` is
    // only taken when the slot is built (first use or another delay): it must do the same each time.
    void runDelayedCall(DelaySlot slot, int tag, float delay, const std::function<void()>& call);
    // The eased move to `position` under kSlideTag (EaseOut of `rate`); one kept and re-aimed.
    void slideTo(const engine::Vec2& position, float duration, float rate);
    // Builds, without running them, what a turn runs on the tile: the slide, the merged level
    // shown and the pop-in after `slideDuration`, and `leave` after it when the tile is consumed
    // (as runDelayedCall would take it for LEAVE_DELAY). A new tile's first turns then build
    // nothing; the board calls it on the tiles it makes, which it does only with an empty pool.
    void prepareTurnActions(float slideDuration, float slideRate, const std::function<void()>& leave);

    void respawnAnimation();
    void newLevelAnimation();
    void destroyAnimation();
    // Leave the parent at once.
    void destroy();
    // Shrink, then leave the parent.
    void destroyWithAnimation();

    engine::Sprite* getBackgroundSprite() const { return m_background; }
    ColorLabel* getValueLabel() const { return m_label; }
    // The label style the value label shows now (follows the displayed level).
    LABELS::LabelName getValueLabelStyle() const { return m_labelStyle; }

    const char* getDescription() const override { return "PlaygroundTile"; }

private:
    void applyScale();
    // The delayed call of the slot, built for `delay` unless it already is and stands idle.
    engine::Action* delayedCall(DelaySlot slot, float delay, const std::function<void()>& call);
    // What LEVEL_DELAY calls: the picture catches up with the merged level and bounces.
    void showRaisedLevel();
    // `force` re-reads the styles even where the level's roles did not change (a style switch).
    void applyLook(bool force);
    // Runs `make()` on the sprite and the label (each gets its own action).
    template <typename MakeAction>
    void runOnFaces(int tag, MakeAction make);

    struct DelayedCall {
        engine::RefPtr<engine::Sequence> action;  // `wait`, then the call; null until built
        engine::RefPtr<engine::DelayTime> wait;   // inside `action`; retimed for another delay
        float delay = -1.f;                       // the delay it runs with now
    };
    DelayedCall m_delayed[kDelaySlotCount];
    engine::RefPtr<engine::MoveTo> m_slideMove;  // inside m_slide; re-aimed by each slide
    engine::RefPtr<engine::Action> m_slide;      // null until the first slide
    float m_slideDuration = -1.f;                // what m_slide was built for
    float m_slideRate = -1.f;

    float m_tileScaleX = 1.f;  // tile size ÷ background sprite content size (1 without a picture)
    float m_tileScaleY = 1.f;
    engine::Sprite* m_background = nullptr;  // weak: a child at z-order 1
    ColorLabel* m_label = nullptr;           // weak: a child at z-order 2, null until created
    // The label's scale at rest: below 1 when the number is wider than the tile's picture allows;
    // the pop animations scale around it.
    float m_labelRestScale = 1.f;
    // Sets m_labelRestScale (and the label's scale) so the number keeps inside the picture.
    void fitLabel();
    float restScaleOf(const engine::Node* face) const;
    LABELS::LabelName m_labelStyle = LABELS::TILE_NUMBER_0;  // the style the label was last given
    int m_lookLevel = -2;  // level whose picture and label are applied; -2 before the first look
    unsigned m_playgroundIndex = 0;
    TileAction m_lastAction = TILE_CREATED;
    int m_previousPlaygroundIndex = -1;  // -1 until the tile has stood on a cell for a turn
    engine::Size m_tileSize;
    int m_previousLevel = -1;  // -1 for a tile created this turn
    int m_currentLevel = 1;
    int m_displayedLevel = 1;
};
