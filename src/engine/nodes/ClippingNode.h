#pragma once
// Shows its children only inside a rectangle of its own space (scrolling boxes, banners). The
// rectangle follows the node's transform; under rotation the clip is the rectangle's axis-aligned
// bounds in the window, since backends clip to window rectangles. Clips nest by intersection.
// Until a clipping region is set the children are drawn unclipped.

#include "engine/nodes/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(const Rect& clipRectInNodeSpace);
    bool init() override;
    bool init(const Rect& clipRectInNodeSpace);

    void setClippingRegion(const Rect& clipRectInNodeSpace);
    const Rect& getClippingRegion() const { return m_clipRect; }
    // Back to drawing the children unclipped.
    void clearClippingRegion();

    const char* getDescription() const override { return "ClippingNode"; }
    void visit(RenderQueue& queue, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    Rect m_clipRect;
    bool m_hasClipRect = false;
};

}  // namespace engine
