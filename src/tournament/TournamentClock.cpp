/*
 * Adds up frame times against a fixed limit and turns the rest into header text; leftText feeds
 * waitingText.
 */
#include "tournament/TournamentClock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kEllipsis = "\xe2\x80\xa6";

}  // namespace

void TournamentClock::advance(float dt) {
    if (m_running && dt > 0.f)
        m_elapsed += dt;
}

int TournamentClock::secondsLeft() const {
    // With a limit of 60 and 0.5 elapsed, 59.5 shows as 60. The 1e-9 keeps a tiny summing error
    // from rounding up to one more second.
    return std::max(0, static_cast<int>(std::ceil(static_cast<double>(m_limit) - m_elapsed - 1e-9)));
}

std::string TournamentClock::minutesAndSeconds(int seconds) {
    seconds = std::max(0, seconds);
    // 245 seconds give 4 and 5, padded to "4:05".
    const int rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string TournamentClock::leftText() const {
    return hasLimit() ? " " + minutesAndSeconds(secondsLeft()) + " left" : "";
}

std::string TournamentClock::waitingText(int stillPlaying) const {
    if (stillPlaying <= 0)
        return std::string("Waiting for the ranking") + kEllipsis;
    return "Waiting for " + std::to_string(stillPlaying) + (stillPlaying == 1 ? " player" : " players") +
           kEllipsis + leftText();
}
