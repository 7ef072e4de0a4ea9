/*
 * Implements the scene tree: transforms, inherited colour and opacity, ownership of children,
 * running state and drawing. A parent retains its children, while a child's parent pointer is weak
 * and is cleared when it is detached or the parent dies. Setters that alter the picture ask the
 * director for a redraw, and changes to the child list or its order are also reported as tree
 * changes. onEnter and onExit pass down the tree and resume or pause each node's callbacks,
 * actions and listeners. visit walks the tree in draw order, handing world transform, opacity and
 * colour down to each draw.
 */
#include "engine/nodes/Node.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/Prefetch.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Action.h"
#include "engine/nodes/ActionManager.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"

namespace engine {

namespace {
// Rises with each insertion or reorder, so siblings of equal z-order have a definite order, the
// latest drawn last.
std::uint64_t g_nextOrderOfArrival = 1;  // game-thread only
const std::string kUpdateKey = "__update__";

// The children as they were when a walk over them began: a child's onEnter or onExit may add or
// remove siblings. Lists of a few children (a tile's picture and label) are copied without an
// allocation.
class ChildSnapshot final {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : m_size(children.size()) {
        if (m_size <= kInline) {
            std::copy(children.begin(), children.end(), m_inline.begin());
        } else {
            m_heap = children;
        }
    }
    // Both ends choose the buffer by the stored size, so they point into the same one.
    Node* const* begin() const { return m_size <= kInline ? m_inline.data() : m_heap.data(); }
    Node* const* end() const { return begin() + m_size; }

private:
    static constexpr std::size_t kInline = 8;
    std::size_t m_size;
    std::array<Node*, kInline> m_inline{};
    std::vector<Node*> m_heap;  // used only above kInline children
};
}  // namespace

// Fields kept out of the node itself and allocated on first use, so a node without a name or a
// separate draw order does not carry them.
struct Node::Extras {
    std::string name;
    std::vector<Node*> sortedChildren;  // draw order of m_children, when it is not their own order
};

Node::Node() = default;

Node::~Node() {
    // Children may outlive this node if others retain them; they must not point back at it.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    // A node may be destroyed after the director is gone, so this must not create a new one. With
    // a director present, its scheduler and dispatcher have to forget the node, because their
    // callbacks can hold a bare pointer to it.
    Director* director = Director::getInstanceIfExists();
    if (director != nullptr) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

Node* Node::create() {
    return makeAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

void Node::markSceneChanged() {
    if (Director* director = Director::getInstanceIfExists())
        director->setNeedsRedraw();
}

// Kept apart from markSceneChanged: moving or recolouring a node needs only a redraw, while
// adding, removing or reordering one changes the tree as well.
void Node::markTreeChanged() {
    if (Director* director = Director::getInstanceIfExists())
        director->noteSceneGraphChanged();
}

Node::Extras& Node::extras() const {
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

void Node::setName(const std::string& name) {
    // Clearing the name of a node that has no extras allocates nothing.
    if (m_extras || !name.empty())
        extras().name = name;
}

const std::string& Node::getName() const {
    // Static, so the returned reference stays valid for a node without extras.
    static const std::string kNoName;
    return m_extras ? m_extras->name : kNoName;
}

// --- transform -----------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    if (m_position == position)
        return;
    m_position = position;
    markSceneChanged();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (m_anchorPoint == anchor)
        return;
    m_anchorPoint = anchor;
    markSceneChanged();
}

// The anchor is a fraction of the content size: (0.5, 0.5) on a 100 by 40 node gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    markSceneChanged();
}

void Node::setContentSize(const Size& size) {
    if (m_contentSize == size)
        return;
    m_contentSize = size;
    markSceneChanged();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}
void Node::setScaleX(float scale) {
    setScale(scale, m_scaleY);
}
void Node::setScaleY(float scale) {
    setScale(m_scaleX, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    if (m_scaleX == scaleX && m_scaleY == scaleY)
        return;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    markSceneChanged();
}

void Node::setRotation(float degrees) {
    if (m_rotation == degrees)
        return;
    m_rotation = degrees;
    markSceneChanged();
}

// Builds scale, then rotation, then translation, arranged so that the anchor point lands on the
// pivot. The anchor is therefore the fixed point of scaling and rotation.
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 pivotInParent = m_position;
    // Here the position names the unscaled rectangle's bottom-left corner, so the pivot lies one
    // anchor offset further. Position (10, 10) with anchor offset (50, 20) gives pivot (60, 30).
    if (m_ignoreAnchorPointForPosition)
        pivotInParent += anchor;

    float cosine = 1.f;
    float sine = 0.f;
    // An unrotated node skips the trigonometry and keeps exact values of 1 and 0.
    if (m_rotation != 0.f) {
        const double radians = static_cast<double>(m_rotation) * std::numbers::pi / 180.0;
        cosine = static_cast<float>(std::cos(radians));
        sine = static_cast<float>(std::sin(radians));
    }
    // Clockwise rotation in a y-up space: x' = x cos + y sin, y' = -x sin + y cos.
    AffineTransform t;
    t.a = cosine * m_scaleX;
    t.b = -sine * m_scaleX;
    t.c = sine * m_scaleY;
    t.d = cosine * m_scaleY;
    // Subtracts where the scaled and rotated anchor would fall. With scale 2, no rotation, anchor
    // (50, 20) and pivot (60, 30), the translation is (-40, -10), and the anchor maps to 2 × 50 -
    // 40 = 60 and 2 × 20 - 10 = 30.
    t.tx = pivotInParent.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivotInParent.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

// Applies the node's own transform first, then each ancestor's up to the root. Nothing is cached,
// so the cost of a call grows with the node's depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p != nullptr; p = p->m_parent) {
        t = t.concat(p->getNodeToParentTransform());
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// The AR variants measure from the anchor point instead of the bottom-left corner: on a 100 by 40
// node anchored at its centre, node point (50, 20) becomes (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// Covers the node's own content rectangle in the parent's space; children that reach outside it
// are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height));
}

// --- appearance ----------------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    if (m_visible == visible)
        return;
    m_visible = visible;
    markSceneChanged();
}

void Node::setOpacity(std::uint8_t opacity) {
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    markSceneChanged();
}

// Multiplies up the ancestors and stops at the first one that does not cascade, so nothing above
// that one counts. Each step rounds down: 128 under a parent of 128 gives 128 × 128 / 255 = 64.
// This answers at any time, while m_drawOpacity is refreshed only by visit.
std::uint8_t Node::getDisplayedOpacity() const {
    unsigned opacity = m_opacity;
    for (const Node* p = m_parent; p != nullptr && p->m_cascadeOpacity; p = p->m_parent) {
        opacity = opacity * p->m_opacity / 255u;
    }
    return static_cast<std::uint8_t>(opacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    m_cascadeOpacity = enabled;
    markSceneChanged();
}

void Node::setColor(const Color3B& color) {
    if (m_color == color)
        return;
    m_color = color;
    markSceneChanged();
}

// The same walk as for opacity, per channel, governed by its own cascade flag.
Color3B Node::getDisplayedColor() const {
    unsigned r = m_color.r, g = m_color.g, b = m_color.b;
    for (const Node* p = m_parent; p != nullptr && p->m_cascadeColor; p = p->m_parent) {
        r = r * p->m_color.r / 255u;
        g = g * p->m_color.g / 255u;
        b = b * p->m_color.b / 255u;
    }
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

void Node::setCascadeColorEnabled(bool enabled) {
    m_cascadeColor = enabled;
    markSceneChanged();
}

// --- hierarchy -----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // A null child gets through to the three-argument overload, which rejects it.
    addChild(child, child ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->m_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A node has one parent; adding it twice, or adding a node to itself, is a caller error that
    // must not corrupt the tree.
    if (child == nullptr || child == this || child->m_parent != nullptr)
        return;
    child->m_tag = tag;
    insertChild(child, localZOrder);
    // A child joining a running parent is entered at once, after insertion, so its onEnter already
    // sees its parent. Under a parent that is not running it waits for the parent's own onEnter.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder) {
    // Balanced by the release in detachChild or in the parent's destructor.
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_children.push_back(child);
    m_childrenOrderDirty = true;
    markSceneChanged();
    markTreeChanged();
}

void Node::removeChild(Node* child, bool cleanup) {
    // A node that is not a direct child of this one, null included, is ignored.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    detachChild(static_cast<std::size_t>(it - m_children.begin()), cleanup);
}

// The child leaves in a fixed order: onExit and cleanup run while it still has its parent, then
// the links are cut. The release comes last because it may destroy the child.
void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = m_children[index];
    if (child->m_running)
        child->onExit();
    if (cleanup)
        child->cleanup();
    child->m_parent = nullptr;
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    m_childrenOrderDirty = true;
    markSceneChanged();
    markTreeChanged();
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Removes the first match only; other children with the same tag stay.
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Taking the last child each time means no others have to shift. The list is tested afresh on
    // every pass, so a child added by another's onExit is removed too.
    while (!m_children.empty())
        detachChild(m_children.size() - 1, cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent != nullptr)
        m_parent->removeChild(this, cleanup);
}

// Looks at direct children only, in list order rather than draw order; the first match wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children) {
        if (child->m_tag == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : m_children) {
        if (child->getName() == name)
            return child;
    }
    return nullptr;
}

// Prepares the draw order without touching m_children, whose order other code such as the menu's
// alignment relies on. A separate sorted copy is made only when the list itself is out of order.
void Node::sortChildrenIfNeeded() const {
    // With no change since the last sort, the list is usable as it stands or the copy is still
    // complete.
    if (!m_childrenOrderDirty &&
        (m_childrenInDrawOrder || (m_extras && m_extras->sortedChildren.size() == m_children.size())))
        return;
    m_childrenOrderDirty = false;
    const auto drawsBefore = [](const Node* a, const Node* b) {
        return a->m_localZOrder != b->m_localZOrder ? a->m_localZOrder < b->m_localZOrder
                                                    : a->m_orderOfArrival < b->m_orderOfArrival;
    };
    // Children appended with equal z-order are already sorted by arrival. Adding A and B at z 0
    // and then C at z -1 breaks that, and the copy becomes C, A, B.
    m_childrenInDrawOrder = std::is_sorted(m_children.begin(), m_children.end(), drawsBefore);
    if (m_childrenInDrawOrder) {
        if (m_extras)
            m_extras->sortedChildren.clear();  // its storage is kept for a later reorder
        return;
    }
    // Assigning into the copy reuses its storage: no allocation once it has grown.
    std::vector<Node*>& sorted = extras().sortedChildren;
    sorted.assign(m_children.begin(), m_children.end());
    std::stable_sort(sorted.begin(), sorted.end(), drawsBefore);
}

// The reference is to live storage: adding, removing or reordering children can change or
// invalidate it.
const std::vector<Node*>& Node::getSortedChildren() const {
    sortChildrenIfNeeded();
    return m_childrenInDrawOrder ? m_children : m_extras->sortedChildren;
}

void Node::setLocalZOrder(int z) {
    // Setting the same z-order keeps the node's place among its equals, whereas calling
    // reorderChild with that z-order moves it behind them.
    if (m_localZOrder == z)
        return;
    if (m_parent != nullptr) {
        m_parent->reorderChild(this, z);
    } else {
        // Without a parent there is no list to reorder; the value is used when the node is added.
        m_localZOrder = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child == nullptr || child->m_parent != this)
        return;
    child->m_localZOrder = localZOrder;
    // Reordering moves the child behind others of the same z-order, as a new arrival would be.
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_childrenOrderDirty = true;
    markSceneChanged();
    markTreeChanged();
}

// --- running state -------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk, so a sibling added by a child's onEnter is entered by addChild,
    // although the snapshot lacks it.
    m_running = true;
    resume();
    const ChildSnapshot children(m_children);
    for (Node* child : children) {
        // Skips a child that was removed during the walk or is already running, so no child is
        // entered twice.
        if (child->m_parent == this && !child->m_running)
            child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    const ChildSnapshot children(m_children);
    for (Node* child : children) {
        if (child->m_parent == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the walk, so a child added by another's onExit is not entered under a parent
    // that is leaving.
    m_running = false;
    const ChildSnapshot children(m_children);
    for (Node* child : children) {
        if (child->m_parent == this && child->m_running)
            child->onExit();
    }
}

void Node::updateStyleOfTree() {
    // Retained: a node's updateStyle may replace its siblings' children (a board remakes its
    // tiles), and a child it drops must survive until the walk has left it.
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this)
            child->updateStyleOfTree();
    }
    // The node's own style comes after its children's.
    updateStyle();
}

// Drops the actions and scheduled callbacks of the whole subtree. Event listeners are not touched
// here; the destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : m_children)
        child->cleanup();
}

// Affects this node alone. Children are paused by their own onExit, so calling this directly
// leaves them running.
void Node::pause() {
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- actions -------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action == nullptr)
        return nullptr;
    Director* director = Director::getInstance();
    // A node paused on purpose keeps new actions paused too (the action manager forgets a target's
    // paused state once its last action ends; the scheduler keeps it).
    const bool paused = !m_running || director->getScheduler()->isTargetPaused(this);
    director->getActionManager()->addAction(action, this, paused);
    markSceneChanged();
    return action;
}

Action* Node::runActionReplacingTag(Action* action, int tag) {
    // The old action is stopped even when the new one is null.
    stopActionByTag(tag);
    if (action != nullptr)
        action->setTag(tag);
    return runAction(action);
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

std::size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsByTag(this, tag);
}

// --- scheduler -----------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare `this`, which is valid because the destructor unschedules
    // everything for this target. Scheduled before the node runs, it starts paused until onEnter
    // resumes it.
    Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority,
                                                            !m_running);
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned runs, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, runs, delay, !m_running, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::kRepeatForever, 0.f, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
    // With a single run the interval plays no part; only the delay decides when it fires.
    schedule(callback, 0.f, 1, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

// --- drawing -------------------------------------------------------------------------------------

namespace {

// Siblings' fields are asked for a few siblings ahead of the one drawing: a sprite draws in some
// 30 ns, memory answers in about three times that. A sprite's fields span its first three cache lines.
constexpr std::size_t kPrefetchDistance = 3;

inline void prefetchNode(const Node* node) {
    // 192 bytes are three cache lines of 64.
    prefetchRead(node, 192);
}

}  // namespace

// Draws the subtree: children with negative z-order, then the node itself, then the rest. A hidden
// node cuts off its whole subtree.
void Node::visit(RenderQueue& queue, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                 const Color3B& parentColor) {
    if (!m_visible)
        return;
    // Stored on the node because draw receives only the queue and the transform. Like the getters,
    // the product rounds down.
    m_drawOpacity = static_cast<std::uint8_t>(unsigned(m_opacity) * parentOpacity / 255u);
    m_drawColor = {static_cast<std::uint8_t>(unsigned(m_color.r) * parentColor.r / 255u),
                   static_cast<std::uint8_t>(unsigned(m_color.g) * parentColor.g / 255u),
                   static_cast<std::uint8_t>(unsigned(m_color.b) * parentColor.b / 255u)};
    const AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    // Without cascading, children start again from full opacity and white, so a faded parent does
    // not fade them.
    const std::uint8_t childOpacity = m_cascadeOpacity ? m_drawOpacity : 255;
    const Color3B childColor = m_cascadeColor ? m_drawColor : Color3B::white();

    // Held by reference with the count read once, so no draw may add, remove or reorder this
    // node's children.
    const std::vector<Node*>& children = getSortedChildren();
    std::size_t i = 0;
    const std::size_t count = children.size();
    // Fetches the first three children; from then on, drawing child i fetches child i + 3, so each
    // one is asked for once.
    for (std::size_t ahead = 0; ahead < kPrefetchDistance && ahead < count; ++ahead)
        prefetchNode(children[ahead]);
    for (; i < count && children[i]->m_localZOrder < 0; ++i) {
        if (i + kPrefetchDistance < count)
            prefetchNode(children[i + kPrefetchDistance]);
        children[i]->visit(queue, toWorld, childOpacity, childColor);
    }
    draw(queue, toWorld);
    // Continues at the index where the first loop stopped, the first child with z-order 0 or
    // above.
    for (; i < count; ++i) {
        if (i + kPrefetchDistance < count)
            prefetchNode(children[i + kPrefetchDistance]);
        children[i]->visit(queue, toWorld, childOpacity, childColor);
    }
}

// Draws nothing, so a plain node serves as a pure container.
void Node::draw(RenderQueue&, const AffineTransform&) {}

}  // namespace engine
