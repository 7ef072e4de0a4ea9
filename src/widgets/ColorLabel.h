#pragma once
// One line of text in a label style, drawn as a row of BMLabel pieces so that ranges of
// characters can take their own colours (the style's colour ranges).

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/TextAlignment.h"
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
    void updateStyle() override;
    // Adopts another style record (the role name is kept).
    void updateStringWithStyle(const LABELS::LabelStyleInfo& style);
    // Both at once: the text is laid out once, in the new style.
    void updateStringWithStyle(const LABELS::LabelStyleInfo& style, const std::string& text);
    // Makes room for texts of up to `characters` characters, so that a new text that short
    // allocates nothing (a tile's number changes every merge); see LabelBMFont::reserveLayout.
    void reserveLayout(std::size_t characters);
    void setSystemFontName(const std::string& fontName);
    void setSystemFontSize(float fontSize);
    void setOpacity(std::uint8_t opacity) override;

    void updateString();
    void updateSizeAndPositions();
    // How tall a capital of the label's font stands in this label's own space (its scale not
    // applied), on its first line: how large the text reads. 0 without a font.
    float getCapitalHeight() const;
    // How the lines of a text broken over several lines line up (centred until set).
    void setLineAlignment(engine::TextHAlignment alignment);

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
    // updateString's working storage, kept so that a new text allocates nothing.
    struct Run {
        std::size_t begin = 0;  // bytes [begin, end) of m_text
        std::size_t end = 0;
        engine::Color4B color;
    };
    std::vector<Run> m_runs;  // one per piece
    std::string m_runText;    // the text of the piece being set
    std::size_t m_reservedCharacters = 0;
    engine::TextHAlignment m_alignment =
        engine::TextHAlignment::CENTER;  // every piece's  // what reserveLayout asked of every piece; 0 until
                                         // then
};
