#pragma once
// Hands analytics screens and events to the host. Fire-and-forget: nothing comes back.

class GoogleAnalitycController final {
public:
    GoogleAnalitycController() = delete;

    // The host's analytics needs no set-up; start-up calls this once all the same.
    static void initGoogleAnalityc();
    static void sendGoogleAnalyticEvent(const char* category, const char* action, const char* label);
    static void setGoogleAnalitycScreen(const char* name);
};
