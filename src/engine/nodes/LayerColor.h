#pragma once
// A layer painted with one solid colour over its content rectangle (backgrounds, dimming panels).
// The colour is the node colour and its alpha the node opacity, so tint and fade actions apply.

#include "engine/nodes/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Transparent black, window-sized.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    const char* getDescription() const override { return "LayerColor"; }
    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;
};

}  // namespace engine
