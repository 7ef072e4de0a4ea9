#include "multiplayer/PlayerNameTyping.h"

#include "multiplayer/NetworkTournamentBackend.h"

PlayerNameTyping::Key PlayerNameTyping::type(engine::KeyCode code, std::string& name) {
    const int value = static_cast<int>(code);
    const int letter = value - static_cast<int>(engine::KeyCode::KEY_A);
    const int digit = value - static_cast<int>(engine::KeyCode::KEY_0);
    if (code == engine::KeyCode::ENTER)
        return Key::DONE;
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
    return name == login ? std::string() : name;
}
