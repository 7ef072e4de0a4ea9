#include "engine/runtime/InputEvent.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<InputKey, const char*>, 6> kKeyNames{{{InputKey::Back, "back"},
                                                                     {InputKey::Menu, "menu"},
                                                                     {InputKey::Left, "left"},
                                                                     {InputKey::Right, "right"},
                                                                     {InputKey::Up, "up"},
                                                                     {InputKey::Down, "down"}}};
}

bool inputKeyFromName(const std::string& name, InputKey& key) {
    for (const auto& [k, n] : kKeyNames) {
        if (name == n) {
            key = k;
            return true;
        }
    }
    return false;
}

const char* inputKeyName(InputKey key) {
    for (const auto& [k, n] : kKeyNames) {
        if (k == key)
            return n;
    }
    return "?";
}

}  // namespace engine
