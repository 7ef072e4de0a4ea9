#pragma once
// The header above (portrait) or beside (landscape) the board: the "Quadrim" logo button that
// opens the modes page, the mode's name and one-line description, and the "SCORE" and "BEST"
// boxes. The best box follows the score upwards and never decreases on its own.

#include <functional>

#include "engine/nodes/Layer.h"
#include "modes/GameOrientation.h"
#include "modes/GameScoreLayer.h"
#include "modes/HeaderCaption.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"
#include "widgets/BMLabel.h"
#include "widgets/BMLabelBox.h"
#include "widgets/LabelButton.h"

class GameUpperLayer : public engine::Layer {
public:
    using LogoCallback = std::function<void(engine::Ref* sender)>;
    static constexpr const char* kDescriptionScheduleKey = HeaderCaption::kDescriptionScheduleKey;

    static GameUpperLayer* createLayer(engine::Size size);
    bool initLayer(engine::Size size);
    bool init(engine::Size size) { return initLayer(size); }

    void setScore(int score);
    int getScore() const;
    void setBestScore(int best);
    int getBestScore() const;
    void increaseScore(unsigned n);
    void decreaseScore(unsigned n);

    void setModeName(LOCALITYC::StringName name);
    void setDescriptionName(LOCALITYC::StringName name);
    void setLogoCallback(LogoCallback callback);
    void enableLayer();
    void disableLayer();

    // A change of posture hides the description and places it again just after the new layout.
    void setOrientation(GAME::GameOrientation orientation);
    void setLayerSize(engine::Size size);
    // The layer size in the header's own (unscaled) coordinates.
    engine::Size getLayerSize() const;
    void updateStaffs();
    // Upright, the logo stands no taller than the score boxes (a header drawn larger than the
    // board's scale for its small texts does not draw its logo larger too).
    void setLogoNoTallerThanBoxes(bool on) { m_logoNoTallerThanBoxes = on; }
    void updateDescriptionLabel();
    float defineLayerHeight() const;
    void updateStyle() override;
    using engine::Node::setScale;
    void setScale(float scale) override;
    void logoClicked(engine::Ref* sender);

    virtual bool getIsLogoClickabel() const { return m_isLogoClickabel; }
    virtual bool getIsLayerEnabled() const { return m_isLayerEnabled; }
    virtual int getLayerOrientation() const { return m_caption.orientation; }

    GameScoreLayer* getScoreBox() const { return m_scoreBox; }
    GameScoreLayer* getBestBox() const { return m_bestBox; }
    LabelButton* getLogo() const { return m_logo; }
    BMLabel* getModeLabel() const { return m_caption.modeLabel; }
    BMLabelBox* getDescriptionBox() const { return m_caption.descriptionBox; }

    const char* getDescription() const override { return "GameUpperLayer"; }

private:
    bool isPortraitLayout() const { return !GAME::isLandscape(m_caption.orientation); }

    LogoCallback m_logoCallback;
    LabelButton* m_logo = nullptr;  // weak: child, z-order 2
    HeaderCaption m_caption;  // the mode name (z-order 5), its description box (6), the size and posture
    GameScoreLayer* m_bestBox = nullptr;   // weak: child, z-order 3
    GameScoreLayer* m_scoreBox = nullptr;  // weak: child, z-order 4
    LABELS::LabelName m_modeStyleKey = LABELS::HEADER_MODE_NAME;
    LABELS::LabelName m_descriptionStyleKey = LABELS::HEADER_MODE_DESCRIPTION;
    bool m_logoNoTallerThanBoxes = false;
    bool m_isLogoClickabel = false;
    bool m_isLayerEnabled = false;
};
