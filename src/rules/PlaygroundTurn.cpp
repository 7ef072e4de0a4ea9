/*
 * Holds a turn's tile records in order and reuses their heap storage from turn to turn. Records
 * move between two lists: addTileStats takes an emptied one from m_spare before allocating, and
 * recycle hands all of them back.
 */
#include "rules/PlaygroundTurn.h"

#include <algorithm>
#include <stdexcept>

PlaygroundTurn::~PlaygroundTurn() = default;

PlaygroundTurn* PlaygroundTurn::create(unsigned capacity) {
    return engine::makeAutoreleased<PlaygroundTurn>(capacity);
}

// Clears the live records only; the capacity is ignored here, and reserve is what makes room.
bool PlaygroundTurn::initWithCapacity(unsigned /*capacity*/) {
    m_stats.clear();
    return true;
}

void PlaygroundTurn::addTileStats(TileStats stats) {
    if (m_spare.empty()) {
        m_stats.push_back(std::make_unique<TileStats>(stats));
        return;
    }
    std::unique_ptr<TileStats> record = std::move(m_spare.back());
    m_spare.pop_back();
    *record = stats;
    m_stats.push_back(std::move(record));
}

// Moving out leaves null pointers in m_stats, so the clear must follow before anyone reads the
// list.
void PlaygroundTurn::recycle() {
    for (std::unique_ptr<TileStats>& record : m_stats)
        m_spare.push_back(std::move(record));
    m_stats.clear();
}

// Counts live and spare records together: with 3 live and 2 spare, reserve(8) makes 3 more.
void PlaygroundTurn::reserve(unsigned records) {
    while (m_stats.size() + m_spare.size() < records)
        m_spare.push_back(std::make_unique<TileStats>());
    // recycle moves every record into m_spare, addTileStats every one into m_stats.
    const std::size_t owned = m_stats.size() + m_spare.size();
    m_stats.reserve(owned);
    m_spare.reserve(owned);
}

// With three records, an index of 7 returns the last one.
TileStats PlaygroundTurn::getStatsAtIndex(unsigned i) const {
    if (m_stats.empty())
        return TileStats();
    return *m_stats[std::min<std::size_t>(i, m_stats.size() - 1)];
}

// Allocates a new record even when spares are waiting.
void PlaygroundTurn::insertTileStats(TileStats& stats, unsigned index) {
    const std::size_t at = std::min<std::size_t>(index, m_stats.size());
    m_stats.insert(m_stats.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<TileStats>(stats));
}

void PlaygroundTurn::replaceTileStats(TileStats& stats, unsigned index) {
    if (index >= m_stats.size())
        throw std::out_of_range("PlaygroundTurn::replaceTileStats: index out of range");
    *m_stats[index] = stats;
}

void PlaygroundTurn::removeStatsAtIndex(unsigned index) {
    if (index < m_stats.size())
        m_stats.erase(m_stats.begin() + static_cast<std::ptrdiff_t>(index));
}

// The replaced records are freed rather than kept as spares.
void PlaygroundTurn::setStatss(StatsList stats) {
    // Records that are null would break every reader; they are left out.
    std::erase(stats, nullptr);
    m_stats = std::move(stats);
}

// Copies the records, so changing the new turn leaves this one untouched.
PlaygroundTurn* PlaygroundTurn::reverse() const {
    PlaygroundTurn* reversed = create(static_cast<unsigned>(m_stats.size()));
    if (!reversed)
        return nullptr;
    for (auto it = m_stats.rbegin(); it != m_stats.rend(); ++it)
        reversed->addTileStats(**it);
    return reversed;
}

void PlaygroundTurn::reverseInline() {
    std::reverse(m_stats.begin(), m_stats.end());
}
