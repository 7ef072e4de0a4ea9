/*
 * Turns a rectangle of a texture into one tinted quad. The init and setTexture overloads that take
 * a texture end in setTextureRect, which stores the rectangle, sizes the node and has
 * updateTexCoords work out the edge coordinates; the flip setters redo only that last step. draw
 * merely pairs the cached coordinates with the node's corners, so code that changes the texture,
 * rectangle or flips must recompute them.
 */
#include "engine/nodes/Sprite.h"

#include <utility>

#include "engine/platform/TextureCache.h"

namespace engine {

Sprite* Sprite::create(const std::string& filename) {
    return makeAutoreleased<Sprite>(filename);
}

Sprite* Sprite::create() {
    return makeAutoreleased<Sprite>();
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeAutoreleased<Sprite>(texture);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPoints) {
    return makeAutoreleased<Sprite>(texture, rectInPoints);
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::init(const std::string& filename) {
    return init(TextureCache::getInstance().addImage(filename));
}

bool Sprite::init(Texture2D* texture) {
    // A null texture becomes a zero rectangle, so the sprite still initialises but has no size.
    const Size size = texture != nullptr ? texture->getContentSize() : Size();
    return init(texture, Rect(0.f, 0.f, size.width, size.height));
}

bool Sprite::init(Texture2D* texture, const Rect& rectInPoints) {
    if (!init())
        return false;
    // The texture must be in place before setTextureRect, because updateTexCoords divides by its
    // size.
    m_texture = texture;
    setTextureRect(rectInPoints);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    const Size size = texture != nullptr ? texture->getContentSize() : Size();
    setTextureRect(Rect(0.f, 0.f, size.width, size.height));
    markSceneChanged();
}

void Sprite::setTexture(const std::string& filename) {
    setTexture(TextureCache::getInstance().addImage(filename));
}

void Sprite::setTextureRect(const Rect& rectInPoints) {
    m_rect = rectInPoints;
    setContentSize(rectInPoints.size);
    updateTexCoords();
    markSceneChanged();
}

void Sprite::setFlippedX(bool flipped) {
    if (m_flippedX == flipped)
        return;
    m_flippedX = flipped;
    updateTexCoords();
    markSceneChanged();
}

void Sprite::setFlippedY(bool flipped) {
    if (m_flippedY == flipped)
        return;
    m_flippedY = flipped;
    updateTexCoords();
    markSceneChanged();
}

void Sprite::updateTexCoords() {
    // Cleared first so that the early returns leave no coordinates of an earlier texture behind.
    m_uLeft = m_uRight = m_vTop = m_vBottom = 0.f;
    if (!m_texture || m_texture->isEmpty())
        return;
    // Texture coordinates are fractions of the texture, so points map through the texture's own
    // size in points (its pixels divided by the content scale it was loaded with).
    const Size texSize = m_texture->getContentSize();
    if (texSize.width <= 0.f || texSize.height <= 0.f)
        return;
    // For a 256 x 128 texture and a rectangle at (64, 32) of size 64 x 32, u runs from 0.25 to 0.5
    // and v from 0.25 to 0.5. A horizontal flip then swaps u to 0.5 and 0.25, mirroring the
    // picture without moving the quad.
    m_uLeft = m_rect.getMinX() / texSize.width;
    m_uRight = m_rect.getMaxX() / texSize.width;
    m_vTop = m_rect.getMinY() / texSize.height;
    m_vBottom = m_rect.getMaxY() / texSize.height;
    if (m_flippedX)
        std::swap(m_uLeft, m_uRight);
    if (m_flippedY)
        std::swap(m_vTop, m_vBottom);
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    if (!m_texture || m_texture->isEmpty() || m_drawOpacity == 0)
        return;
    // The quad takes the content size, not m_rect's, so a content size set after the rectangle
    // stretches the picture.
    const float w = m_contentSize.width;
    const float h = m_contentSize.height;
    if (w <= 0.f || h <= 0.f)
        return;
    const Color4B color(m_drawColor, m_drawOpacity);
    // Corners in the queue's order: bottom-left, bottom-right, top-left, top-right.
    Vertex quad[4];
    // Node y grows upwards but v grows downwards from the texture's top, so the corners at y = 0
    // take m_vBottom.
    quad[0].position = toWorld.apply(Vec2(0.f, 0.f));
    quad[0].u = m_uLeft;
    quad[0].v = m_vBottom;
    quad[1].position = toWorld.apply(Vec2(w, 0.f));
    quad[1].u = m_uRight;
    quad[1].v = m_vBottom;
    quad[2].position = toWorld.apply(Vec2(0.f, h));
    quad[2].u = m_uLeft;
    quad[2].v = m_vTop;
    quad[3].position = toWorld.apply(Vec2(w, h));
    quad[3].u = m_uRight;
    quad[3].v = m_vTop;
    for (Vertex& vertex : quad)
        vertex.color = color;
    queue.addQuad(m_texture.get(), quad);
}

}  // namespace engine
