#pragma once
// The XML form of a board's turn records: one "TURN" per turn, one "TILE_STATS" per record with
// five enciphered attributes (currentIndex, previousIndex, currentLevel, previousLevel, action),
// each enciphered under its own attribute name.

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/RefPtr.h"
#include "persistence/ValueCipher.h"
#include "rules/PlaygroundTurn.h"

class SavedBoard final {
public:
    // A document holding the turns in list order (null turns are skipped).
    static std::unique_ptr<pugi::xml_document> build(const std::vector<PlaygroundTurn*>& turns,
                                                     const ValueCipher& cipher);
    // New turns in document order; top-level elements other than "TURN" and children other than
    // "TILE_STATS" are ignored. A missing or undecipherable attribute reads as 0 and is reported
    // through the cipher.
    static std::vector<engine::RefPtr<PlaygroundTurn>> read(const pugi::xml_document& document,
                                                            const ValueCipher& cipher);
    // How many turns from the first make sense: cells of a board of `cells` cells (at most 16 x 16;
    // -1 only as the cell before a new tile), levels 0..26 or the wall, known actions, each action's
    // change (a new tile from nowhere, a stay in place, a slide to another cell, a merge up one
    // level), and no two standing tiles on one cell.
    static std::size_t soundTurnCount(const std::vector<engine::RefPtr<PlaygroundTurn>>& turns, int cells);
    // The cells of the board a mode key names ("classic4x4": 16); 16 x 16 when it names none.
    static int cellsOfKey(const std::string& key);
};
