/*
 * Stores a tile record's five values exactly as given, with no range checks.
 */
#include "rules/TileStats.h"

TileStats::TileStats(int currentIndex, int previousIndex, int currentLevel, int previousLevel,
                     TileAction action)
    : m_currentIndex(currentIndex),
      m_previousIndex(previousIndex),
      m_currentLevel(currentLevel),
      m_previousLevel(previousLevel),
      m_action(action) {}
