#pragma once
// A full-window container: sized to the window, positioned by its bottom-left corner and turning
// about its centre, as screens and panels of the game expect.

#include "engine/nodes/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* getDescription() const override { return "Layer"; }
};

}  // namespace engine
