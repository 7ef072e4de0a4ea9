#pragma once
// One score box: a titled number on a small card. Every change of the value floats the
// difference (+N or -N) up from the number. The box's position is the card's centre.

#include <climits>
#include <string>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "style/LabelStyles.h"
#include "style/TextureStyles.h"
#include "widgets/ColorLabel.h"

class GameScoreLayer : public engine::Layer {
public:
    static constexpr int kDropActionTag = 9891;

    static GameScoreLayer* createScoreLayer();
    static GameScoreLayer* createScoreLayer(TEXTURES::TextureName background);
    bool initScoreLayer(TEXTURES::TextureName background);
    bool init(TEXTURES::TextureName background) { return initScoreLayer(background); }

    // Fitted into 95% of the card's width by dropping characters from the end.
    void setTitle(const std::string& title);
    std::string getTitle() const;
    void setScore(unsigned score);
    unsigned getScore() const { return m_score; }
    void increaseScore(unsigned n);
    // Never below zero.
    void decreaseScore(unsigned n);
    void setIsDisabled(bool disabled);
    bool getIsDisabled() const { return m_disabled; }
    void setBackgroundStyle(TEXTURES::TextureName background);

    engine::Size getLayerSize() const;
    void updatePositions();
    // The score in decimal, in a smaller font (steps of 0.4) until it fits 95% of the card.
    void updateScoreLabel();
    void updateStyle() override;
    void dropValueAnimation(int value);

    ColorLabel* getTitleLabel() const { return m_titleLabel; }
    ColorLabel* getScoreLabel() const { return m_scoreLabel; }
    ColorLabel* getDropLabel() const { return m_dropLabel; }
    engine::Sprite* getBackground() const { return m_background; }

    const char* getDescription() const override { return "GameScoreLayer"; }

private:
    void fitTitle(const std::string& title);
    const LABELS::LabelStyleInfo& currentScoreStyle() const {
        return m_disabled ? m_disabledScoreStyle : m_scoreStyle;
    }

    // The largest score the save store can hold and read back.
    static constexpr unsigned kMaxScore = static_cast<unsigned>(INT_MAX);
    unsigned m_score = 0;  // at most kMaxScore
    bool m_disabled = false;
    engine::Sprite* m_background = nullptr;  // weak: child, z-order 0
    ColorLabel* m_titleLabel = nullptr;      // weak: child, z-order 6
    ColorLabel* m_scoreLabel = nullptr;      // weak: child, z-order 7
    ColorLabel* m_dropLabel = nullptr;       // weak: child, z-order 3; hidden when idle
    LABELS::LabelName m_titleStyleKey = LABELS::SCORE_BOX_TITLE;
    TEXTURES::TextureName m_backgroundStyle = TEXTURES::SCORE_BOX;
    LABELS::LabelStyleInfo m_scoreStyle;
    LABELS::LabelStyleInfo m_disabledScoreStyle;
    LABELS::LabelStyleInfo m_dropStyle;
};
