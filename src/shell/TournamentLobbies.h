#pragma once
// The tournament lobbies as the main scene sees them: overlays the tournament services open over
// the running scene, which the scene closes when a tournament's screen takes their place and lays
// out again when the window changes size.

class TournamentLobbies final {
public:
    // Closes the embedded host's or the server's lobby when one is shown.
    static void closeShown();
    static void updateScreenSize();
    // True while either lobby is shown.
    static bool isShown();
};
