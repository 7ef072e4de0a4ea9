#include "multiplayer/OpponentStrategy.h"

#include <vector>

#include "engine/base/Random.h"

namespace {

constexpr BoardModel::Direction kDirections[] = {BoardModel::LEFT, BoardModel::DOWN, BoardModel::RIGHT,
                                                 BoardModel::UP};
// Each free cell is worth this many merged points: room to move keeps a board alive.
constexpr double kFreeCellWorth = 12.0;
// How much a tile's value counts by its place in the snake from the bottom-left corner.
constexpr double kSnakeWorth = 0.25;

// The weight of a cell along a snake that starts in the bottom-left corner and runs along the
// bottom row to the right, back along the next row to the left, and so on.
double snakeWeight(const BoardModel& board, unsigned cell) {
    const int rows = board.getRowCount();
    const int cells = static_cast<int>(board.getCellCount());
    const int x = static_cast<int>(cell) % rows;
    const int y = static_cast<int>(cell) / rows;
    const int along = y % 2 == 0 ? x : rows - 1 - x;
    const int rank = y * rows + along;  // 0 = the corner
    double weight = 1.0;
    for (int i = rank; i < cells - 1; ++i)
        weight *= 1.6;
    return weight;
}

}  // namespace

double OpponentStrategy::evaluate(const BoardModel& board) {
    double worth = 0.0;
    for (const BoardTile& tile : board.getTiles())
        worth += kSnakeWorth * snakeWeight(board, tile.index) * static_cast<double>(1u << tile.level) / 64.0;
    worth += kFreeCellWorth * static_cast<double>(board.getCellCount() - board.getTiles().size());
    return worth;
}

std::optional<BoardModel::Direction> OpponentStrategy::chooseMove(const BoardModel& board) {
    std::optional<BoardModel::Direction> best;
    double bestWorth = 0.0;
    for (const BoardModel::Direction direction : kDirections) {
        if (!board.canSlide(direction))
            continue;
        BoardModel trial = board;
        trial.beginTurn();
        double merged = 0.0;
        for (const BoardStep& step : trial.slide(direction, nullptr))
            if (step.kind == BoardStep::MERGE)
                merged += static_cast<double>(1u << step.level);
        const double worth = merged + evaluate(trial);
        if (!best || worth > bestWorth) {
            best = direction;
            bestWorth = worth;
        }
    }
    return best;
}

std::optional<BoardModel::Direction> OpponentStrategy::randomMove(const BoardModel& board) {
    std::vector<BoardModel::Direction> moves;
    for (const BoardModel::Direction direction : kDirections)
        if (board.canSlide(direction))
            moves.push_back(direction);
    if (moves.empty())
        return std::nullopt;
    return moves[engine::Random::get().uniform(static_cast<std::uint32_t>(moves.size()))];
}
