#pragma once
// Game-level names for the host's message, share and link methods.

class PlatformManager final {
public:
    PlatformManager() = delete;

    // A short message to the player ("Game data was corrupted!").
    static void showMessage(const char* text);
    // Hands the text to the host's share facility.
    static void share(const char* text);
    // Opens a link; the host decides which links it accepts.
    static void openURL(const char* url);
    // Opens the app's store page (the configured STORE_URL).
    static void rateApp();
};
