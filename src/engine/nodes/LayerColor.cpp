/*
 * Builds a layer that fills its content rectangle with one colour. The shorter init overloads fill
 * in defaults and end in the three-argument one, which splits the colour into node colour and node
 * opacity. Drawing reads m_drawColor and m_drawOpacity, which Node::visit computes just before it
 * calls draw.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/nodes/Director.h"
#include "engine/render/RenderQueue.h"

namespace engine {

LayerColor* LayerColor::create() {
    return makeAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    return makeAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return makeAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init() {
    return init(Color4B(0, 0, 0, 0));
}

bool LayerColor::init(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    // Layer::init sets the window size, so it must run before the requested size is applied.
    if (!Layer::init())
        return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, m_contentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(m_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    // A fully transparent layer (a touch catcher, say) costs nothing to draw.
    if (m_drawOpacity == 0 || m_contentSize.width <= 0.f || m_contentSize.height <= 0.f)
        return;
    // The rectangle starts at the node's own origin; toWorld carries position, scale and rotation.
    queue.addSolidRect(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height), toWorld,
                       Color4B(m_drawColor, m_drawOpacity));
}

}  // namespace engine
