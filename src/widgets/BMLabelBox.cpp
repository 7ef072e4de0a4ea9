/*
 * Breaks a text at spaces into as many labels as its width needs and stacks them by alignment.
 * Changes to text, font, dimensions or clipping go through rebuild(), which drops the old lines,
 * renews the clipping node, wraps the words into new lines and then places them; alignment and
 * spacing leave the wrapping alone and only rerun the placing. The order matters because
 * createLine() hangs a new line on the clipping node if there is one, and updateBox() measures
 * finished lines.
 */
#include "widgets/BMLabelBox.h"

#include <algorithm>

BMLabelBox* BMLabelBox::createBox(const std::string& text, float fontSize, const std::string& fontName,
                                  engine::Size dimensions) {
    return engine::makeAutoreleased<BMLabelBox>(text, fontSize, fontName, dimensions);
}

bool BMLabelBox::initBox(const std::string& text, float fontSize, const std::string& fontName,
                         engine::Size dimensions) {
    if (!Node::init())
        return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The fields must be filled before rebuild(), which reads text, font and dimensions from them.
    m_text = text;
    m_fontSize = fontSize;
    m_fontName = fontName;
    m_dimensions = dimensions;
    setContentSize(dimensions);
    rebuild();
    return true;
}

void BMLabelBox::setString(const std::string& text) {
    if (text == m_text)
        return;
    m_text = text;
    rebuild();
}

void BMLabelBox::setDimensions(float width, float height) {
    if (m_dimensions == engine::Size(width, height))
        return;
    m_dimensions = engine::Size(width, height);
    setContentSize(m_dimensions);
    rebuild();
}

void BMLabelBox::setAlignment(engine::TextHAlignment horizontal, engine::TextVAlignment vertical) {
    m_hAlignment = horizontal;
    m_vAlignment = vertical;
    updateBox();
}

void BMLabelBox::setLineHeight(float spacing) {
    m_lineSpacing = spacing;
    updateBox();
}

void BMLabelBox::setClipping(bool clipping) {
    m_clipping = clipping;
    rebuild();
}

void BMLabelBox::setSystemFontName(const std::string& fontName) {
    m_fontName = fontName;
    rebuild();
}

void BMLabelBox::setSystemFontSize(float fontSize) {
    m_fontSize = fontSize;
    rebuild();
}

void BMLabelBox::setColor(const engine::Color3B& color) {
    // The node keeps the colour as well, because createLine() copies it from there to lines made
    // later.
    Node::setColor(color);
    for (const auto& line : m_lines)
        line->setColor(color);
}

void BMLabelBox::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    for (const auto& line : m_lines)
        line->setOpacity(opacity);
}

// Joining the words gives m_text back unchanged, so wrapping loses no character: "a  b" yields "a
// ", " " and "b". Only the space character splits; a newline stays inside its word.
std::vector<std::string> BMLabelBox::getWords() const {
    std::vector<std::string> words;
    std::string word;
    for (char c : m_text) {
        if (c != ' ') {
            word += c;
            continue;
        }
        if (word.empty()) {
            words.emplace_back(" ");  // a space after a space (or at the start)
        } else {
            words.push_back(word + ' ');
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Appends a label to m_lines and to the node tree without placing it, which is left to
// updateBox(). Returns null with m_lines unchanged when the label can't be made.
BMLabel* BMLabelBox::createLine(const std::string& text) {
    BMLabel* line = BMLabel::createLabel(text, m_fontSize, m_fontName);
    if (!line)
        return nullptr;
    line->setColor(getColor());
    line->setOpacity(getOpacity());
    if (m_clippingNode)
        m_clippingNode->addChild(line);
    else
        addChild(line);
    m_lines.emplace_back(line);
    return line;
}

void BMLabelBox::clearBox() {
    for (const auto& line : m_lines)
        line->removeFromParent();
    m_lines.clear();
}

// Greedy wrapping: each word is tried on the current line, and one that makes it too wide is taken
// off again and starts the next. If "aa bb " fits but "aa bb cc" doesn't, the first label goes
// back to "aa bb " and `line` becomes "cc". The new lines stay unplaced until updateBox() runs.
void BMLabelBox::updateLabels() {
    clearBox();
    std::string line;
    std::size_t index = 0;
    for (const std::string& word : getWords()) {
        BMLabel* label = index < m_lines.size() ? m_lines[index].get() : createLine("");
        if (!label)
            return;
        label->setString(line + word);
        if (label->getScaledSize().width > m_dimensions.width) {
            label->setString(line);
            ++index;
            line = word;
        } else {
            line += word;
        }
    }
    // The last line has no label yet if its only word was just pushed down, or if the text is
    // empty; an empty text thus still gets one empty line.
    if (index >= m_lines.size())
        createLine(line);
    else
        m_lines[index]->setString(line);
}

void BMLabelBox::updateBox() {
    // Heights of the lines; an empty line takes the height of its neighbours so it keeps its place.
    std::vector<float> heights;
    float common = 0.f;
    for (const auto& line : m_lines) {
        heights.push_back(line->getScaledSize().height);
        common = std::max(common, heights.back());
    }
    for (float& h : heights) {
        if (h <= 0.f)
            h = common;
    }
    std::vector<float> centres;
    float y = 0.f;
    for (std::size_t k = 0; k < heights.size(); ++k) {
        // Centres run downwards from a top edge at 0: three lines of height 20 with spacing 5 lie
        // at -10, -35 and -60, and m_totalHeight becomes 70.
        y = k == 0 ? -heights[0] / 2.f : y - heights[k] - m_lineSpacing;
        centres.push_back(y);
    }
    m_totalHeight = 0.f;
    for (std::size_t k = 0; k < heights.size(); ++k)
        m_totalHeight += heights[k] + (k > 0 ? m_lineSpacing : 0.f);

    float shift = 0.f;
    // The shift moves that stack relative to the box centre. In a box 100 high, the 70 high stack
    // shifts by 50 for TOP (first centre at 40), by 35 for CENTER (25, 0, -25) and by 20 for
    // BOTTOM (last centre at -40, its lower edge at -50).
    switch (m_vAlignment) {
        case engine::TextVAlignment::TOP:
            shift = m_dimensions.height / 2.f;
            break;
        case engine::TextVAlignment::CENTER:
            shift = m_totalHeight / 2.f;
            break;
        case engine::TextVAlignment::BOTTOM:
            shift = m_totalHeight - m_dimensions.height / 2.f;
            break;
    }
    // Lines are placed around the box centre; outside a clipping node that is (w / 2, h / 2).
    const engine::Vec2 centre =
        m_clippingNode ? engine::Vec2() : engine::Vec2(m_dimensions.width / 2.f, m_dimensions.height / 2.f);
    for (std::size_t k = 0; k < m_lines.size(); ++k) {
        const float width = m_lines[k]->getScaledSize().width;
        float x = 0.f;
        if (m_hAlignment == engine::TextHAlignment::LEFT)
            x = -m_dimensions.width / 2.f + width / 2.f;
        else if (m_hAlignment == engine::TextHAlignment::RIGHT)
            x = m_dimensions.width / 2.f - width / 2.f;
        m_lines[k]->setPosition(centre + engine::Vec2(x, centres[k] + shift));
    }
}

void BMLabelBox::updateClippingNode() {
    if (m_clippingNode) {
        m_clippingNode->removeFromParent();
        m_clippingNode = nullptr;
    }
    if (!m_clipping)
        return;
    // The clip rectangle is centred on the node's own origin and the node sits at the box centre,
    // so lines inside it are placed around (0, 0).
    m_clippingNode = engine::ClippingNode::create(engine::Rect(
        -m_dimensions.width / 2.f, -m_dimensions.height / 2.f, m_dimensions.width, m_dimensions.height));
    m_clippingNode->setPosition(m_dimensions.width / 2.f, m_dimensions.height / 2.f);
    addChild(m_clippingNode);
}

std::vector<std::string> BMLabelBox::getLineTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : m_lines)
        texts.push_back(line->getString());
    return texts;
}

void BMLabelBox::rebuild() {
    // Lines are detached first, while the clipping node that may be their parent still exists.
    clearBox();
    updateClippingNode();
    updateLabels();
    updateBox();
}
