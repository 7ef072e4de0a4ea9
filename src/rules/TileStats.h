#pragma once
// One tile's record of a turn: where it was and is, its level before and after, and what happened
// to it. Plain value, copied freely; undo, saving and scoring read it.

// What happened to a tile during one turn. The numbers are stored in board files; never renumber.
// The fixed underlying type lets any stored number be held without undefined behaviour.
enum TileAction : int {
    TILE_MOVED = 0,      // slid to another cell
    TILE_STAYED = 1,     // neither moved nor changed
    TILE_DESTROYED = 2,  // consumed by a merge; its cell was taken by the merging tile
    TILE_CREATED = 3,    // spawned this turn
    TILE_MERGED = 4,     // slid onto an equal tile and rose one level
};

class TileStats final {
public:
    TileStats() = default;
    TileStats(int currentIndex, int previousIndex, int currentLevel, int previousLevel, TileAction action);

    int getCurrentIndex() const { return m_currentIndex; }
    int getPreviousIndex() const { return m_previousIndex; }
    int getCurrentLevel() const { return m_currentLevel; }
    int getPreviousLevel() const { return m_previousLevel; }
    void setPreviousLevel(int level) { m_previousLevel = level; }
    TileAction getAction() const { return m_action; }

    bool operator==(const TileStats& other) const = default;

private:
    int m_currentIndex = 0;   // cell after the turn; for a consumed tile the cell it was consumed on
    int m_previousIndex = 0;  // cell before the turn; -1 for a tile created this turn
    int m_currentLevel = 0;
    int m_previousLevel = 0;  // -1 for a tile created this turn
    // Kept as read from a file: values outside the enumerators survive a load/save round trip.
    TileAction m_action = TILE_MOVED;
};
