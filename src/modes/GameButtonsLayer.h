#pragma once
// The thin bar of icon buttons along the top of the board (menu, tutorial, exit). Buttons join a
// left group packed from the left edge or a right group packed from the right edge; the bar packs
// them again whenever its width or scale changes.

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "style/TextureStyles.h"
#include "widgets/SpriteButton.h"

enum GameButtonType : int {
    GAME_BUTTON_MENU = 0,
    GAME_BUTTON_TUTORIAL = 1,
    GAME_BUTTON_EXIT = 2,
};

class GameButtonsLayer : public engine::Layer {
public:
    using Callback = std::function<void(engine::Ref* sender)>;  // sender: the pressed button

    static GameButtonsLayer* createLayer(engine::Size size);
    bool initLayer(engine::Size size);
    bool init(engine::Size size) { return initLayer(size); }

    static TEXTURES::TextureName getTextureInfo(GameButtonType type);
    static TEXTURES::TextureName getDisabledTextureInfo(GameButtonType type);

    SpriteButton* addButton(GameButtonType type, Callback callback, bool leftGroup);
    void setLayerSize(engine::Size size);
    // The layer size in the bar's own (unscaled) coordinates.
    engine::Size getLayerSize() const;
    void updateButtons();
    void enableLayer();
    void disableLayer();
    void updateStyle() override;

    virtual bool getIsNeedUpdateScale() const { return m_isNeedUpdateScale; }
    virtual void setIsNeedUpdateScale(bool on) { m_isNeedUpdateScale = on; }

    using engine::Node::setScale;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;

    const std::vector<engine::RefPtr<SpriteButton>>& getLeftButtons() const { return m_leftButtons; }
    const std::vector<engine::RefPtr<SpriteButton>>& getRightButtons() const { return m_rightButtons; }

    void onExit() override;
    const char* getDescription() const override { return "GameButtonsLayer"; }

private:
    engine::Size m_layerSize;
    std::vector<GameButtonType> m_rightTypes;
    std::vector<GameButtonType> m_leftTypes;
    std::vector<engine::RefPtr<SpriteButton>> m_leftButtons;
    std::vector<engine::RefPtr<SpriteButton>> m_rightButtons;
    bool m_isNeedUpdateScale = false;  // set while the bar is turned for landscape
};
