#pragma once
// The owner of the process's services: the engine's (Director, FileUtils, TextureCache, ...) and
// those the program adds. Each service's `getInstance()` is a front over the current context, which
// makes the object at its first use and holds it until the context ends. The program makes one
// context at start; each test makes a fresh one, so no test sees what another left behind.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Context final {
public:
    // Becomes the current context until it ends; the one current before comes back then.
    Context();
    // Ends every service, the last made first, while this context is still the current one (a
    // service that uses another on its way out finds it).
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The current context. Without one a process-wide context is made at the first call; it is
    // never ended, like the services were before they had an owner (tools and benchmarks).
    // (Inline: every service front asks, the scene graph's many times a frame.)
    static Context& current() {
        Context* context = s_current.load(std::memory_order_acquire);
        return context != nullptr ? *context : processWide();
    }
    // The current context, or null while there is none (nothing made yet).
    static Context* currentIfExists() { return s_current.load(std::memory_order_acquire); }

    // T's service, made with `make()` (a std::unique_ptr<T>) at its first use in this context.
    template <typename T, typename Make>
    T& get(Make&& make) {
        Slot& slot = m_slots[slotOf<T>()];
        if (slot.object == nullptr)
            put<T>(std::forward<Make>(make)());
        return *static_cast<T*>(slot.object);
    }
    // A service shared by its users: the context holds the std::shared_ptr<T> `make()` returns.
    template <typename T, typename Make>
    std::shared_ptr<T> shared(Make&& make) {
        return get<std::shared_ptr<T>>([&make] { return std::make_unique<std::shared_ptr<T>>(make()); });
    }
    // Null while T's service has not been made (or was ended).
    template <typename T>
    T* find() const {
        return static_cast<T*>(m_slots[slotOf<T>()].object);
    }
    // Holds `object` as T's service, ending one held before.
    template <typename T>
    T& put(std::unique_ptr<T> object) {
        drop<T>();
        T* held = object.release();
        place(slotOf<T>(), held, [](void* any) { delete static_cast<T*>(any); });
        return *held;
    }
    // Ends T's service now; its next use makes a fresh one.
    template <typename T>
    void drop() {
        end(slotOf<T>());
    }

private:
    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    // Room for every service of the program: fixed, so that a thread reading one slot never sees
    // the table move while another service is made.
    static constexpr std::size_t kSlots = 96;

    // Each service type's own slot, numbered at its first use (the same in every context).
    template <typename T>
    static std::size_t slotOf() {
        static const std::size_t slot = nextSlot();
        return slot;
    }
    static std::size_t nextSlot();
    static Context& processWide();
    void place(std::size_t slot, void* object, void (*destroy)(void*));
    void end(std::size_t slot);

    std::array<Slot, kSlots> m_slots{};
    std::vector<std::size_t> m_made;  // slots in the order their services were made
    Context* m_previous = nullptr;    // weak: the context current before this one

    // Read by worker threads through their services' fronts; set on the main thread before any
    // worker starts and after every one has stopped.
    static inline std::atomic<Context*> s_current{nullptr};
};

}  // namespace engine
