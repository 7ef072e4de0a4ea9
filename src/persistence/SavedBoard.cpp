#include "persistence/SavedBoard.h"

#include <array>
#include <string>

#include "persistence/StoredText.h"

namespace {

constexpr std::array<const char*, 5> kAttributes = {"currentIndex", "previousIndex", "currentLevel",
                                                    "previousLevel", "action"};

}  // namespace

std::unique_ptr<pugi::xml_document> SavedBoard::build(const std::vector<PlaygroundTurn*>& turns,
                                                      const ValueCipher& cipher) {
    auto document = std::make_unique<pugi::xml_document>();
    for (const PlaygroundTurn* turn : turns) {
        if (!turn)
            continue;
        pugi::xml_node turnNode = document->append_child("TURN");
        for (const auto& stats : turn->getStatss()) {
            const std::array<int, 5> fields = {stats->getCurrentIndex(), stats->getPreviousIndex(),
                                               stats->getCurrentLevel(), stats->getPreviousLevel(),
                                               static_cast<int>(stats->getAction())};
            pugi::xml_node statsNode = turnNode.append_child("TILE_STATS");
            for (std::size_t i = 0; i < kAttributes.size(); ++i)
                statsNode.append_attribute(kAttributes[i])
                    .set_value(cipher.encode(std::to_string(fields[i]), kAttributes[i]).c_str());
        }
    }
    return document;
}

std::vector<engine::RefPtr<PlaygroundTurn>> SavedBoard::read(const pugi::xml_document& document,
                                                             const ValueCipher& cipher) {
    std::vector<engine::RefPtr<PlaygroundTurn>> turns;
    for (const pugi::xml_node turnNode : document.children("TURN")) {
        engine::RefPtr<PlaygroundTurn> turn = PlaygroundTurn::create(15);
        for (const pugi::xml_node statsNode : turnNode.children("TILE_STATS")) {
            std::array<int, 5> fields{};
            for (std::size_t i = 0; i < kAttributes.size(); ++i) {
                const pugi::xml_attribute attribute = statsNode.attribute(kAttributes[i]);
                if (!attribute) {
                    cipher.reportCorruption();
                    continue;
                }
                fields[i] = StoredText::leadingInt(cipher.decode(attribute.value(), kAttributes[i]));
            }
            turn->addTileStats(
                TileStats(fields[0], fields[1], fields[2], fields[3], static_cast<TileAction>(fields[4])));
        }
        turns.push_back(std::move(turn));
    }
    return turns;
}
