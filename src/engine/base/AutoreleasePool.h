#pragma once
// Holds the references handed over by `Ref::autorelease` and drops them when drained. The Director
// drains the current pool once per frame, after drawing. Pools nest: constructing one makes it
// current until it is destroyed (tests use this to scope lifetimes).

#include <vector>

namespace engine {

class Ref;

class AutoreleasePool final {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // The innermost live pool; a process-wide base pool exists when no other does.
    static AutoreleasePool& current();

    void addObject(Ref* object);
    // Releases every object added so far (objects added while draining wait for the next drain).
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    AutoreleasePool* m_outer = nullptr;  // the pool that was current before this one
};

}  // namespace engine
