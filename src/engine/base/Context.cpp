#include "engine/base/Context.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Read by worker threads through their services' fronts; set on the main thread before any worker
// starts and after every one has stopped.
std::atomic<Context*> g_current{nullptr};
}  // namespace

Context::Context() : m_previous(g_current.load()) {
    g_current.store(this);
}

Context::~Context() {
    // A service ended here may make or use another: end them one by one, newest first, until none
    // is left.
    while (!m_made.empty())
        end(m_made.back());
    if (g_current.load() == this)
        g_current.store(m_previous);
}

Context& Context::current() {
    if (Context* context = g_current.load())
        return *context;
    // Made once, on the first thread to ask; it stays current until a program or test makes its own.
    static Context* const processWide = new Context();
    return *processWide;
}

Context* Context::currentIfExists() {
    return g_current.load();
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
