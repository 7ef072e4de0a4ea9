#pragma once
// Sorts the display into one of three size classes by the frame width in pixels, and derives the
// picture folder, the engine's content scale factor and the font scale factor from the class.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"

class RODivizDirector final {
public:
    static std::shared_ptr<RODivizDirector> getInstance();

    // The frame size is read from the engine on the first call and kept: a later change of the
    // window does not move the game to another picture set half-way through a run.
    engine::Size getDeviceSize();
    // 1 small (w < 321), 2 big (321 <= w < 769), 3 very big (w >= 769), w the frame width.
    int getDeviceSizeType();
    // The class's one picture folder.
    std::vector<std::string> getResourceSearchPaths();
    // Design width of the class's pictures over the frame width.
    float getContentScaleFactor();
    float getFontScaleFactor();
    // The size × font scale factor ÷ the engine's current content scale factor.
    float getScaledFontSize(float size);

private:
    engine::Size m_deviceSize{0.f, 0.f};  // (0, 0) until first read from the engine
};
