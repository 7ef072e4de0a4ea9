/*
 * Sets up a node that turns about its centre while its position still names the bottom-left
 * corner.
 */
#include "engine/nodes/Layer.h"

#include "engine/nodes/Director.h"

namespace engine {

Layer* Layer::create() {
    return makeAutoreleased<Layer>();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
