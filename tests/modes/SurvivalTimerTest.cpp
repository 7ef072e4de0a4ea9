// The survival countdown on the frame clock: ticks, the time-out on the tick after zero, the
// display, bonuses, the drain, pausing and the disabled look.

#include "ModesFixture.h"
#include "modes/SurvivalTimer.h"

namespace {

using modes_testing::ModesFixture;

// Puts one timer into the running scene. Its two callbacks only record: `timeOuts` counts
// time-outs and `ticks` keeps each remaining time reported, so a test advances frames and then
// reads both. They live as long as the test, so a test that runs several rows has to reset them
// itself.
class SurvivalTimerTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        timer = SurvivalTimer::createTimer([this] { ++timeOuts; });
        ASSERT_NE(timer, nullptr);
        timer->setUpdateCallback([this](int t) { ticks.push_back(t); });
        m_scene->addChild(timer);
    }
    // Turns seconds into frames at 60 a second. Adding 0.5 rounds to the nearest frame: 0.3 s
    // gives 18 frames even if the float product falls just short of 18.
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }

    SurvivalTimer* timer = nullptr;  // weak: the scene retains it
    // Lets a time-out callback reach its own timer: the lambda is built before the timer exists,
    // so it reads this pointer later, when it fires.
    SurvivalTimer* m_timerUnderTest = nullptr;
    int timeOuts = 0;
    std::vector<int> ticks;
};

TEST_F(SurvivalTimerTest, FormatsMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* shown;
    };
    // Negative time reads as zero, and minutes run on past an hour instead of wrapping: 6000 s
    // shows "100:00".
    for (const Case c : {Case{0, "00:00"}, Case{-3, "00:00"}, Case{9, "00:09"}, Case{15, "00:15"},
                         Case{60, "01:00"}, Case{75, "01:15"}, Case{605, "10:05"}, Case{6000, "100:00"}}) {
        EXPECT_EQ(SurvivalTimer::formatTime(c.seconds), c.shown) << c.seconds;
        timer->setCurrentTime(c.seconds);
        EXPECT_EQ(timer->getDisplayedTime(), c.shown) << c.seconds;
        // The shown text alone would hide a negative value kept inside, so the stored time is
        // checked as well.
        EXPECT_GE(timer->getCurrentTime(), 0);
    }
}

// Each row: started time, seconds waited after startTimer, then what the timer shows.
TEST_F(SurvivalTimerTest, CountsDownAndTimesOutOnTheTickAfterZero) {
    struct Case {
        int start;
        float wait;
        const char* shown;
        int total;
        int timeOuts;
        bool going;
    };
    // Reaching zero and timing out are separate ticks. From 15, the 15th second shows "00:00" with
    // the timer still going, and the 16th times out and stops it, leaving the total at 15. From 0
    // the very first tick times out with nothing survived.
    const Case cases[] = {
        {15, 0.5f, "00:15", 0, 0, true},   {15, 1.f, "00:14", 1, 0, true},
        {15, 15.f, "00:00", 15, 0, true},  {15, 16.f, "00:00", 15, 1, false},
        {15, 30.f, "00:00", 15, 1, false}, {1, 1.f, "00:00", 1, 0, true},
        {1, 2.f, "00:00", 1, 1, false},    {0, 1.f, "00:00", 0, 1, false},
    };
    for (const Case& c : cases) {
        timeOuts = 0;
        ticks.clear();
        timer->setStartedTime(c.start);
        timer->startTimer();
        frames(1);  // the frame that scheduled it
        seconds(c.wait);
        const std::string row = std::to_string(c.start) + " after " + std::to_string(c.wait);
        EXPECT_EQ(timer->getDisplayedTime(), c.shown) << row;
        EXPECT_EQ(timer->getTotalTime(), c.total) << row;
        EXPECT_EQ(timeOuts, c.timeOuts) << row;
        EXPECT_EQ(timer->isTimerGoing(), c.going) << row;
        // Rows that end before the time-out still have a running tick, which would carry on into
        // the next row.
        timer->stopTimer();
    }
}

TEST_F(SurvivalTimerTest, EveryTickReportsTheRemainingTime) {
    timer->setStartedTime(3);
    timer->startTimer();
    frames(1);
    seconds(6.f);
    // From 3 the ticks report 2, 1 and 0, then 0 once more on the tick that times out. The two
    // seconds left of the six add nothing, so the tick has stopped by then.
    EXPECT_EQ(ticks, (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(timeOuts, 1);
}

TEST_F(SurvivalTimerTest, StartingAgainReplacesTheRunningTick) {
    timer->setStartedTime(10);
    timer->startTimer();
    frames(1);
    seconds(0.5f);
    // Two more starts while a tick is already running: if they stacked, the next second would take
    // three off and leave 7.
    timer->startTimer();
    timer->startTimer();
    seconds(1.f);
    EXPECT_EQ(timer->getCurrentTime(), 9);  // one tick a second, not three
}

TEST_F(SurvivalTimerTest, BonusShowsARisingPlusN) {
    struct Case {
        int at;
        int bonus;
        const char* shown;
        const char* drop;
    };
    // The sum carries into minutes (58 + 4 = 62, "01:02") and stops at zero (3 - 5), while the
    // label still names the whole amount, "-5".
    for (const Case c : {Case{3, 2, "00:05", "+2"}, Case{58, 4, "01:02", "+4"}, Case{3, -5, "00:00", "-5"}}) {
        timer->setCurrentTime(c.at);
        timer->increaseTime(c.bonus);
        EXPECT_EQ(timer->getDisplayedTime(), c.shown);
        BMLabel* drop = timer->getDropLabel();
        EXPECT_EQ(drop->getString(), c.drop);
        EXPECT_TRUE(drop->isVisible());
        const float startY = drop->getPositionY();
        // The label starts level with the seconds on each bonus, so an earlier rise must not leave
        // it higher up.
        EXPECT_FLOAT_EQ(startY, timer->getSecondsLabel()->getPositionY());
        seconds(0.3f);
        EXPECT_GT(drop->getPositionY(), startY);  // rising
        // By 0.6 s the label is hidden and has risen by exactly its own scaled height.
        seconds(0.3f);
        EXPECT_FALSE(drop->isVisible());
        EXPECT_NEAR(drop->getPositionY() - startY, drop->getScaledSize().height, 0.01f);
    }
}

TEST_F(SurvivalTimerTest, DrainMovesTheRemainingSecondsIntoTheSurvivedOnesOnePerFrame) {
    for (const bool disabled : {false, true}) {
        timer->setCurrentTime(10);
        timer->setTotalTime(20);
        timer->startTimer();
        if (disabled)
            timer->disableTimer();  // the panel covers the screen: the drain still runs
        timer->decreaseTimeToZero();
        EXPECT_TRUE(timer->getIsDraining());
        frames(1);
        frames(4);
        EXPECT_EQ(timer->getCurrentTime(), 5) << disabled;  // one second per frame
        // Halfway through, the absolute total is already the final sum, 20 survived + 10 remaining
        // = 30, so it can be read before the drain ends.
        EXPECT_EQ(timer->getAbsoluteTotalTime(), 30) << disabled;
        // More frames than the five still needed, so a drain that ran past zero would show up in
        // the total.
        frames(20);
        EXPECT_EQ(timer->getDisplayedTime(), "00:00");
        EXPECT_EQ(timer->getTotalTime(), 30);
        EXPECT_FALSE(timer->isTimerGoing());
        EXPECT_FALSE(timer->getIsDraining());
        EXPECT_EQ(timeOuts, 0);  // the drain is no time out
        timer->enableTimer();
    }
}

TEST_F(SurvivalTimerTest, PauseAndResumeKeepTheRemainingTimeAndTheLook) {
    const auto styles = StyleManager::getInstance();
    // The running timer takes its look from the digits style, the disabled one from the text
    // style.
    const LABELS::LabelStyleInfo on = styles->getLabelStyleInfo(LABELS::SURVIVAL_TIMER_DIGITS);
    const LABELS::LabelStyleInfo off = styles->getLabelStyleInfo(LABELS::SURVIVAL_TIMER_TEXT);
    timer->setStartedTime(10);
    timer->startTimer();
    frames(1);
    seconds(2.f);
    ASSERT_EQ(timer->getCurrentTime(), 8);
    timer->disableTimer();
    EXPECT_TRUE(timer->getIsDisabled());
    EXPECT_EQ(timer->getColonLabel()->getColor(), (engine::Color3B{off.color.r, off.color.g, off.color.b}));
    EXPECT_EQ(timer->getMinutesLabel()->getOpacity(), static_cast<std::uint8_t>(off.opacity));
    // Disabling is a pause, not a stop: five seconds pass without a tick, yet the timer still
    // counts as going.
    seconds(5.f);
    EXPECT_EQ(timer->getCurrentTime(), 8);
    EXPECT_TRUE(timer->isTimerGoing());

    // Leaving and rejoining the scene does not wake a disabled timer.
    engine::RefPtr<SurvivalTimer> keep(timer);
    // `keep` holds the timer while it has no parent, since removal gives up the scene's reference.
    timer->removeFromParentAndCleanup(false);
    m_scene->addChild(timer);
    seconds(3.f);
    EXPECT_EQ(timer->getCurrentTime(), 8);

    // Counting goes on from the 8 seconds left; the eight seconds spent disabled are not made up.
    timer->enableTimer();
    EXPECT_FALSE(timer->getIsDisabled());
    EXPECT_EQ(timer->getSecondsLabel()->getColor(), (engine::Color3B{on.color.r, on.color.g, on.color.b}));
    seconds(1.f);
    EXPECT_EQ(timer->getCurrentTime(), 7);
}

TEST_F(SurvivalTimerTest, ANewGameRunsAfterATimedOutOneThatWasPaused) {
    // A time out pauses (the screen is disabled) and stops the tick; the next game must tick.
    timer->setStartedTime(1);
    timer->startTimer();
    frames(1);
    // The first second brings the timer to zero, the second one times it out.
    seconds(2.f);
    ASSERT_EQ(timeOuts, 1);
    timer->disableTimer();
    timer->enableTimer();
    timer->setStartedTime(15);
    timer->startTimer();
    frames(1);
    seconds(1.f);
    EXPECT_EQ(timer->getDisplayedTime(), "00:14");
}

TEST_F(SurvivalTimerTest, TimeOutCallbackMayStartANewGame) {
    int calls = 0;
    engine::RefPtr<SurvivalTimer> own(SurvivalTimer::createTimer([&calls, this] {
        ++calls;
        // What "Try Again" does from inside the callback.
        m_timerUnderTest->setStartedTime(15);
        m_timerUnderTest->startTimer();
    }));
    m_timerUnderTest = own.get();
    m_scene->addChild(own.get());
    // Starting from zero makes the first tick the time-out, so the callback restarts the timer
    // from within that tick.
    own->setStartedTime(0);
    own->startTimer();
    frames(1);
    seconds(1.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(own->getCurrentTime(), 15);  // the old tick does not eat a second of the new game
    seconds(1.f);
    EXPECT_EQ(own->getCurrentTime(), 14);
}

TEST_F(SurvivalTimerTest, RestyleKeepsTheTimeAndTheDisabledColour) {
    timer->setCurrentTime(75);
    timer->disableTimer();
    // The style changes while the timer is disabled, and `off` is read afterwards, so the expected
    // colour belongs to the new style.
    StyleManager::getInstance()->setStyle(Styles::NIGHT);
    timer->updateStyleOfTree();
    const LABELS::LabelStyleInfo off =
        StyleManager::getInstance()->getLabelStyleInfo(LABELS::SURVIVAL_TIMER_TEXT);
    EXPECT_EQ(timer->getDisplayedTime(), "01:15");
    EXPECT_EQ(timer->getMinutesLabel()->getColor(), (engine::Color3B{off.color.r, off.color.g, off.color.b}));
    const engine::Size size = timer->getContentSize();
    EXPECT_GT(size.width, 0.f);
    // The width has to follow the restyled labels: minutes, colon and seconds side by side without
    // gaps.
    EXPECT_NEAR(size.width,
                timer->getMinutesLabel()->getScaledSize().width +
                    timer->getSecondsLabel()->getScaledSize().width +
                    timer->getColonLabel()->getScaledSize().width,
                0.01f);
    // The style manager is shared by the whole program, so the style is put back for the tests
    // that follow.
    StyleManager::getInstance()->setStyle(Styles::DAY);
}

}  // namespace
