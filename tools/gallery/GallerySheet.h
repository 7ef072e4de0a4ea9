#pragma once
// The review sheet of the current visual style: every texture role (tinted, at its opacity), every
// label role with its sample text (tile numbers on their tiles), and a sample alert, settings toggle,
// value row and button row, on the style's background. Laid out in points, origin bottom-left.

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/nodes/Scene.h"

class GallerySheet final {
public:
    // The sheet's size in points; the scene fills it.
    static engine::Size size();
    // A new scene showing the sheet of the style now current; null when a widget fails to build.
    // Roles that resolve to no picture or no font are added to `problems`.
    static engine::Scene* createScene(std::vector<std::string>& problems);
};
