/*
 * Sets the target's visibility to false when updated; the progress value plays no part.
 */
#include "engine/actions/Hide.h"

#include "engine/nodes/Node.h"

namespace engine {

Hide* Hide::create() {
    return makeAutoreleased<Hide>();
}

Hide* Hide::clone() const {
    return create();
}

void Hide::update(float) {
    if (m_target != nullptr)
        m_target->setVisible(false);
}

}  // namespace engine
