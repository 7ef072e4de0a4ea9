#pragma once
// The desktop clipboard through SDL. Needs SDL's video subsystem (a window runtime); without it
// the text is not copied and false is returned.

#include <string>

namespace engine {

class SdlClipboard final {
public:
    static bool setText(const std::string& text);
};

}  // namespace engine
