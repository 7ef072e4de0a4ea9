#pragma once
// The time a tournament game has left, on the frame clock from the moment its screen is in place,
// and the header lines that tell it: the time left while playing, and after the player finished
// how many others are still playing ("Waiting for 2 players… 3:12 left").

#include <string>

class TournamentClock final {
public:
    // `limitSeconds` is the tournament's time; 0 or less: no limit is known (nothing is told).
    explicit TournamentClock(int limitSeconds = 0) : m_limit(limitSeconds) {}

    void start() { m_running = true; }
    // One frame of `dt` seconds while started.
    void advance(float dt);
    bool hasLimit() const { return m_limit > 0; }
    bool isRunning() const { return m_running; }
    // Whole seconds left, rounded up, never below 0.
    int secondsLeft() const;

    // "4:05".
    static std::string minutesAndSeconds(int seconds);
    // " 4:05 left" (with its leading space), or "" without a limit.
    std::string leftText() const;
    // "Waiting for 1 player… 4:05 left"; "Waiting for the ranking…" once nobody plays.
    std::string waitingText(int stillPlaying) const;

private:
    int m_limit = 0;
    double m_elapsed = 0;  // seconds since start
    bool m_running = false;
};
