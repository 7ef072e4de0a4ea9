#pragma once
// A random source that replays a given list of numbers, so a test can script exactly what each
// random choice picks. `uniform(n)` returns the next scripted number modulo n, so a script can be
// written directly in terms of the choices it wants.

#include <cstddef>
#include <vector>

#include "engine/base/Random.h"

namespace engine {

class ScriptedRandom final : public Random {
public:
    // After the last number the script starts again from the first; an empty script yields 0.
    explicit ScriptedRandom(std::vector<std::uint32_t> script) : m_script(std::move(script)) {}

    std::uint32_t next() override;
    std::uint32_t uniform(std::uint32_t upperBound) override;

    // How many numbers have been drawn so far (tests check that nothing unexpected drew).
    std::size_t drawCount() const { return m_drawCount; }

private:
    std::vector<std::uint32_t> m_script;
    std::size_t m_position = 0;  // index of the next scripted number
    std::size_t m_drawCount = 0;
};

}  // namespace engine
