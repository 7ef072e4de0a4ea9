/*
 * Makes the target visible on each update, and does nothing without a target.
 */
#include "engine/actions/Show.h"

#include "engine/nodes/Node.h"

namespace engine {

Show* Show::create() {
    return makeAutoreleased<Show>();
}

Show* Show::clone() const {
    return create();
}

void Show::update(float) {
    if (m_target != nullptr)
        m_target->setVisible(true);
}

}  // namespace engine
