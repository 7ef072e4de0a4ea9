#pragma once
// The board-sized card shown over the board when a game ends: a title, a line of result text, a
// main button that appears after a delay, up to three lower text buttons that rise in one after
// another, and a slot for the downloaded native banner. The card is centred on the panel's
// origin, so a panel placed at the board's centre covers the board.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "promo/NativeBanner.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"
#include "style/TextureStyles.h"
#include "widgets/BMLabel.h"
#include "widgets/LabelButton.h"

class GameOverLayer : public engine::Node {
public:
    using Callback = std::function<void()>;
    using ButtonCallback = std::function<void(engine::Ref* sender)>;  // sender: the pressed item
    static constexpr int kMainButtonActionTag = 345;
    static constexpr float kBackgroundFade = 0.2f;

    static GameOverLayer* createLayer(Callback mainCallback);
    static GameOverLayer* createLayer(Callback mainCallback, LOCALITYC::StringName mainText);
    virtual bool initLayer(Callback mainCallback, LOCALITYC::StringName mainText);
    bool init(Callback mainCallback, LOCALITYC::StringName mainText) {
        return initLayer(std::move(mainCallback), mainText);
    }

    void setLayerSize(engine::Size size);
    engine::Size getLayerSize() const { return m_layerSize; }
    void setTitleText(const std::string& text);
    // Another label style for the title; the text is kept.
    void setTitle(LABELS::LabelName style);
    void setLowerText(const std::string& text);
    // "text value text2" as one centred line, one space on each side of the number.
    void setLowerText(const std::string& text, int value, const std::string& text2);
    void setMainButtonString(const std::string& text);

    void addLowerLeftButton(LOCALITYC::StringName text, ButtonCallback callback);
    void addLowerCentralButton(LOCALITYC::StringName text, ButtonCallback callback);
    void addLowerRightButton(LOCALITYC::StringName text, ButtonCallback callback);

    // The banner slot: a house banner on the card, hidden until the banner controller has a banner.
    void createNativeBanner();
    void showNativeBanner();
    void hideNativeBanner();
    // The node the banner slot shows (weak; a child of the card), or null.
    engine::Node* getNativeBanner() const { return m_nativeBanner; }
    int getNativeBannerShowCount() const { return m_nativeBannerShowCount; }

    virtual void createMainButton();
    virtual void show();
    void hide();
    void showLowerButtons();
    void mainButtonAction(engine::Ref* sender);
    virtual void setMark(int, bool) {}
    virtual void setMarkDelay(float) {}
    void updateStyle() override;

    virtual float getMainButtonButtonDelay() const { return m_mainButtonDelay; }
    virtual void setMainButtonButtonDelay(float seconds) { m_mainButtonDelay = seconds; }
    virtual float getLowerButtonsDelay() const { return m_lowerButtonsDelay; }
    virtual void setLowerButtonsDelay(float seconds) { m_lowerButtonsDelay = seconds; }
    virtual float getLowerButtonsShowAnimationDuration() const { return m_lowerButtonsShowDuration; }
    virtual void setLowerButtonsShowAnimationDuration(float seconds) { m_lowerButtonsShowDuration = seconds; }
    virtual engine::Vec2 getLowerCentralButtonPosition() const { return m_centralPosition; }
    virtual void setLowerCentralButtonPosition(engine::Vec2 p) { m_centralPosition = p; }
    virtual engine::Vec2 getLowerRightButtonPosition() const { return m_rightPosition; }
    virtual void setLowerRightButtonPosition(engine::Vec2 p) { m_rightPosition = p; }
    virtual engine::Vec2 getLowerLeftButtonPosition() const { return m_leftPosition; }
    virtual void setLowerLeftButtonPosition(engine::Vec2 p) { m_leftPosition = p; }
    virtual engine::Vec2 getLowerCentralButtonHidePosition() const { return m_centralHidePosition; }
    virtual void setLowerCentralButtonHidePosition(engine::Vec2 p) { m_centralHidePosition = p; }
    virtual engine::Vec2 getLowerRightButtonHidePosition() const { return m_rightHidePosition; }
    virtual void setLowerRightButtonHidePosition(engine::Vec2 p) { m_rightHidePosition = p; }
    virtual engine::Vec2 getLowerLeftButtonHidePosition() const { return m_leftHidePosition; }
    virtual void setLowerLeftButtonHidePosition(engine::Vec2 p) { m_leftHidePosition = p; }

    engine::Sprite* getBackground() const { return m_background; }
    BMLabel* getTitleLabel() const { return m_title; }
    LabelButton* getMainButton() const { return m_mainButton; }
    BMLabel* getLowerTextLabel() const { return m_lowerText; }
    BMLabel* getLowerNumberLabel() const { return m_lowerNumber; }
    BMLabel* getSecondLowerTextLabel() const { return m_secondLowerText; }
    const std::vector<engine::RefPtr<engine::Menu>>& getLowerLeftButtons() const { return m_leftButtons; }
    const std::vector<engine::RefPtr<engine::Menu>>& getLowerCentralButtons() const {
        return m_centralButtons;
    }
    const std::vector<engine::RefPtr<engine::Menu>>& getLowerRightButtons() const { return m_rightButtons; }

    void onExit() override;
    const char* getDescription() const override { return "GameOverLayer"; }

protected:
    engine::Menu* addLowerButton(LOCALITYC::StringName text, ButtonCallback callback, engine::Vec2 at, int z,
                                 std::vector<engine::RefPtr<engine::Menu>>& list,
                                 std::vector<engine::RefPtr<BMLabel>>& normals,
                                 std::vector<engine::RefPtr<BMLabel>>& selected);
    // Fades the button in after `delay` to its style's opacity over `duration` (tag 345).
    static void showButtonAfter(LabelButton* button, float delay, float duration, std::uint8_t opacity);
    engine::Size cardSize() const;
    // Makes the main button once, on the card's lower third at z-order `z`.
    void addMainButton(int z);
    void fitTitle();
    float titleY() const;
    // Lays the score row ("Your score", the number, "points") out between the title and the main
    // button, shrunk to fit that room and the card.
    void layoutLowerRow();
    static constexpr float kLowerRowWidth = 0.9f;  // of the card's width
    static constexpr float kInkShare = 0.75f;      // of a line's height its glyphs fill

    Callback m_mainCallback;
    LABELS::LabelName m_lowerButtonStyle = LABELS::GAME_OVER_LOWER_BUTTON;
    BMLabel* m_lowerText = nullptr;  // weak: children of the card
    BMLabel* m_lowerNumber = nullptr;
    BMLabel* m_secondLowerText = nullptr;
    // Several candidates per slot are allowed; one is picked at random each time the panel shows.
    std::vector<engine::RefPtr<engine::Menu>> m_rightButtons;
    std::vector<engine::RefPtr<engine::Menu>> m_centralButtons;
    std::vector<engine::RefPtr<engine::Menu>> m_leftButtons;
    std::vector<engine::RefPtr<BMLabel>> m_rightNormalLabels, m_rightSelectedLabels;
    std::vector<engine::RefPtr<BMLabel>> m_centralNormalLabels, m_centralSelectedLabels;
    std::vector<engine::RefPtr<BMLabel>> m_leftNormalLabels, m_leftSelectedLabels;
    engine::Size m_layerSize;
    engine::Sprite* m_background = nullptr;  // weak: child, z-order 1
    TEXTURES::TextureName m_backgroundStyle = TEXTURES::PANEL_BACKGROUND;
    BMLabel* m_title = nullptr;           // weak: child of the card, z-order 2
    LabelButton* m_mainButton = nullptr;  // weak: child of the card
    LABELS::LabelName m_mainButtonStyle = LABELS::GAME_OVER_MAIN_BUTTON;
    LOCALITYC::StringName m_mainText = LOCALITYC::TRY_AGAIN;
    NativeBanner* m_nativeBanner = nullptr;  // weak: child of the card, z-order 10; null until created
    bool m_nativeBannerCreated = false;
    int m_nativeBannerShowCount = 0;
    float m_mainButtonDelay = 0.f;
    float m_lowerButtonsDelay = 0.f;
    float m_lowerButtonsShowDuration = 0.3f;
    engine::Vec2 m_centralPosition, m_rightPosition, m_leftPosition;
    engine::Vec2 m_centralHidePosition, m_rightHidePosition, m_leftHidePosition;
};
