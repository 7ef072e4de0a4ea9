/*
 * Searches the tree parent first, then children in sorted order, each later match overwriting the
 * earlier, so one pass yields both candidates for scroll to choose from.
 */
#include "engine/nodes/WheelRouter.h"

#include "engine/nodes/Node.h"
#include "engine/nodes/Scrollable.h"

namespace engine {

namespace {

// In draw order: the last found is the front-most.
void find(Node& node, const Vec2& at, Scrollable*& under, Scrollable*& any) {
    // Returning here also skips the children, whatever their own visibility.
    if (!node.isVisible())
        return;
    if (auto* scrollable = dynamic_cast<Scrollable*>(&node)) {
        any = scrollable;
        const Rect box = node.getNodeToWorldTransform().apply(Rect(Vec2(), node.getContentSize()));
        if (box.containsPoint(at))
            under = scrollable;
    }
    for (Node* child : node.getSortedChildren())
        find(*child, at, under, any);
}

}  // namespace

bool WheelRouter::scroll(Node& root, const Vec2& worldPoint, int steps) {
    if (steps == 0)
        return false;
    Scrollable* under = nullptr;
    Scrollable* any = nullptr;
    find(root, worldPoint, under, any);
    Scrollable* target = under != nullptr ? under : any;
    // Also false when the target cannot move; no other is tried.
    return target != nullptr && target->scrollBy(steps);
}

}  // namespace engine
