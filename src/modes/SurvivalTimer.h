#pragma once
// The countdown of survival games: shows the remaining time as MM:SS, ticks once a second on the
// engine's scheduler under the key "timer", reports every tick, calls its time-out callback on the
// tick after the time reached zero (that tick also stops it), adds bonus seconds with a rising
// "+N", and counts the seconds already survived beside the remaining ones.
//
// Pausing is pausing the scheduled tick; a disabled timer stays paused even when its node leaves
// and rejoins the running scene. The end-of-game drain (`decreaseTimeToZero`) runs every frame and
// is not held back by the disabled state: it is the ending's own animation.

#include <functional>
#include <string>

#include "engine/base/Scheduler.h"
#include "engine/nodes/Node.h"
#include "style/LabelStyles.h"
#include "widgets/BMLabel.h"

class SurvivalTimer : public engine::Node {
public:
    using TimeOutCallback = std::function<void()>;
    using UpdateCallback = std::function<void(int)>;

    static constexpr const char* kTimerKey = "timer";
    static constexpr int kDropActionTag = 991;
    static constexpr float kDropDuration = 0.5f;
    static constexpr float kDropEaseRate = 3.f;

    static SurvivalTimer* createTimer(TimeOutCallback timeOut);
    bool initTimer(TimeOutCallback timeOut);
    bool init(TimeOutCallback timeOut) { return initTimer(std::move(timeOut)); }

    virtual int getTotalTime() const { return m_totalTime; }
    virtual int getCurrentTime() const { return m_currentTime; }
    virtual int getStartedTime() const { return m_startedTime; }
    virtual bool getIsDisabled() const { return m_isDisabled; }
    void setScale(float scale) override { engine::Node::setScale(scale); }

    // Schedules `updateTimer` every second, replacing a running schedule.
    void startTimer();
    // Replaces whatever runs under "timer" by `function` every `seconds` (0 = every frame).
    void startTimerWithInterval(int seconds, const engine::SchedulerFunc& function);
    void stopTimer();
    void pauseTimer();
    void resumeTimer();
    bool isTimerGoing() const;
    // True while the remaining time drains into the survived time at the end of a game.
    bool getIsDraining() const { return m_isDraining; }

    void updateTimer(float dt);
    // One second down; at zero the schedule stops itself.
    void decreaseTime(float dt);
    void decreaseTimeToZero();
    // Bonus seconds (a negative n takes time away, never below zero), shown as a rising "+n".
    void increaseTime(int n);

    void setStartedTime(int seconds);
    void reset();
    // Negative values (damaged saves) read as zero.
    void setCurrentTime(int seconds);
    void setTotalTime(int seconds);
    // Remaining plus survived seconds.
    int getAbsoluteTotalTime() const { return m_currentTime + m_totalTime; }
    void setUpdateCallback(UpdateCallback callback) { m_updateCallback = std::move(callback); }

    void enableTimer();
    void disableTimer();
    void updateTimeLabels();
    void updateStyle() override;

    BMLabel* getMinutesLabel() const { return m_minutesLabel; }
    BMLabel* getSecondsLabel() const { return m_secondsLabel; }
    BMLabel* getColonLabel() const { return m_colonLabel; }
    BMLabel* getDropLabel() const { return m_dropLabel; }
    // "MM:SS" as drawn.
    std::string getDisplayedTime() const;
    // "MM:SS" for a remaining time; minutes above 99 take more digits.
    static std::string formatTime(int seconds);

    void onEnter() override;
    const char* getDescription() const override { return "SurvivalTimer"; }

private:
    void layoutLabels();
    void applyEnabledLook();
    void applyDisabledLook();

    TimeOutCallback m_timeOutCallback;  // called on the tick after the time reached 0
    UpdateCallback m_updateCallback;    // after every tick, with the remaining seconds
    int m_totalTime = 0;                // seconds survived so far (counts up)
    int m_currentTime = 0;              // seconds left (counts down, never below 0)
    int m_startedTime = 0;              // what a new game starts with
    bool m_isDisabled = false;          // paused and drawn in the disabled style
    bool m_isDraining = false;          // decreaseTimeToZero runs under "timer"
    unsigned m_runId = 0;               // bumped by every new schedule, so a tick can tell it was replaced
    engine::Scheduler* m_scheduler = nullptr;  // the director's (lives as long as the director)
    LABELS::LabelStyleInfo m_timerStyle;
    LABELS::LabelStyleInfo m_colonStyle;
    LABELS::LabelStyleInfo m_disabledStyle;
    // Weak: children.
    BMLabel* m_dropLabel = nullptr;     // z-order 3, hidden when idle
    BMLabel* m_minutesLabel = nullptr;  // z-order 2
    BMLabel* m_secondsLabel = nullptr;  // z-order 1
    BMLabel* m_colonLabel = nullptr;    // z-order 4
};
