#include "widgets/ColorLabel.h"

#include <algorithm>

#include "style/StyleManager.h"

namespace {

// The text split into characters (UTF-8 sequences), so ranges count characters, not bytes.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
        length = std::min(length, text.size() - i);
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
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
    m_style = StyleManager::getInstance()->getLabelStyleInfo(m_styleName);
    updateString();
}

void ColorLabel::updateStringWithStyle(const LABELS::LabelStyleInfo& style) {
    m_style = style;
    updateString();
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
    Node::setOpacity(opacity);
    for (const auto& piece : m_pieces)
        piece->setOpacity(opacity);
}

void ColorLabel::addPiece(const std::string& text, const engine::Color4B& color) {
    BMLabel* piece = BMLabel::createLabel(text, m_style.fontSize, m_style.font);
    if (!piece)
        return;
    piece->setAlignment(engine::TextHAlignment::CENTER);
    addChild(piece, static_cast<int>(m_pieces.size()) + 5);
    m_pieces.emplace_back(piece);
    stylePiece(*piece, color);
}

void ColorLabel::stylePiece(BMLabel& piece, const engine::Color4B& color) const {
    piece.setColor(engine::Color3B{color.r, color.g, color.b});
    piece.setOpacity(static_cast<std::uint8_t>(std::clamp(m_style.opacity, 0.f, 255.f)));
}

void ColorLabel::updateString() {
    // The text cut where the colour changes.
    std::vector<std::pair<std::string, engine::Color4B>> wanted;
    const std::vector<std::string> chars = characters(m_text);
    const int count = static_cast<int>(chars.size());
    std::string plain;
    for (int i = 0; i < count;) {
        const LABELS::ColorRange* range = nullptr;
        for (const LABELS::ColorRange& candidate : m_style.colorRanges) {
            if (candidate.count > 0 && candidate.first <= i && i < candidate.first + candidate.count) {
                range = &candidate;
                break;
            }
        }
        if (!range) {
            plain += chars[i++];
            continue;
        }
        if (!plain.empty()) {
            wanted.emplace_back(plain, m_style.color);
            plain.clear();
        }
        std::string coloured;
        const int end = std::min(count, range->first + range->count);
        for (; i < end; ++i)
            coloured += chars[i];
        wanted.emplace_back(coloured, range->color);
    }
    wanted.emplace_back(plain, m_style.color);

    if (wanted.size() == m_pieces.size()) {
        // A restyle or a new text keeps the pieces: only what changed is laid out again.
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            BMLabel& piece = *m_pieces[i];
            piece.setFont(m_style.font, m_style.fontSize);
            piece.setString(wanted[i].first);
            stylePiece(piece, wanted[i].second);
        }
    } else {
        for (const auto& piece : m_pieces)
            removeChild(piece.get());
        m_pieces.clear();
        for (const auto& [text, colour] : wanted)
            addPiece(text, colour);
    }
    updateSizeAndPositions();
}

void ColorLabel::updateSizeAndPositions() {
    float width = 0.f;
    float height = 0.f;
    for (const auto& piece : m_pieces)
        height = std::max(height, piece->getScaledSize().height);
    for (const auto& piece : m_pieces) {
        const engine::Size size = piece->getScaledSize();
        piece->setPosition(width + size.width / 2.f, height / 2.f);
        width += size.width;
    }
    setContentSize(engine::Size(width, height));
}
