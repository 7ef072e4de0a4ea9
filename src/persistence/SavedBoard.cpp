#include "persistence/SavedBoard.h"

#include <array>
#include <bitset>
#include <cctype>
#include <string>

#include "persistence/StoredText.h"
#include "rules/TileValue.h"

namespace {

constexpr std::array<const char*, 5> kAttributes = {"currentIndex", "previousIndex", "currentLevel",
                                                    "previousLevel", "action"};

// The enciphered texts of one board's attribute values. The cipher gives the same text for the
// same value under the same name, and a board holds few distinct values (cells, levels, actions)
// many times over, so each is enciphered once per board instead of once per record.
class EncodedValues final {
public:
    explicit EncodedValues(const ValueCipher& cipher)
        : m_cipher(cipher), m_texts(kAttributes.size() * kValueCount) {
        for (std::size_t i = 0; i < kAttributes.size(); ++i)
            m_names[i] = kAttributes[i];
    }

    const std::string& of(std::size_t attribute, int value) {
        if (value < kLowest || value > kHighest) {
            m_other = m_cipher.encode(std::to_string(value), m_names[attribute]);
            return m_other;
        }
        std::string& text = m_texts[attribute * kValueCount + static_cast<std::size_t>(value - kLowest)];
        if (text.empty())
            text = m_cipher.encode(std::to_string(value), m_names[attribute]);
        return text;
    }

private:
    // Values a board holds: -1 (a new tile's previous cell and level), cells of a 16 x 16
    // board, levels, the wall (998 is outside and goes through m_other) and actions.
    static constexpr int kLowest = -1;
    static constexpr int kHighest = 255;
    static constexpr std::size_t kValueCount = kHighest - kLowest + 1;
    const ValueCipher& m_cipher;
    std::array<std::string, kAttributes.size()> m_names;
    std::vector<std::string> m_texts;  // by attribute, then value; empty until enciphered
    std::string m_other;
};

}  // namespace

std::unique_ptr<pugi::xml_document> SavedBoard::build(const std::vector<PlaygroundTurn*>& turns,
                                                      const ValueCipher& cipher) {
    auto document = std::make_unique<pugi::xml_document>();
    EncodedValues encoded(cipher);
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
                statsNode.append_attribute(kAttributes[i]).set_value(encoded.of(i, fields[i]).c_str());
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

namespace {

constexpr int kMostCells = 16 * 16;

bool isLevel(int level) {
    return (level >= 0 && level <= kMaxTileLevel) || level == TILE_WALL;
}

bool isSound(const PlaygroundTurn& turn, int cells) {
    std::bitset<kMostCells> standing;
    for (const auto& stats : turn.getStatss()) {
        const int current = stats->getCurrentIndex();
        const int previous = stats->getPreviousIndex();
        const int action = static_cast<int>(stats->getAction());
        if (action < TILE_MOVED || action > TILE_MERGED || current < 0 || current >= cells || previous < -1 ||
            previous >= cells || !isLevel(stats->getCurrentLevel()))
            return false;
        const int level = stats->getCurrentLevel();
        const int previousLevel = stats->getPreviousLevel();
        if (action == TILE_CREATED ? previous != -1 || previousLevel != -1 : !isLevel(previousLevel))
            return false;
        // A tile that stayed kept its cell and level, one that slid changed cells only, and one
        // that merged rose one level.
        if ((action == TILE_STAYED && (current != previous || level != previousLevel)) ||
            (action == TILE_MOVED && (current == previous || level != previousLevel)) ||
            (action == TILE_MERGED && level != previousLevel + 1))
            return false;
        // A consumed tile shares the cell of the tile it merged into.
        if (action == TILE_DESTROYED)
            continue;
        if (standing.test(static_cast<std::size_t>(current)))
            return false;
        standing.set(static_cast<std::size_t>(current));
    }
    return true;
}

}  // namespace

std::size_t SavedBoard::soundTurnCount(const std::vector<engine::RefPtr<PlaygroundTurn>>& turns, int cells) {
    cells = cells > 0 && cells < kMostCells ? cells : kMostCells;
    std::size_t count = 0;
    while (count < turns.size() && turns[count] && isSound(*turns[count], cells))
        ++count;
    return count;
}

int SavedBoard::cellsOfKey(const std::string& key) {
    // "classic4x4", "practice5x5": the digits either side of the last 'x' between digits.
    for (std::size_t x = key.rfind('x'); x != std::string::npos && x > 0; x = key.rfind('x', x - 1)) {
        std::size_t begin = x;
        while (begin > 0 && std::isdigit(static_cast<unsigned char>(key[begin - 1])) != 0)
            --begin;
        std::size_t end = x + 1;
        while (end < key.size() && std::isdigit(static_cast<unsigned char>(key[end])) != 0)
            ++end;
        if (begin == x || end == x + 1 || x - begin > 2 || end - x - 1 > 2)
            continue;
        const int cells = std::stoi(key.substr(begin, x - begin)) * std::stoi(key.substr(x + 1, end - x - 1));
        if (cells > 0 && cells <= kMostCells)
            return cells;
    }
    return kMostCells;
}
