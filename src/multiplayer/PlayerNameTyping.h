#pragma once
// How a player types the name the other players see, wherever it is edited (the network lobby,
// the Settings page): ASCII letters (a word starts with a capital), digits and single spaces, at
// most 16 characters; back deletes. An empty name or the login name is kept as no choice at all,
// so the login name stays the default.

#include <cstddef>
#include <string>

#include "engine/events/KeyCode.h"

class PlayerNameTyping final {
public:
    static constexpr std::size_t kMaxLength = 16;

    enum class Key {
        IGNORED,  // not the editor's key
        TYPED,    // the editor's (the name may or may not have changed)
        DONE,     // Enter: editing ends
    };

    // One key pressed while `name` is edited.
    static Key type(engine::KeyCode code, std::string& name);
    // Editing ended: an empty `name` becomes the login name again; returns what the setting keeps
    // ("" for the login name).
    static std::string finish(std::string& name);
};
