/*
 * Counts references atomically and deletes the object when the last one is released.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    [[maybe_unused]] const unsigned before = m_referenceCount.fetch_add(1, std::memory_order_relaxed);
    assert(before > 0 && "retain of a destroyed object");
}

void Ref::release() {
    // Acquire-release ordering makes other threads' earlier writes to the object visible to the
    // thread that deletes it.
    const unsigned before = m_referenceCount.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release of a destroyed object");
    if (before == 1) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

}  // namespace engine
