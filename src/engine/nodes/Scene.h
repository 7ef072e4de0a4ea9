#pragma once
// The root of a running scene graph: fills the window, positioned by its bottom-left corner and
// turning about its centre.

#include "engine/nodes/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getDescription() const override { return "Scene"; }
};

}  // namespace engine
