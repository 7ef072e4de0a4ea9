#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

namespace {
AutoreleasePool* g_currentPool = nullptr;  // innermost pool; engine objects live on the game thread
}

AutoreleasePool::AutoreleasePool() : m_outer(g_currentPool) {
    g_currentPool = this;
}

AutoreleasePool::~AutoreleasePool() {
    drain();
    g_currentPool = m_outer;
}

AutoreleasePool& AutoreleasePool::current() {
    if (g_currentPool == nullptr) {
        // The base pool lives for the whole process and is never destroyed, so late autoreleases
        // during static destruction cannot reach a dead pool.
        static AutoreleasePool* basePool = new AutoreleasePool();
        (void)basePool;
    }
    return *g_currentPool;
}

void AutoreleasePool::addObject(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) {
        object->release();
    }
    // The storage serves the next frame's objects (no regrowing every frame), unless releases
    // autoreleased new objects meanwhile: those stay for the next drain.
    objects.clear();
    if (m_objects.empty())
        m_objects.swap(objects);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
