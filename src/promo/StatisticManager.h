#pragma once
// Turns the analytics vocabulary into texts and sends screens and events to the host through
// GoogleAnalitycController.
//
// Code that knows only the texts (the save store reporting an unreadable file as "ERROR" /
// "FILE") sends through `getAnalyticsHook()`:
//     store.setAnalyticsHook(StatisticManager::getAnalyticsHook());
// The hook maps the texts back to the vocabulary, so an unknown category sends nothing and an
// unknown action is sent as "MISSION_IMPLEMENTATION", exactly as `sendEvent` does.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "promo/GoogleAnalityc.h"

class StatisticManager final {
public:
    using AnalyticsHook =
        std::function<void(const std::string& category, const std::string& action, const std::string& label)>;

    StatisticManager();

    static std::shared_ptr<StatisticManager> getInstance();

    // Empty for a value outside the screen table.
    std::string getScreenName(const GoogleAnalityc::Screen& screen) const;
    // Reports the screen; a value outside the table sends nothing.
    void setScreen(const GoogleAnalityc::Screen& screen);
    // "MISSION_IMPLEMENTATION" for a value outside the action table.
    std::string getEventActionName(const GoogleAnalityc::EventAction& action) const;
    // A category outside 0..3 sends nothing at all.
    void sendEvent(const GoogleAnalityc::EventCategory& category, const GoogleAnalityc::EventAction& action,
                   const std::string& label);

    // The category text of a value; empty outside 0..3.
    static std::string getEventCategoryName(const GoogleAnalityc::EventCategory& category);
    // The same event given by its category and action texts (see the header comment).
    void sendEventByNames(const std::string& category, const std::string& action, const std::string& label);
    // A hook that sends through the single instance.
    static AnalyticsHook getAnalyticsHook();

private:
    std::map<GoogleAnalityc::Screen, std::string> m_screenNames;       // filled once, never changed
    std::map<GoogleAnalityc::EventAction, std::string> m_actionNames;  // filled once, never changed
};
