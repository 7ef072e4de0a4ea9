/*
 * Turns screen and event values into the texts that analytics receives and passes them to
 * GoogleAnalitycController. Callers with enumerators use setScreen() or sendEvent(); callers with
 * plain texts use the hook, which maps them back to enumerators and ends in sendEvent() too. An
 * unknown screen or category sends nothing, while an unknown action still goes out under a
 * fallback text.
 */
#include "promo/StatisticManager.h"

#include "engine/base/Context.h"
#include "promo/GoogleAnalitycController.h"

using namespace GoogleAnalityc;

// The action texts serve both ways: they are sent as they stand and matched by sendEventByNames(),
// so changing one also changes what hook callers must pass.
StatisticManager::StatisticManager()
    : m_screenNames{{SCREEN_PRACTICE_4X4, "Practice_4x4"}, {SCREEN_PRACTICE_5X5, "Practice_5x5"},
                    {SCREEN_CLASSIC_4X4, "Classic_4x4"},   {SCREEN_CLASSIC_5X5, "Classic_5x5"},
                    {SCREEN_XTILE_4X4, "Xtile_4x4"},       {SCREEN_XTILE_5X5, "Xtile_5x5"},
                    {SCREEN_SURVIVAL_4X4, "Survival_4x4"}, {SCREEN_SURVIVAL_5X5, "Survival_5x5"}},
      m_actionNames{{ACTION_CLICKED, "CLICKED"},
                    {ACTION_EVENT, "EVENT"},
                    {ACTION_TUTORIAL, "TUTORIAL"},
                    {ACTION_GAME_OVER, "GAME_OVER"},
                    {ACTION_CHALLENGES, "CHALLENGES"},
                    {ACTION_APP_OF_A_DAY, "APP_OF_A_DAY"},
                    {ACTION_FILE, "FILE"}} {}

std::shared_ptr<StatisticManager> StatisticManager::getInstance() {
    return engine::Context::current().shared<StatisticManager>(
        [] { return std::make_shared<StatisticManager>(); });
}

std::string StatisticManager::getScreenName(const Screen& screen) const {
    auto found = m_screenNames.find(screen);
    return found != m_screenNames.end() ? found->second : std::string();
}

void StatisticManager::setScreen(const Screen& screen) {
    const std::string name = getScreenName(screen);
    if (!name.empty())
        GoogleAnalitycController::setGoogleAnalitycScreen(name.c_str());
}

std::string StatisticManager::getEventActionName(const EventAction& action) const {
    auto found = m_actionNames.find(action);
    // Unlike the empty screen name, this text is not a signal to skip: the event is still sent
    // with it.
    return found != m_actionNames.end() ? found->second : std::string("MISSION_IMPLEMENTATION");
}

std::string StatisticManager::getEventCategoryName(const EventCategory& category) {
    switch (category) {
        case CATEGORY_BUTTON_CLICKED:
            return "BUTTON_CLICKED";
        case CATEGORY_EVENT_HAPPENED:
            return "EVENT_HAPPENED";
        case CATEGORY_ERROR:
            return "ERROR";
        case CATEGORY_ADS:
            return "ADS";
    }
    // Reached only by a value outside the enumerators; the empty text makes sendEvent() drop the
    // event.
    return {};
}

void StatisticManager::sendEvent(const EventCategory& category, const EventAction& action,
                                 const std::string& label) {
    const std::string categoryName = getEventCategoryName(category);
    if (categoryName.empty())
        return;
    const std::string actionName = getEventActionName(action);
    GoogleAnalitycController::sendGoogleAnalyticEvent(categoryName.c_str(), actionName.c_str(),
                                                      label.c_str());
}

void StatisticManager::sendEventByNames(const std::string& category, const std::string& action,
                                        const std::string& label) {
    // Walks the categories by number, which needs them to stay contiguous; one added after
    // CATEGORY_ADS is not found until this bound moves. A text that matches none leaves the loop
    // with nothing sent.
    for (int value = CATEGORY_BUTTON_CLICKED; value <= CATEGORY_ADS; ++value) {
        const auto candidate = static_cast<EventCategory>(value);
        if (getEventCategoryName(candidate) != category)
            continue;
        // An action text outside the table goes out as an unknown action value would.
        auto eventAction = static_cast<EventAction>(-1);
        // The match is exact, case included: "FILE" finds ACTION_FILE, but "File" keeps -1 and
        // goes out as "MISSION_IMPLEMENTATION".
        for (const auto& [known, name] : m_actionNames) {
            if (name == action)
                eventAction = known;
        }
        sendEvent(candidate, eventAction, label);
        return;
    }
}

StatisticManager::AnalyticsHook StatisticManager::getAnalyticsHook() {
    // Captures nothing and looks the instance up at each call, so a stored hook does not keep an
    // old instance alive.
    return [](const std::string& category, const std::string& action, const std::string& label) {
        getInstance()->sendEventByNames(category, action, label);
    };
}
