/*
 * Turns key presses into edits of a name that the caller owns. The listener made by listen passes
 * each pressed key to a callback; handle suits that job, as it applies the key through type and
 * then tells the editor what happened. finish is a separate step that the editor calls when
 * editing ends, to settle the shown name and get the value to store.
 */
#include "multiplayer/PlayerNameTyping.h"

#include "engine/events/Event.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/FocusNavigator.h"
#include "multiplayer/NetworkTournamentBackend.h"

PlayerNameTyping::Key PlayerNameTyping::type(engine::KeyCode code, std::string& name) {
    const int value = static_cast<int>(code);
    // Offsets from the first letter and digit keys: KEY_C gives letter 2, which becomes 'C' at a
    // word start and 'c' elsewhere.
    const int letter = value - static_cast<int>(engine::KeyCode::KEY_A);
    const int digit = value - static_cast<int>(engine::KeyCode::KEY_0);
    if (code == engine::KeyCode::ENTER)
        return Key::DONE;
    // Tested before the length limit, so a full name can still be shortened.
    if (code == engine::KeyCode::BACK) {
        if (!name.empty())
            name.pop_back();
    } else if (name.size() >= kMaxLength) {
        return Key::TYPED;  // full: the key is still the editor's, it only adds nothing
    } else if (letter >= 0 && letter < 26) {
        // A word starts with a capital, the rest of it is small.
        const bool wordStart = name.empty() || name.back() == ' ';
        name.push_back(static_cast<char>((wordStart ? 'A' : 'a') + letter));
    } else if (digit >= 0 && digit < 10) {
        name.push_back(static_cast<char>('0' + digit));
    } else if (code == engine::KeyCode::SPACE) {
        // A leading space or a second one in a row adds nothing, yet the key still counts as
        // typed.
        if (!name.empty() && name.back() != ' ')
            name.push_back(' ');
    } else {
        return Key::IGNORED;
    }
    return Key::TYPED;
}

std::string PlayerNameTyping::finish(std::string& name) {
    const std::string login = nextpeer::NetworkTournamentBackend::defaultPlayerName();
    if (name.empty())
        name = login;
    // With the login name "Ann", both an empty name and "Ann" return "", while `name` itself holds
    // "Ann".
    return name == login ? std::string() : name;
}

bool PlayerNameTyping::handle(engine::KeyCode code, std::string& name, const std::function<void()>& done,
                              const std::function<void()>& typed) {
    switch (type(code, name)) {
        case Key::IGNORED:
            return false;
        case Key::DONE:
            done();
            return true;
        case Key::TYPED:
            break;
    }
    // Runs even if the name did not change, as with back on an empty one.
    typed();
    return true;
}

engine::RefPtr<engine::EventListenerKeyboard> PlayerNameTyping::listen(
    std::function<bool(engine::KeyCode)> type, std::function<bool()> isEditing) {
    engine::RefPtr<engine::EventListenerKeyboard> listener(engine::EventListenerKeyboard::create());
    listener->onKeyPressed = [type = std::move(type)](engine::KeyCode code, engine::Event* event) {
        if (type(code))
            event->stopPropagation();
    };
    listener->onKeyReleased = [isEditing = std::move(isEditing)](engine::KeyCode, engine::Event* event) {
        if (isEditing())
            event->stopPropagation();
    };
    // One below the navigator's number, so this listener is asked first and can stop a key before
    // the navigator gets it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        listener.get(), engine::FocusNavigator::kListenerPriority - 1);
    return listener;
}

void PlayerNameTyping::stopListening(engine::RefPtr<engine::EventListenerKeyboard>& listener) {
    // A null listener is accepted, so a second call does nothing.
    if (listener != nullptr)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
    listener = nullptr;
}
