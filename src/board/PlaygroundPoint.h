#pragma once
// One cell of the board: the centre of its tile slot in the board sprite's space, and whether a
// live tile stands on it.

class PlaygroundPoint final {
public:
    PlaygroundPoint() = default;
    PlaygroundPoint(float x, float y, bool occupied) : m_x(x), m_y(y), m_occupied(occupied) {}

    float getX() const { return m_x; }
    float getY() const { return m_y; }
    // True exactly when a live tile has this cell's index (after the board's occupancy refresh).
    bool isOccupied() const { return m_occupied; }

private:
    float m_x = 0.f;
    float m_y = 0.f;
    bool m_occupied = false;
};
