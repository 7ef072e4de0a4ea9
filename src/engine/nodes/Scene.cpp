/*
 * Sizes a new scene once, from the director's window.
 */
#include "engine/nodes/Scene.h"

#include "engine/nodes/Director.h"

namespace engine {

Scene* Scene::create() {
    return makeAutoreleased<Scene>();
}

bool Scene::init() {
    // Without this, the centre anchor would shift the scene by half its size.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
