#pragma once
// The scene-graph node: transform (position, anchor, size, scale, rotation), visibility, opacity
// and colour, a local z-order, a tag, children, running state, actions and scheduled callbacks.
//
// Conventions: points, origin bottom-left, y up; rotation in degrees, positive = clockwise. The
// anchor point (0..1 of the content size) is the pivot of scale and rotation and, unless
// `ignoreAnchorPointForPosition` is set (layers and scenes set it), the point that `position`
// places in the parent. Children draw in ascending local z-order (ties keep insertion order),
// those below zero behind their parent. A parent retains its children.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

namespace engine {

class Action;
class RenderQueue;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    Node();
    ~Node() override;

    static Node* create();
    virtual bool init();

    // --- transform -------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    void setScale(float scaleX, float scaleY);
    // The x scale; meaningful as "the" scale when x and y are equal.
    virtual float getScale() const { return m_scaleX; }
    virtual float getScaleX() const { return m_scaleX; }
    virtual float getScaleY() const { return m_scaleY; }

    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    // Parent space ← node space.
    AffineTransform getNodeToParentTransform() const;
    // World space ← node space (through every ancestor).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Node space relative to the anchor point, as touch handlers of centred widgets want it.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (axis-aligned bounds when rotated).
    Rect getBoundingBox() const;

    // --- appearance --------------------------------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return m_opacity; }
    // This node's opacity times its ancestors' as far as they cascade.
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled);

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled);

    // --- identity and hierarchy --------------------------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name);
    const std::string& getName() const;
    // The class name shown in scene dumps.
    virtual const char* getDescription() const { return "Node"; }

    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In insertion order; `getSortedChildren` gives draw order (a view of the node's own list, or
    // of a sorted copy of it, valid until its children change: copy it before adding, removing or
    // reordering).
    const std::vector<Node*>& getChildren() const { return m_children; }
    const std::vector<Node*>& getSortedChildren() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void reorderChild(Node* child, int localZOrder);

    // --- running state -----------------------------------------------------------------------------
    // Called when the node (or an ancestor) joins the running scene; resumes its actions, timers
    // and listeners. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // Called when it leaves; pauses them. Overrides must call the base.
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops actions and scheduled callbacks of this node and its children (on removal with cleanup).
    virtual void cleanup();

    // --- look ------------------------------------------------------------------------------------
    // Re-reads this node's own look (colours, pictures, fonts) after the program's look changed;
    // nodes that take theirs from a replaceable table override it. Nothing for a plain node.
    virtual void updateStyle() {}
    // Calls `updateStyle` on every node of this subtree, children before their parent, so that a
    // parent lays itself out over its children's new sizes. A node removed during the walk is not
    // visited; one added under a node the walk has not reached yet is, one added behind it is not
    // (it was made in the new look).
    void updateStyleOfTree();

    // --- actions -----------------------------------------------------------------------------------
    // Starting an action with a tag that a running action of this node has does NOT stop the
    // old one; callers that want one-at-a-time stop the tag first (`runActionReplacingTag`).
    Action* runAction(Action* action);
    Action* runActionReplacingTag(Action* action, int tag);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    std::size_t getNumberOfRunningActionsByTag(int tag) const;

    // --- scheduler ---------------------------------------------------------------------------------
    // Calls `update(dt)` every frame while the node runs.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(const SchedulerFunc& callback, float interval, unsigned runs, float delay,
                  const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, const std::string& key);
    void scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses / resumes this node's actions, timers and event listeners (not its children's).
    virtual void pause();
    virtual void resume();

    // --- drawing -----------------------------------------------------------------------------------
    // Emits this node and its visible children, in draw order, with `parentToWorld` as the parent's
    // transform and the inherited opacity and colour.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Emits this node alone; `toWorld` is its node-to-world transform. Nothing for a plain node.
    virtual void draw(RenderQueue& queue, const AffineTransform& toWorld);
    // The displayed opacity and colour of the frame being drawn (valid inside `draw`).
    std::uint8_t getDrawOpacity() const { return m_drawOpacity; }
    const Color3B& getDrawColor() const { return m_drawColor; }

protected:
    // Tells the director the picture changed, so the next frame is drawn.
    static void markSceneChanged();
    // Tells the director the tree's shape or order changed (orders cached over it are stale).
    static void markTreeChanged();
    // What a frame's walk reads of every node comes first, in as few cache lines as it takes;
    // what it never reads (the name, a sorted copy of the children) is kept aside, made on demand.
    int m_localZOrder = 0;
    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;

    std::uint8_t m_opacity = 255;
    Color3B m_color;
    std::uint8_t m_drawOpacity = 255;
    Color3B m_drawColor;
    bool m_visible = true;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;

    Node* m_parent = nullptr;       // weak: the parent retains this node
    std::vector<Node*> m_children;  // retained, in insertion order
    // The children changed order or number since the draw order was last worked out.
    mutable bool m_childrenOrderDirty = false;
    // m_children is also their draw order (ascending z-order, ties by arrival), as when children
    // are added in that order: no sorted copy is kept then.
    mutable bool m_childrenInDrawOrder = true;
    bool m_running = false;
    int m_tag = INVALID_TAG;
    std::uint64_t m_orderOfArrival = 0;  // insertion stamp: ties of z-order keep insertion order

private:
    // What few nodes have: a name, and the sorted copy of children added out of draw order.
    struct Extras;
    Extras& extras() const;
    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);

    mutable std::unique_ptr<Extras> m_extras;  // null until a name or a sorted copy is needed
};

}  // namespace engine
