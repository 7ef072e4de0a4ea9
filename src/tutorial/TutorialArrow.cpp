/*
 * Makes an autoreleased arrow sprite once there is a texture for it.
 */
#include "tutorial/TutorialArrow.h"

#include "engine/base/Ref.h"

TutorialArrow* TutorialArrow::create(engine::Texture2D* texture) {
    if (texture == nullptr)
        return nullptr;
    return engine::makeAutoreleased<TutorialArrow>(texture);
}
