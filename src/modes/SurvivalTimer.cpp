/*
 * Counts seconds down on a minutes and seconds display, reports each tick, and calls back when
 * time has run out. The scheduler drives updateTimer(), which checks for the end, takes a second
 * off and passes the new value on. The same timer key serves the fast drain to zero, so only one
 * of the two runs at a time. The disabled flag outlives a stop: a timer started while disabled
 * waits until it is enabled, whereas a drain runs regardless.
 */
#include "modes/SurvivalTimer.h"

#include <algorithm>
#include <cstdint>

#include "engine/actions/EaseOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Director.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {

engine::Color3B rgb(const LABELS::LabelStyleInfo& style) {
    return {style.color.r, style.color.g, style.color.b};
}

std::uint8_t alpha(float opacity) {
    // Converting an out-of-range float to an 8-bit integer is undefined, so the value is limited
    // first.
    return static_cast<std::uint8_t>(std::clamp(opacity, 0.f, 255.f));
}

std::string twoDigits(int value) {
    // Pads but never cuts: 7 gives "07" and 123 stays "123".
    return (value < 10 ? "0" : "") + std::to_string(value);
}

BMLabel* makeLabel(const std::string& text, const LABELS::LabelStyleInfo& style, float opacity) {
    BMLabel* label = BMLabel::createLabel(text, style.fontSize, style.font);
    // A null label is passed on unchanged; initTimer() tests for it.
    if (label != nullptr) {
        label->setColor(rgb(style));
        label->setOpacity(alpha(opacity));
    }
    return label;
}

}  // namespace

SurvivalTimer* SurvivalTimer::createTimer(TimeOutCallback timeOut) {
    return engine::makeAutoreleased<SurvivalTimer>(std::move(timeOut));
}

bool SurvivalTimer::initTimer(TimeOutCallback timeOut) {
    if (!engine::Node::init())
        return false;
    m_timeOutCallback = std::move(timeOut);
    setAnchorPoint({0.f, 0.f});

    const auto styles = StyleManager::getInstance();
    const auto strings = StringsManager::getInstance();
    m_timerStyle = styles->getLabelStyleInfo(LABELS::SURVIVAL_TIMER_DIGITS);
    const std::string zero = strings->getString(LOCALITYC::TIMER_ZERO);
    m_secondsLabel = makeLabel(zero, m_timerStyle, m_timerStyle.opacity);
    m_minutesLabel = makeLabel(zero, m_timerStyle, m_timerStyle.opacity);
    m_dropLabel = makeLabel(zero, m_timerStyle, m_timerStyle.opacity / 2.f);
    m_colonStyle = styles->getLabelStyleInfo(LABELS::SURVIVAL_TIMER_DIGITS);
    m_colonLabel =
        makeLabel(strings->getString(LOCALITYC::TIMER_SEPARATOR), m_colonStyle, m_colonStyle.opacity);
    m_disabledStyle = styles->getLabelStyleInfo(LABELS::SURVIVAL_TIMER_TEXT);
    // All four labels are tested before the first is added, so a failure leaves no children
    // behind.
    if (m_secondsLabel == nullptr || m_minutesLabel == nullptr || m_dropLabel == nullptr ||
        m_colonLabel == nullptr)
        return false;
    m_dropLabel->setVisible(false);
    addChild(m_secondsLabel, 1);
    addChild(m_minutesLabel, 2);
    addChild(m_dropLabel, 3);
    addChild(m_colonLabel, 4);
    layoutLabels();
    m_scheduler = engine::Director::getInstance()->getScheduler();
    return true;
}

// With minutes and seconds 40 wide and a colon 10 wide, the total is 90 and the centres fall at
// -25, 0 and 25. The sizes come from the current text, which is why callers lay out while the
// labels show zeros.
void SurvivalTimer::layoutLabels() {
    const engine::Size seconds = m_secondsLabel->getScaledSize();
    const engine::Size minutes = m_minutesLabel->getScaledSize();
    const engine::Size colon = m_colonLabel->getScaledSize();
    const float width = seconds.width + minutes.width + colon.width;
    setContentSize({width, seconds.height});
    // Centred on the node's position along x, on its baseline row y = 0.
    const float minutesX = minutes.width / 2.f - width / 2.f;
    const float colonX = minutesX + minutes.width / 2.f + colon.width / 2.f;
    const float secondsX = colonX + colon.width / 2.f + seconds.width / 2.f;
    m_minutesLabel->setPosition(minutesX, 0.f);
    m_colonLabel->setPosition(colonX, 0.f);
    m_secondsLabel->setPosition(secondsX, 0.f);
}

// --- scheduling ----------------------------------------------------------------------------------

void SurvivalTimer::startTimer() {
    startTimerWithInterval(1, [this](float dt) { updateTimer(dt); });
}

void SurvivalTimer::startTimerWithInterval(int seconds, const engine::SchedulerFunc& function) {
    if (isTimerGoing())
        stopTimer();
    // A new number for each start lets a tick still in progress notice that its callback has
    // restarted the timer.
    ++m_runId;
    m_isDraining = false;
    schedule(function, static_cast<float>(std::max(0, seconds)), kTimerKey);
    // The scheduler keeps a target's paused state after its last timer ends: make it match ours,
    // so a timer restarted after a paused one runs (and a disabled one waits).
    if (m_isDisabled)
        m_scheduler->pauseTarget(this);
    else if (isRunning())
        m_scheduler->resumeTarget(this);
}

void SurvivalTimer::stopTimer() {
    if (isTimerGoing())
        unschedule(kTimerKey);
    m_isDraining = false;
}

void SurvivalTimer::pauseTimer() {
    // A drain is left alone, so disabling the timer can't freeze the digits halfway to zero.
    if (isTimerGoing() && !m_isDraining)
        m_scheduler->pauseTarget(this);
}

void SurvivalTimer::resumeTimer() {
    // Off the stage nothing is resumed here; onEnter() does that when the node comes back.
    if (isTimerGoing() && isRunning())
        m_scheduler->resumeTarget(this);
}

bool SurvivalTimer::isTimerGoing() const {
    return isScheduled(kTimerKey);
}

void SurvivalTimer::onEnter() {
    engine::Node::onEnter();  // resumes the node's timers
    // The base call has just resumed everything, so a disabled timer must be paused again, unless
    // it is draining.
    if (m_isDisabled && !m_isDraining)
        m_scheduler->pauseTarget(this);
}

// --- ticking -------------------------------------------------------------------------------------

void SurvivalTimer::updateTimer(float dt) {
    const engine::RefPtr<SurvivalTimer> keep(this);  // a callback may remove the timer from its parent
    const unsigned run = m_runId;
    // Tested before the second is taken off, so the end comes one tick after 00:00 appears.
    // Starting from 2, the ticks show 1, then 0, and the third calls back; a bonus gained while
    // 00:00 shows still saves the game.
    if (m_currentTime <= 0 && m_timeOutCallback) {
        m_timeOutCallback();
        if (run != m_runId)
            return;  // the callback started a new game: this tick belongs to the old one
    }
    decreaseTime(dt);
    if (m_updateCallback)
        m_updateCallback(m_currentTime);
}

void SurvivalTimer::decreaseTime(float) {
    // At 0 there is nothing left to take, so the timer stops and m_totalTime stays as it is. At 1
    // the step to 0 is still an ordinary one and counts as a second.
    if (m_currentTime - 1 < 0) {
        m_currentTime = 0;
        stopTimer();
        return;
    }
    --m_currentTime;
    updateTimeLabels();
    ++m_totalTime;
}

void SurvivalTimer::decreaseTimeToZero() {
    stopTimer();
    // Calls decreaseTime() directly, so the drain triggers neither the time-out nor the update
    // callback. Its steps go through the same counting and add to m_totalTime too.
    startTimerWithInterval(0, [this](float dt) { decreaseTime(dt); });
    // Set after the start, because startTimerWithInterval() clears the flag.
    m_isDraining = true;
    if (isRunning())
        m_scheduler->resumeTarget(this);
}

void SurvivalTimer::increaseTime(int n) {
    // A negative n takes time away, but never below 0: with 3 seconds left, -5 leaves 0 while the
    // floating label still reads "-5".
    m_currentTime = std::max(0, m_currentTime + n);
    updateTimeLabels();
    // The previous rise is stopped before the label returns to the seconds digits; otherwise two
    // bonuses in quick succession would leave the old move pulling at the new text.
    m_dropLabel->stopActionByTag(kDropActionTag);
    m_dropLabel->setString(n >= 0 ? "+" + std::to_string(n) : std::to_string(n));
    m_dropLabel->setPosition(m_secondsLabel->getPosition());
    m_dropLabel->setVisible(true);
    const float rise = m_dropLabel->getScaledSize().height;
    auto* move = engine::EaseOut::create(engine::MoveBy::create(kDropDuration, {0.f, rise}), kDropEaseRate);
    // The label hides itself once it has risen by its own height, ready to be shown by the next
    // bonus.
    m_dropLabel->runActionReplacingTag(engine::Sequence::create(move, engine::Hide::create()),
                                       kDropActionTag);
}

// --- values --------------------------------------------------------------------------------------

void SurvivalTimer::setStartedTime(int seconds) {
    m_startedTime = std::max(0, seconds);
    reset();
}

void SurvivalTimer::reset() {
    // Only the values change; a running timer goes on ticking from the new time.
    m_currentTime = m_startedTime;
    m_totalTime = 0;
    updateTimeLabels();
}

void SurvivalTimer::setCurrentTime(int seconds) {
    m_currentTime = std::max(0, seconds);
    updateTimeLabels();
}

void SurvivalTimer::setTotalTime(int seconds) {
    m_totalTime = std::max(0, seconds);
}

std::string SurvivalTimer::formatTime(int seconds) {
    if (seconds <= 0)
        return "00:00";
    // 75 gives "01:15". Minutes are not wrapped into hours, so 6000 gives "100:00".
    return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

std::string SurvivalTimer::getDisplayedTime() const {
    // Read from the labels, so it matches what is on screen even if the counter has changed
    // without a refresh.
    return m_minutesLabel->getString() + ":" + m_secondsLabel->getString();
}

void SurvivalTimer::updateTimeLabels() {
    if (m_currentTime <= 0) {
        m_minutesLabel->setString("00");
        m_secondsLabel->setString("00");
    } else {
        m_minutesLabel->setString(twoDigits(m_currentTime / 60));
        m_secondsLabel->setString(twoDigits(m_currentTime % 60));
    }
}

// --- looks ---------------------------------------------------------------------------------------

void SurvivalTimer::applyEnabledLook() {
    for (BMLabel* label : {m_minutesLabel, m_secondsLabel}) {
        label->setColor(rgb(m_timerStyle));
        label->setOpacity(alpha(m_timerStyle.opacity));
    }
    m_colonLabel->setColor(rgb(m_colonStyle));
    m_colonLabel->setOpacity(alpha(m_colonStyle.opacity));
}

void SurvivalTimer::applyDisabledLook() {
    for (BMLabel* label : {m_minutesLabel, m_secondsLabel, m_colonLabel}) {
        label->setColor(rgb(m_disabledStyle));
        label->setOpacity(alpha(m_disabledStyle.opacity));
    }
}

void SurvivalTimer::enableTimer() {
    applyEnabledLook();
    m_isDisabled = false;
    resumeTimer();
}

void SurvivalTimer::disableTimer() {
    applyDisabledLook();
    // The pause has no effect without a running timer; the flag set next is what makes a later
    // start wait.
    pauseTimer();
    m_isDisabled = true;
}

void SurvivalTimer::updateStyle() {
    const auto styles = StyleManager::getInstance();
    m_timerStyle = styles->getLabelStyleInfo(LABELS::SURVIVAL_TIMER_DIGITS);
    m_colonStyle = styles->getLabelStyleInfo(LABELS::SURVIVAL_TIMER_DIGITS);
    m_disabledStyle = styles->getLabelStyleInfo(LABELS::SURVIVAL_TIMER_TEXT);
    HELPER::updateLabelStyle(m_timerStyle, m_minutesLabel, true, true, true, true, false);
    HELPER::updateLabelStyle(m_timerStyle, m_secondsLabel, true, true, true, true, false);
    HELPER::updateLabelStyle(m_colonStyle, m_colonLabel, true, true, true, true, false);
    HELPER::updateLabelStyle(m_timerStyle, m_dropLabel, false, true, true, true, false);
    // Applied after the style update to bring back the half opacity the label was made with.
    m_dropLabel->setOpacity(alpha(m_timerStyle.opacity / 2.f));
    // The style calls above use the enabled style, so a disabled timer needs its own look put back
    // over it.
    if (m_isDisabled)
        applyDisabledLook();
    // Laid out on zeros, as when made: the digits keep the places they count in.
    const std::string zero = StringsManager::getInstance()->getString(LOCALITYC::TIMER_ZERO);
    m_minutesLabel->setString(zero);
    m_secondsLabel->setString(zero);
    layoutLabels();
    // Puts the real time back in place of the zeros used for measuring.
    updateTimeLabels();
}
