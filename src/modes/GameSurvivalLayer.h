#pragma once
// Survival mode: the classic screen against the clock. A game starts with 15 seconds; every merge
// that makes a 16, 32 or 64 adds 2 seconds; the last 4 seconds blink the board. The game ends when
// the time runs out ("Time Out", the board frozen) or when the board is full ("Game Over", the
// remaining seconds drain into the survived ones). The result is the time survived; the best time
// is kept per board size.
//
// Stored values besides the classic ones, under the key K: K+"SurvivalTime" (seconds left),
// K+"SurvivalPlayerTime" (seconds survived) and K+"BestSurvivalTime" (best seconds survived).
// A game saved with no time left comes back over, whatever brings it back (menu, restart).

#include "engine/events/Touch.h"  // the screen keeps touches it retains
#include "modes/GameClassicLayer.h"
#include "modes/SurvivalRules.h"
#include "modes/SurvivalTimer.h"

class GameSurvivalLayer final : public GameClassicLayer {
public:
    static constexpr int kStartTime = SurvivalRules::kStartTime;
    static constexpr int kBonusSeconds = SurvivalRules::kBonusSeconds;
    static constexpr int kWarningSeconds = SurvivalRules::kWarningSeconds;
    static constexpr float kBlinkDuration = SurvivalRules::kBlinkDuration;
    static constexpr int kTimerZOrder = 15;

    // With a key: the survival screen with its timer. Without one: a plain screen with no timer.
    static GameSurvivalLayer* createLayer(int rows, int columns, const char* key);
    static GameSurvivalLayer* createLayer(int rows, int columns);
    bool initLayer(int rows, int columns) override;
    bool initLayer(int rows, int columns, const char* key) override;

    void enabledGameLayer() override;
    void disableGameLayer() override;
    void resizeWithAnimation(float duration, float scale, engine::Size boardSize) override;
    void restart() override;
    void loadStats() override;
    void saveStates() override;
    void newTurnEnded() override;
    void gameOver() override;
    void updatePositions() override;

    // Writes the remaining, survived and best times into the save store.
    void saveTime();
    void timeOut();
    // The timer's tick report: the board blinks in the last seconds.
    void setTimeToLeft(int seconds);
    void blinkPlayground();

    // Seconds a merge into `level` adds: 2 for 16, 32 and 64, else 0.
    static int getTimeBonus(int level);

    SurvivalTimer* getTimer() const { return m_timer; }
    int getBestSurvivalTime() const { return m_bestSurvivalTime; }
    const char* getDescription() const override { return "GameSurvivalLayer"; }

private:
    // A board that is over (timed out) takes no key moves: a key shows its panel again instead.
    void playKeyMove(int windowDirection) override;
    void showSurvivalPanel(LOCALITYC::StringName title);
    void unlockSurvivalAchievements();
    // Whether the key move was swallowed by a board that is over.
    bool keyOnFinishedBoard();

    int m_bestSurvivalTime = 0;        // best seconds survived in this mode
    SurvivalTimer* m_timer = nullptr;  // weak: child, z-order 15; null on a screen without a key
};
