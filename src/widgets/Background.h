#pragma once
// The full-screen colour behind the menu and the game screens: the background colour layer of
// the current visual style.

#include "engine/nodes/LayerColor.h"

class Background : public engine::LayerColor {
public:
    static Background* createBackground(engine::Size size);
    bool initBackground(engine::Size size);
    bool init(engine::Size size) { return initBackground(size); }

    engine::Size getBackgroundSize() const { return m_size; }
    // Recolours to the current style; the layer's opacity is kept.
    void updateStyle() override;

    const char* getDescription() const override { return "Background"; }

private:
    engine::Size m_size;
};
