/*
 * Cuts a text into runs of one colour and keeps one BMLabel piece per run, laid side by side.
 * Changes of text, style or font are stored in m_text and m_style and then go through
 * updateString, which finds the runs, reuses or rebuilds the pieces and ends in
 * updateSizeAndPositions. Colour ranges count characters while runs are byte ranges of m_text, so
 * the two counters advance together.
 */
#include "widgets/ColorLabel.h"

#include <algorithm>

#include "style/StyleManager.h"

namespace {

// The length in bytes of the character (UTF-8 sequence) starting at `i`, so ranges count
// characters, not bytes; a stray byte is a character of its own.
std::size_t characterLength(const std::string& text, std::size_t i) {
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 0x6, so two bytes. A
    // continuation byte such as 0x80 matches no pattern and counts as one.
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 1;
    // A sequence cut off by the end of the text is shortened, so the caller's byte position can't
    // pass text.size().
    return std::min(length, text.size() - i);
}

}  // namespace

ColorLabel* ColorLabel::createLabel(LABELS::LabelName style, const std::string& text) {
    return engine::makeAutoreleased<ColorLabel>(style, text);
}

bool ColorLabel::initLabel(LABELS::LabelName style, const std::string& text) {
    if (!Node::init())
        return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_styleName = style;
    m_style = StyleManager::getInstance()->getLabelStyleInfo(style);
    m_text = text;
    updateString();
    return true;
}

void ColorLabel::setString(const std::string& text) {
    m_text = text;
    updateString();
}

void ColorLabel::updateStyle() {
    // Looked up again by the stored role name, so a font, size or record set through the other
    // setters is replaced here.
    m_style = StyleManager::getInstance()->getLabelStyleInfo(m_styleName);
    updateString();
}

void ColorLabel::updateStringWithStyle(const LABELS::LabelStyleInfo& style) {
    m_style = style;
    updateString();
}

void ColorLabel::updateStringWithStyle(const LABELS::LabelStyleInfo& style, const std::string& text) {
    m_style = style;
    m_text = text;
    updateString();
}

void ColorLabel::reserveLayout(std::size_t characters) {
    // The reservation only grows, and it is remembered so that addPiece can apply it to pieces
    // created later.
    m_reservedCharacters = std::max(m_reservedCharacters, characters);
    m_text.reserve(characters);
    m_runText.reserve(characters);
    // A plain run around each coloured one, and the closing run.
    m_runs.reserve(2 * m_style.colorRanges.size() + 1);
    for (const auto& piece : m_pieces)
        piece->reserveLayout(m_reservedCharacters);
}

void ColorLabel::setSystemFontName(const std::string& fontName) {
    m_style.font = fontName;
    updateString();
}

void ColorLabel::setSystemFontSize(float fontSize) {
    m_style.fontSize = fontSize;
    updateString();
}

void ColorLabel::setOpacity(std::uint8_t opacity) {
    // m_style.opacity is left as it is, so the next updateString gives the pieces the style's
    // opacity again.
    Node::setOpacity(opacity);
    for (const auto& piece : m_pieces)
        piece->setOpacity(opacity);
}

void ColorLabel::addPiece(const std::string& text, const engine::Color4B& color) {
    BMLabel* piece = BMLabel::createLabel(text, m_style.fontSize, m_style.font);
    if (!piece)
        return;
    piece->setAlignment(m_alignment);
    if (m_reservedCharacters > 0)
        piece->reserveLayout(m_reservedCharacters);
    addChild(piece, static_cast<int>(m_pieces.size()) + 5);
    m_pieces.emplace_back(piece);
    stylePiece(*piece, color);
}

void ColorLabel::stylePiece(BMLabel& piece, const engine::Color4B& color) const {
    piece.setColor(engine::Color3B{color.r, color.g, color.b});
    // Opacity comes from the style for plain and coloured pieces alike; the alpha of the run's
    // colour is not used.
    piece.setOpacity(static_cast<std::uint8_t>(std::clamp(m_style.opacity, 0.f, 255.f)));
}

void ColorLabel::updateString() {
    // The text cut where the colour changes, as byte ranges of m_text (kept storage: a new text
    // of a label builds no strings).
    m_runs.clear();
    std::size_t plainBegin = 0;
    std::size_t byte = 0;
    // i counts characters and byte counts bytes. With "Score 2048" and a range of first 6, count
    // 4, the runs are [0, 6) plain, [6, 10) coloured and an empty [10, 10) plain.
    for (int i = 0; byte < m_text.size();) {
        const LABELS::ColorRange* range = nullptr;
        for (const LABELS::ColorRange& candidate : m_style.colorRanges) {
            // The first matching range in the style's order wins where ranges overlap; those with
            // a count of zero or less are skipped.
            if (candidate.count > 0 && candidate.first <= i && i < candidate.first + candidate.count) {
                range = &candidate;
                break;
            }
        }
        if (!range) {
            byte += characterLength(m_text, byte);
            ++i;
            continue;
        }
        // No empty plain run is added when a range starts the text or directly follows another.
        if (byte > plainBegin)
            m_runs.push_back({plainBegin, byte, m_style.color});
        const std::size_t colouredBegin = byte;
        const int end = range->first + range->count;
        // The whole range is consumed in one go, stopping early if the text is shorter than the
        // range.
        for (; i < end && byte < m_text.size(); ++i)
            byte += characterLength(m_text, byte);
        m_runs.push_back({colouredBegin, byte, range->color});
        plainBegin = byte;
    }
    // Added even when empty, so an empty text still has one run, and a text ending in a coloured
    // range has a plain run after it.
    m_runs.push_back({plainBegin, byte, m_style.color});

    if (m_runs.size() == m_pieces.size()) {
        // A restyle or a new text keeps the pieces: only what changed is laid out again.
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            BMLabel& piece = *m_pieces[i];
            piece.setFont(m_style.font, m_style.fontSize);
            m_runText.assign(m_text, m_runs[i].begin, m_runs[i].end - m_runs[i].begin);
            piece.setString(m_runText);
            stylePiece(piece, m_runs[i].color);
        }
    } else {
        // Pieces can't be matched to runs when the counts differ, so they are all replaced. The
        // children are detached before clear() releases this label's own references.
        for (const auto& piece : m_pieces)
            removeChild(piece.get());
        m_pieces.clear();
        for (const Run& run : m_runs)
            addPiece(m_text.substr(run.begin, run.end - run.begin), run.color);
    }
    updateSizeAndPositions();
}

void ColorLabel::updateSizeAndPositions() {
    float width = 0.f;
    float height = 0.f;
    // The tallest piece has to be known before any is placed, since all are centred on half that
    // height. Pieces 30 and 50 wide then get x centres of 15 and 55, and the label is 80 wide.
    for (const auto& piece : m_pieces)
        height = std::max(height, piece->getScaledSize().height);
    for (const auto& piece : m_pieces) {
        const engine::Size size = piece->getScaledSize();
        piece->setPosition(width + size.width / 2.f, height / 2.f);
        width += size.width;
    }
    setContentSize(engine::Size(width, height));
}

float ColorLabel::getCapitalHeight() const {
    float least = 0.f;
    for (const auto& piece : m_pieces) {
        const float lines = static_cast<float>(std::max<std::size_t>(1, piece->getLineCount()));
        const float capital = piece->getScaledSize().height / lines * piece->getCapitalShare();
        // Takes the smallest capital among the pieces, passing over those that measure zero so
        // that they don't decide the result. A piece 60 high on two lines with a capital share of
        // 0.7 gives 21.
        if (capital > 0.f && (least == 0.f || capital < least))
            least = capital;
    }
    return least;
}

void ColorLabel::setLineAlignment(engine::TextHAlignment alignment) {
    // Stored as well as applied, because pieces made by a later rebuild take their alignment from
    // it.
    m_alignment = alignment;
    for (const auto& piece : m_pieces)
        piece->setAlignment(alignment);
}
