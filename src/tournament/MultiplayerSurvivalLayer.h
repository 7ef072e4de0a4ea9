#pragma once
// The survival tournament screen: the classic tournament screen against its own countdown. Every
// player starts with 15 seconds, shown as the score; a merge into a 16, 32 or 64 adds 2 seconds
// to the clock and to the score (points do not count). A locked board finishes the game and
// updates the survival statistics; running out of time finishes it too ("Time Out") but leaves
// the statistics as they were.
//
// Statistics: "survival4x4"+"BestSurvivalTime" (raised by a better final score in seconds) and
// "survival4x4"+"MaxTile", shared with the single-player 4x4 survival game.

#include "modes/SurvivalRules.h"
#include "modes/SurvivalTimer.h"
#include "tournament/MultiplayerClassicLayer.h"

class MultiplayerSurvivalLayer final : public MultiplayerClassicLayer {
public:
    static constexpr int kStartTime = SurvivalRules::kStartTime;
    static constexpr int kBonusSeconds = SurvivalRules::kBonusSeconds;
    static constexpr int kWarningSeconds = SurvivalRules::kWarningSeconds;
    static constexpr float kBlinkDuration = SurvivalRules::kBlinkDuration;
    static constexpr int kTimerZ = 78;

    static MultiplayerSurvivalLayer* create(nextpeer::TournamentStartData* data);
    bool initWithStartData(nextpeer::TournamentStartData* data) override;

    void startGame() override;
    void disableGameLayer() override;
    void enabledGameLayer() override;
    void gameCompleted() override;
    void gameOver() override;
    void endTurn() override;
    void loadStats() override;
    void saveStates() override;
    void showGameOver() override;
    void setOrientation(GAME::GameOrientation orientation) override;
    float rowAboveBoard() const override;
    void updateStyle() override;
    std::string getStatsKey() const override { return "survival4x4"; }

    void timeOut();
    // The timer's tick report: the board blinks in the last seconds.
    void setTimeToLeft(int seconds);
    void blinkPlayground();
    // Seconds a merge into `level` adds: 2 for 16, 32 and 64, else 0.
    static int getTimeBonus(int level);

    SurvivalTimer* getTimer() const { return m_timer; }
    int getBestSurvivalTime() const { return m_bestSurvivalTime; }
    const char* getDescription() const override { return "MultiplayerSurvivalLayer"; }

private:
    void stopTimer();
    void unlockSurvivalAchievements();
    void placeTimer();
    void showPanel(LOCALITYC::StringName title);

    SurvivalTimer* m_timer = nullptr;  // weak: child, z-order 78
    int m_bestSurvivalTime = 0;        // the stored best seconds
    bool m_isTimedOut = false;         // the clock ran out: the board stays over
};
