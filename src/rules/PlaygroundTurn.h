#pragma once
// The record of one turn on the board: an ordered list of tile records. Reference counted; the
// board keeps the newest turns for undo, and the save store writes them to board files.

#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "rules/TileStats.h"

class PlaygroundTurn : public engine::Ref {
public:
    // Each record lives on the heap and dies with the turn (or when removed from it).
    using StatsList = std::vector<std::unique_ptr<TileStats>>;

    // An autoreleased empty turn; the capacity is only a hint.
    static PlaygroundTurn* create(unsigned capacity);
    bool init(unsigned capacity) { return initWithCapacity(capacity); }
    bool initWithCapacity(unsigned capacity);

    void addTileStats(TileStats stats);
    // Empties the turn for another use; the records' storage is kept for the next addTileStats.
    void recycle();
    // Makes room for `records` records: until the turn holds more, addTileStats and recycle
    // allocate nothing (the board's turns are recycled every turn).
    void reserve(unsigned records);
    // Returned as a double: callers compare their int counters against it.
    double count() const { return static_cast<double>(m_stats.size()); }
    // A copy of record min(i, count - 1); a default record for a turn without records.
    TileStats getStatsAtIndex(unsigned i) const;
    // An index past the end appends.
    void insertTileStats(TileStats& stats, unsigned index);
    // Throws std::out_of_range when the index does not exist.
    void replaceTileStats(TileStats& stats, unsigned index);
    // An index past the end changes nothing.
    void removeStatsAtIndex(unsigned index);

    const StatsList& getStatss() const { return m_stats; }
    // Drops the current records and takes over the given ones.
    void setStatss(StatsList stats);

    // A new autoreleased turn holding copies of the records in reverse order.
    PlaygroundTurn* reverse() const;
    void reverseInline();

    // Prefer create(); a turn made directly starts with one reference owned by its maker.
    PlaygroundTurn() = default;
    ~PlaygroundTurn() override;

private:
    StatsList m_stats;
    StatsList m_spare;  // emptied records kept by recycle, refilled by addTileStats
};
