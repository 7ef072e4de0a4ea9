#pragma once
// The running scene as JSON, for the driver's `dump` and for tests that look at what is on screen:
//
//   {"frame": N, "time": seconds, "winSize": [w, h], "scene": NODE | null, "overlay": NODE | null}
//   NODE = {"class", "tag", "name" (when set), "z", "visible" (this node and every ancestor),
//           "position": world [x, y] of the anchor, "boundingBox": world [x, y, w, h] (axis-aligned),
//           "rotation", "opacity", "displayedOpacity", "color": [r, g, b],
//           "text" (labels), "inkBox" (labels with glyphs: world [x, y, w, h] around the glyphs
//           drawn, without the line's empty room), "texture" (sprites, the file; "" for a
//           picture made in memory),
//           "children": [NODE...] in draw order}
//
// Numbers are written with at most three decimals so dumps compare stably between runs.

#include <string>

namespace engine {

class Director;
class Node;

class SceneDump final {
public:
    static std::string toJson(const Director& director);
    static std::string nodeToJson(const Node& node);
};

}  // namespace engine
