#pragma once
// The board files of the save store ("<mode key>.xml"): the documents saved since the last save
// point, and the reading of a board from disk that judges it whole, torn or unsound. What to tell
// and keep of a damaged board is returned; the store tells the player and keeps the copy.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/RefPtr.h"
#include "persistence/ValueCipher.h"
#include "rules/PlaygroundTurn.h"

class BoardFiles final {
public:
    using Turns = std::vector<engine::RefPtr<PlaygroundTurn>>;
    // Board documents not yet written, by full path; written in path order.
    using Pending = std::map<std::string, std::unique_ptr<pugi::xml_document>>;

    struct Damage {
        std::string label;       // the analytics label ("MAIN_<key>_<what>")
        std::string told;        // what became of the game, in words for the player
        bool moveAside = false;  // not a file: it goes aside whole rather than copied
    };
    struct Loaded {
        Turns turns;                   // the intact turns
        std::optional<Damage> damage;  // nullopt: the file was whole (or missing)
    };

    explicit BoardFiles(const ValueCipher& cipher) : m_cipher(cipher) {}

    void setPending(const std::string& path, const std::vector<PlaygroundTurn*>& turns);
    bool hasPending(const std::string& path) const { return m_pending.count(path) != 0; }
    Pending& pending() { return m_pending; }
    const Pending& pending() const { return m_pending; }

    // The pending board of `path` when there is one, else the file (`key` names its mode).
    Loaded load(const std::string& path, const std::string& key) const;

private:
    const ValueCipher& m_cipher;  // weak: the store's, which outlives this
    Pending m_pending;
};
