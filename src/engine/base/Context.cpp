#include "engine/base/Context.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

Context::Context() : m_previous(s_current.load()) {
    s_current.store(this);
}

Context::~Context() {
    // A service ended here may make or use another: end them one by one, newest first, until none
    // is left.
    while (!m_made.empty())
        end(m_made.back());
    if (s_current.load() == this)
        s_current.store(m_previous);
}

Context& Context::processWide() {
    // Made once, on the first thread to ask; it stays current until a program or test makes its own.
    static Context* const context = new Context();
    return *context;
}

std::size_t Context::nextSlot() {
    static std::atomic<std::size_t> next{0};
    const std::size_t slot = next.fetch_add(1);
    if (slot >= kSlots) {
        Log::error("context", "more services than the context has room for");
        std::abort();
    }
    return slot;
}

void Context::place(std::size_t slot, void* object, void (*destroy)(void*)) {
    if (object == nullptr)
        return;
    m_slots[slot] = Slot{object, destroy};
    m_made.push_back(slot);
}

void Context::end(std::size_t slot) {
    Slot held = m_slots[slot];
    if (held.object == nullptr)
        return;
    m_made.erase(std::remove(m_made.begin(), m_made.end(), slot), m_made.end());
    // The service stays in its slot while it ends: what it calls on its way out (a scene leaving
    // the director) still finds it, as it would have before.
    held.destroy(held.object);
    m_slots[slot] = Slot{};
}

}  // namespace engine
