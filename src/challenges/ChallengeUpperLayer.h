#pragma once
// The challenge screen's header: the level's title and description and two boxes, "MOVES" (the
// moves left) and "SCORE". Laid out upright above the board or turned beside it in landscape.

#include <string>

#include "engine/nodes/Layer.h"
#include "modes/GameOrientation.h"
#include "modes/GameScoreLayer.h"
#include "modes/HeaderCaption.h"
#include "style/LabelStyles.h"
#include "widgets/BMLabel.h"
#include "widgets/BMLabelBox.h"

class ChallengeUpperLayer final : public engine::Layer {
public:
    static constexpr const char* kDescriptionScheduleKey = HeaderCaption::kDescriptionScheduleKey;

    static ChallengeUpperLayer* createLayer(engine::Size size);
    bool initLayer(engine::Size size);
    bool init(engine::Size size) { return initLayer(size); }

    void setScore(int score);
    int getScore() const;
    void increaseScore(unsigned n);
    void decreaseScore(unsigned n);
    void setNumberOfMoves(unsigned moves);
    unsigned getNumberOfMoves() const;
    void increaseMoves(unsigned n);
    // Never below zero.
    void decreaseMoves(unsigned n);

    void setModeName(const std::string& name);
    void setModeDescription(const std::string& description);

    bool getIsLayerEnabled() const { return m_isLayerEnabled; }
    void enableLayer() { m_isLayerEnabled = true; }
    void disableLayer() { m_isLayerEnabled = false; }

    // A change of posture hides the description and places it again just after the new layout.
    void setOrientation(GAME::GameOrientation orientation);
    int getLayerOrientation() const { return m_caption.orientation; }
    void updateStaffs();
    void updateDescriptionLabel();
    void setLayerSize(engine::Size size);
    // The stored size in the header's own (unscaled) coordinates.
    engine::Size getLayerSize() const;
    float defineLayerHeight() const;
    using engine::Node::setScale;
    void setScale(float scale) override;
    void updateStyle() override;

    GameScoreLayer* getScoreBox() const { return m_scoreBox; }
    GameScoreLayer* getMovesBox() const { return m_movesBox; }
    BMLabel* getModeLabel() const { return m_caption.modeLabel; }
    BMLabelBox* getDescriptionBox() const { return m_caption.descriptionBox; }

    const char* getDescription() const override { return "ChallengeUpperLayer"; }

private:
    bool m_isLayerEnabled = false;
    HeaderCaption m_caption;  // the mode name (z-order 5), its description box (6), the size and posture
    GameScoreLayer* m_scoreBox = nullptr;  // weak: child, z-order 4
    GameScoreLayer* m_movesBox = nullptr;  // weak: child, z-order 3; its number is the moves left
    LABELS::LabelName m_modeStyleKey = LABELS::HEADER_MODE_NAME;
    LABELS::LabelName m_descriptionStyleKey = LABELS::HEADER_MODE_DESCRIPTION;
};
