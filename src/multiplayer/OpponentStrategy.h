#pragma once
// How a computer opponent picks its next move: every move that changes the board is tried on a
// copy and scored by the points it merges, the cells it leaves free and how well the big tiles
// keep to one corner in a snake order (the way good human players build). Deterministic: the
// same board always gives the same move, so all randomness stays with the spawns.

#include <optional>

#include "rules/BoardModel.h"

class OpponentStrategy final {
public:
    // The move to play, or nothing on a board where no move changes anything.
    static std::optional<BoardModel::Direction> chooseMove(const BoardModel& board);
    // The worth of a position for the strategy (higher is better).
    static double evaluate(const BoardModel& board);
    // A random move among those that change the board (the reference the strategy must beat).
    static std::optional<BoardModel::Direction> randomMove(const BoardModel& board);
};
