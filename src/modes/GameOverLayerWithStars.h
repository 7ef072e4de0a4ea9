#pragma once
// The challenge form of the game-over panel: three stars for the mark that pop in one after
// another, a title picked at random for the mark, and a "Next Level" button beside "Try Again"
// when the mark completes the level and a next level exists.

#include <array>
#include <functional>
#include <string>

#include "modes/GameOverLayer.h"
#include "modes/ScrollItemStar.h"

class GameOverLayerWithStars : public GameOverLayer {
public:
    static constexpr int kStarCount = 3;
    static constexpr int kStarActionTag = 3232;

    static GameOverLayerWithStars* createLayerWithStars(Callback mainCallback, Callback nextLevelCallback);
    bool initLayerWithStars(Callback mainCallback, Callback nextLevelCallback);
    bool init(Callback mainCallback, Callback nextLevelCallback) {
        return initLayerWithStars(std::move(mainCallback), std::move(nextLevelCallback));
    }

    void createMainButton() override;
    void show() override;
    // Marks above three count as three, below zero as zero.
    void setMark(int mark, bool hasNext) override;
    void setMarkDelay(float seconds) override { m_markDelay = seconds; }
    virtual bool getIsWithStars() const { return m_isWithStars; }

    void setMinimumMarkForCompleteLevel(int mark);
    std::string getTitleForMark(int mark) const;
    void showStarsAnimationWithDelay(float delay);
    void updateButtons();
    void nextLevel(engine::Ref* sender);

    int getMark() const { return m_mark; }
    float getMarkDelay() const { return m_markDelay; }
    LabelButton* getNextLevelButton() const { return m_nextLevelButton; }
    ScrollItemStar* getLowerStar(int i) const { return m_lowerStars[static_cast<std::size_t>(i)]; }
    ScrollItemStar* getUpperStar(int i) const { return m_upperStars[static_cast<std::size_t>(i)]; }

    const char* getDescription() const override { return "GameOverLayerWithStars"; }

private:
    static int clampMark(int mark);

    Callback m_nextLevelCallback;
    LABELS::LabelName m_nextLevelStyle = LABELS::CHALLENGE_GAME_OVER_BUTTON;
    LabelButton* m_nextLevelButton = nullptr;  // weak: child of the card, z-order 1
    float m_markDelay = 0.5f;
    bool m_hasNext = true;
    int m_mark = 0;
    int m_minimumMark = 1;
    std::array<ScrollItemStar*, kStarCount> m_lowerStars{};  // weak: children of the card, z-order 54
    std::array<ScrollItemStar*, kStarCount> m_upperStars{};  // weak: children of the card, z-order 55
    bool m_isWithStars = true;
};
