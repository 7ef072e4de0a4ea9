#pragma once
// The frame drawn round a button the keyboard or a gamepad has focused: four thin bars in the
// style's focus colour (the FOCUS_MARK_LAYER of the style tables), a little outside the button.

#include <array>

#include "engine/math/Geometry.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Node.h"

class FocusMark final : public engine::Node {
public:
    static constexpr float kThickness = 3.f;
    static constexpr float kPadding = 6.f;

    static FocusMark* createMark();
    bool init() override;
    // Frames a box of `size` centred on the mark's origin.
    void frame(engine::Size size);
    // The colour of the current style.
    void updateStyle() override;
    engine::Color4B getColor() const;
    const char* getDescription() const override { return "FocusMark"; }

private:
    std::array<engine::LayerColor*, 4> m_bars{};  // weak: children (top, bottom, left, right)
    engine::Size m_size;
};
