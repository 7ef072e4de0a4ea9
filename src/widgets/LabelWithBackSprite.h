#pragma once
// A ColorLabel in a label style, with the style's back picture behind it when the style names
// one (Winter and BOX buttons).

#include <string>

#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "widgets/ColorLabel.h"

class LabelWithBackSprite : public engine::Node {
public:
    // The text is the style's own.
    static LabelWithBackSprite* createLabel(LABELS::LabelName style);
    bool initLabel(LABELS::LabelName style);
    bool init(LABELS::LabelName style) { return initLabel(style); }

    void setString(const std::string& text);
    const std::string& getString() const { return m_label->getString(); }
    void updateStyle() override;
    void tryToCreateBackSprite();

    ColorLabel* getLabel() const { return m_label; }
    engine::Sprite* getBackSprite() const { return m_backSprite; }  // null when the style has none

    const char* getDescription() const override { return "LabelWithBackSprite"; }

private:
    void layout();

    LABELS::LabelName m_styleName = LABELS::FALLBACK;
    ColorLabel* m_label = nullptr;           // weak: child, z-order 2
    engine::Sprite* m_backSprite = nullptr;  // weak: child, z-order 1
};
