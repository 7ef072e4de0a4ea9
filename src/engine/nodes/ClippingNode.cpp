/*
 * Draws a node's subtree between a pushed and a popped clip rectangle on the render queue. The
 * rectangle is stored in node space and converted on each visit, so it follows moves of the node
 * and its parents. Without a region the plain Node visit runs.
 */
#include "engine/nodes/ClippingNode.h"

#include "engine/render/RenderQueue.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    return makeAutoreleased<ClippingNode>();
}

ClippingNode* ClippingNode::create(const Rect& clipRectInNodeSpace) {
    return makeAutoreleased<ClippingNode>(clipRectInNodeSpace);
}

bool ClippingNode::init() {
    return Node::init();
}

bool ClippingNode::init(const Rect& clipRectInNodeSpace) {
    if (!init())
        return false;
    setClippingRegion(clipRectInNodeSpace);
    return true;
}

void ClippingNode::setClippingRegion(const Rect& clipRectInNodeSpace) {
    // The flag is compared too, because a node without a region also holds an empty Rect, and
    // setting that as a region must still take effect.
    if (m_hasClipRect && m_clipRect == clipRectInNodeSpace)
        return;
    m_clipRect = clipRectInNodeSpace;
    m_hasClipRect = true;
    markSceneChanged();
}

void ClippingNode::clearClippingRegion() {
    if (!m_hasClipRect)
        return;
    m_hasClipRect = false;
    m_clipRect = Rect();
    markSceneChanged();
}

void ClippingNode::visit(RenderQueue& queue, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!m_visible)
        return;
    if (!m_hasClipRect) {
        Node::visit(queue, parentToWorld, parentOpacity, parentColor);
        return;
    }
    const AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    queue.pushClip(toWorld.apply(m_clipRect));
    Node::visit(queue, parentToWorld, parentOpacity, parentColor);
    queue.popClip();
}

}  // namespace engine
