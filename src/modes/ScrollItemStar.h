#pragma once
// One star of a mark: a sprite showing the collected, uncollected or disabled look. A disabled
// star ignores collect and uncollect but remembers whether it was collected.

#include <cstdint>

#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "style/TextureStyles.h"

class ScrollItemStar : public engine::Node {
public:
    static ScrollItemStar* createStar(TEXTURES::TextureName collected, TEXTURES::TextureName uncollected,
                                      TEXTURES::TextureName disabled);
    bool initStar(TEXTURES::TextureName collected, TEXTURES::TextureName uncollected,
                  TEXTURES::TextureName disabled);
    bool init(TEXTURES::TextureName collected, TEXTURES::TextureName uncollected,
              TEXTURES::TextureName disabled) {
        return initStar(collected, uncollected, disabled);
    }

    void collect();
    void uncollect();
    void enable();
    void disable();
    bool isStarCollected() const { return m_collected; }
    bool isStarDisabled() const { return m_disabled; }
    // The sprite takes o times the opacity share of its current look.
    void setOpacity(std::uint8_t opacity) override;
    void updateStyle() override;

    engine::Sprite* getSprite() const { return m_sprite; }
    const char* getDescription() const override { return "ScrollItemStar"; }

private:
    TEXTURES::TextureName currentLook() const;
    float currentFactor() const;
    void applyLook();
    void readStyles();

    TEXTURES::TextureName m_collectedTexture = TEXTURES::APP_ICON;
    TEXTURES::TextureName m_uncollectedTexture = TEXTURES::APP_ICON;
    TEXTURES::TextureName m_disabledTexture = TEXTURES::APP_ICON;
    // Each look's style opacity / 255.
    float m_collectedFactor = 1.f;
    float m_uncollectedFactor = 1.f;
    float m_disabledFactor = 1.f;
    engine::Sprite* m_sprite = nullptr;  // weak: child, z-order 1
    bool m_collected = false;
    bool m_disabled = false;
};
