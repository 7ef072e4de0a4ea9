#include "persistence/BoardFiles.h"

#include "engine/platform/SaveFileReader.h"
#include "persistence/SavedBoard.h"

namespace {

std::string underscored(std::string text) {
    for (char& c : text)
        if (c == ' ')
            c = '_';
    return text;
}

// True for a text holding at most an XML declaration and blanks.
bool holdsOnlyADeclaration(std::string text) {
    if (text.rfind("<?xml", 0) == 0) {
        const std::size_t end = text.find("?>");
        if (end == std::string::npos)
            return false;
        text.erase(0, end + 2);
    }
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void BoardFiles::setPending(const std::string& path, const std::vector<PlaygroundTurn*>& turns) {
    m_pending[path] = SavedBoard::build(turns, m_cipher);
}

BoardFiles::Loaded BoardFiles::load(const std::string& path, const std::string& key) const {
    using engine::SaveFileReader;
    Loaded loaded;
    // A board saved since the last flush is newer than the file: a screen rebuilt before the next
    // save point (a style switch, a mode chosen again) must get the game the player left.
    if (auto pending = m_pending.find(path); pending != m_pending.end() && pending->second) {
        loaded.turns = SavedBoard::read(*pending->second, m_cipher);
        return loaded;
    }
    const SaveFileReader::Result file = SaveFileReader::read(path);
    if (file.status == SaveFileReader::Status::Missing)
        return loaded;
    const std::string label = "MAIN_" + key + "_";
    if (file.status != SaveFileReader::Status::Ok) {
        // A board that is not a regular file would make every save of this mode fail.
        loaded.damage =
            Damage{label + underscored(SaveFileReader::describe(file.status)), "the game in it starts anew",
                   file.status == SaveFileReader::Status::NotRegular};
        return loaded;
    }
    // A board is written whole, so an empty file is a torn or truncated one, not an empty game.
    if (file.text.empty()) {
        loaded.damage = Damage{label + "Empty", "it was empty; the game in it starts anew"};
        return loaded;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(file.text.data(), file.text.size());
    // A board saved without turns is a declaration only, which the parser calls "no document
    // element"; that is an empty list, not damage.
    if (result.status == pugi::status_no_document_element && holdsOnlyADeclaration(file.text))
        return loaded;
    const bool torn = result.status != pugi::status_ok || file.repairedUtf8;
    loaded.turns = SavedBoard::read(document, m_cipher);
    // A file cut short keeps the turns before the cut; the last one read may be torn.
    if (result.status != pugi::status_ok && !loaded.turns.empty())
        loaded.turns.pop_back();
    // Turns that make no sense (a value swapped or edited into another that still deciphers) end
    // the game where they start: the turns before them are played as saved.
    const std::size_t sound = SavedBoard::soundTurnCount(loaded.turns, SavedBoard::cellsOfKey(key));
    if (!torn && sound == loaded.turns.size())
        return loaded;
    loaded.turns.resize(sound);
    loaded.damage = Damage{
        label + (torn ? underscored(result.status != pugi::status_ok ? result.description() : "Invalid UTF-8")
                      : std::string("Unsound_turns")),
        loaded.turns.empty() ? std::string("the game in it starts anew")
                             : "the game goes on from the last of its " +
                                   std::to_string(loaded.turns.size()) + " intact turns"};
    return loaded;
}
