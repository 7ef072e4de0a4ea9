#pragma once
// A picture: a rectangle of a texture drawn as one quad, tinted by the displayed colour and
// opacity. Texture rectangles are in points with the origin at the texture's TOP-left corner (the
// way pictures and atlases are laid out); the content size is the rectangle's size.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    // The picture through the texture cache; a missing file gives a sprite with an empty texture
    // (zero size, draws nothing), so screens still build when a picture is absent.
    static Sprite* create(const std::string& filename);
    // An empty sprite (no texture) that a texture can be given later.
    static Sprite* create();
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPoints);
    bool init() override;
    bool init(const std::string& filename);
    bool init(Texture2D* texture);
    bool init(Texture2D* texture, const Rect& rectInPoints);

    // Shows the whole of the new texture (rectangle and content size follow it).
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return m_texture.get(); }
    // Also sets the content size to the rectangle's size.
    void setTextureRect(const Rect& rectInPoints);
    const Rect& getTextureRect() const { return m_rect; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);

    const char* getDescription() const override { return "Sprite"; }
    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

private:
    void updateTexCoords();

    RefPtr<Texture2D> m_texture;  // null or empty: nothing is drawn
    Rect m_rect;                  // points, origin top-left of the texture
    bool m_flippedX = false;
    bool m_flippedY = false;
    // Texture coordinates of the left/right and top/bottom edges, flips applied.
    float m_uLeft = 0.f, m_uRight = 0.f, m_vTop = 0.f, m_vBottom = 0.f;
};

}  // namespace engine
