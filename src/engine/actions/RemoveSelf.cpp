#include "engine/actions/RemoveSelf.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create() {
    return makeAutoreleased<RemoveSelf>();
}

RemoveSelf* RemoveSelf::clone() const {
    return create();
}

void RemoveSelf::update(float) {
    if (m_target == nullptr)
        return;
    // Cleanup stops this action and clears m_target; the node must outlive the call.
    RefPtr<Node> target = m_target;
    target->removeFromParentAndCleanup(true);
}

}  // namespace engine
