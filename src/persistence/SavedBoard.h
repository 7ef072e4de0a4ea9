#pragma once
// The XML form of a board's turn records: one "TURN" per turn, one "TILE_STATS" per record with
// five enciphered attributes (currentIndex, previousIndex, currentLevel, previousLevel, action),
// each enciphered under its own attribute name.

#include <memory>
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
};
