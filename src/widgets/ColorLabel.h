#pragma once
// One line of text in a label style, drawn as a row of BMLabel pieces so that ranges of
// characters can take their own colours (the style's colour ranges).

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "style/LabelStyles.h"
#include "widgets/BMLabel.h"

class ColorLabel : public engine::Node {
public:
    static ColorLabel* createLabel(LABELS::LabelName style, const std::string& text);
    bool initLabel(LABELS::LabelName style, const std::string& text);
    bool init(LABELS::LabelName style, const std::string& text) { return initLabel(style, text); }

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    // Re-reads the label style of the current visual style.
    void updateStyle();
    // Adopts another style record (the role name is kept).
    void updateStringWithStyle(const LABELS::LabelStyleInfo& style);
    void setSystemFontName(const std::string& fontName);
    void setSystemFontSize(float fontSize);
    void setOpacity(std::uint8_t opacity) override;

    void updateString();
    void updateSizeAndPositions();

    LABELS::LabelName getStyleName() const { return m_styleName; }
    const LABELS::LabelStyleInfo& getStyle() const { return m_style; }
    const std::vector<engine::RefPtr<BMLabel>>& getPieces() const { return m_pieces; }

    const char* getDescription() const override { return "ColorLabel"; }

private:
    void addPiece(const std::string& text, const engine::Color4B& color);
    void stylePiece(BMLabel& piece, const engine::Color4B& color) const;

    LABELS::LabelName m_styleName = LABELS::FALLBACK;
    LABELS::LabelStyleInfo m_style;
    std::string m_text;
    std::vector<engine::RefPtr<BMLabel>> m_pieces;  // children, left to right
};
