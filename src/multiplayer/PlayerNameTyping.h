#pragma once
// How a player types the name the other players see, wherever it is edited (the network lobby,
// the Settings page): ASCII letters (a word starts with a capital), digits and single spaces, at
// most 16 characters; back deletes. An empty name or the login name is kept as no choice at all,
// so the login name stays the default.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerKeyboard.h"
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
    // One key for an editor of `name`: Enter runs `done`, a key it types `typed`; false for keys
    // it leaves alone.
    static bool handle(engine::KeyCode code, std::string& name, const std::function<void()>& done,
                       const std::function<void()>& typed);
    // The keyboard listener of an editor, registered above the focus navigator: pressed keys go to
    // `type` and stop there when it takes them; released ones stop while `isEditing`.
    static engine::RefPtr<engine::EventListenerKeyboard> listen(std::function<bool(engine::KeyCode)> type,
                                                                std::function<bool()> isEditing);
    // Removes a listener made by listen (null after).
    static void stopListening(engine::RefPtr<engine::EventListenerKeyboard>& listener);
};
