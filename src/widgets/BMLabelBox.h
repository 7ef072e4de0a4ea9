#pragma once
// Text wrapped into lines of BMLabels inside a fixed box, aligned horizontally and vertically,
// optionally clipped to the box. The box's origin is its centre: a box placed at p spans
// p - dimensions / 2 to p + dimensions / 2 (anchor (0.5, 0.5)).

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/TextAlignment.h"
#include "widgets/BMLabel.h"

class BMLabelBox : public engine::Node {
public:
    static BMLabelBox* createBox(const std::string& text, float fontSize, const std::string& fontName,
                                 engine::Size dimensions);
    bool initBox(const std::string& text, float fontSize, const std::string& fontName,
                 engine::Size dimensions);
    bool init(const std::string& text, float fontSize, const std::string& fontName, engine::Size dimensions) {
        return initBox(text, fontSize, fontName, dimensions);
    }

    // Both do nothing when the value is unchanged.
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setDimensions(float width, float height);
    engine::Size getDimensions() const { return m_dimensions; }
    void setAlignment(engine::TextHAlignment horizontal, engine::TextVAlignment vertical);
    // Extra space between lines.
    void setLineHeight(float spacing);
    void setClipping(bool clipping);
    void setSystemFontName(const std::string& fontName);
    void setSystemFontSize(float fontSize);
    void setColor(const engine::Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;

    // Words split at spaces: each keeps one trailing space, a space after a space is a word of its
    // own, the last word has none.
    std::vector<std::string> getWords() const;
    void updateLabels();
    void updateBox();
    void updateClippingNode();
    void clearBox();

    // Top line first.
    const std::vector<engine::RefPtr<BMLabel>>& getLines() const { return m_lines; }
    std::vector<std::string> getLineTexts() const;
    engine::ClippingNode* getClippingNode() const { return m_clippingNode; }

    const char* getDescription() const override { return "BMLabelBox"; }

private:
    BMLabel* createLine(const std::string& text);
    void rebuild();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 1.f;
    engine::Size m_dimensions;
    bool m_clipping = false;
    float m_totalHeight = 0.f;
    float m_lineSpacing = 0.f;
    std::vector<engine::RefPtr<BMLabel>> m_lines;
    engine::ClippingNode* m_clippingNode = nullptr;  // weak: child while clipping is on
    engine::TextHAlignment m_hAlignment = engine::TextHAlignment::LEFT;
    engine::TextVAlignment m_vAlignment = engine::TextVAlignment::TOP;
};
