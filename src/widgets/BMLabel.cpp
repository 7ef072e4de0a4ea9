/*
 * Lets callers work with a requested font size while the text is drawn from a registered one. A
 * change of font name or size ends in selectFont, which picks the file, has updateMetrics derive
 * the ratio of requested to real size, and multiplies the caller's scale by it. The scale setters
 * apply that ratio and the getters divide it out again, so callers never see it.
 */
#include "widgets/BMLabel.h"

#include <algorithm>

#include "style/FontRegistry.h"

namespace {
// Line height of the bitmap fonts relative to their nominal size.
constexpr float kHeightPerSize = 1.63f;
}  // namespace

void BMLabel::addFont(const std::string& fontName, float size, const std::string& file) {
    FontRegistry::addFont(fontName, size, file);
}

std::vector<std::string> BMLabel::getNamesOfFonts() {
    return FontRegistry::getNamesOfFonts();
}

std::pair<std::string, float> BMLabel::chooseFont(const std::string& fontName, float fontSize) {
    return FontRegistry::chooseFont(fontName, fontSize);
}

std::vector<std::string> BMLabel::getUsedFontFiles() {
    return FontRegistry::getUsedFontFiles();
}

BMLabel* BMLabel::createLabel(const std::string& text, float fontSize, const std::string& fontName) {
    return engine::makeAutoreleased<BMLabel>(text, fontSize, fontName);
}

bool BMLabel::initLabel(const std::string& text, float fontSize, const std::string& fontName) {
    if (!LabelBMFont::init())
        return false;
    m_fontName = fontName;
    m_fontSize = fontSize;
    setWidth(0.f);
    selectFont();
    LabelBMFont::setString(text);
    updateMetrics();
    // Writes the ratio into the engine label: a request of 30 drawn with size 40 starts at an
    // engine scale of 0.75 while getScale reports 1.
    setScale(1.f);
    return true;
}

void BMLabel::setString(const std::string& text) {
    LabelBMFont::setString(text);
    // The ratio depends on the two sizes and not on the text, so the scale need not be applied
    // again here.
    updateMetrics();
}

void BMLabel::setSystemFontName(const std::string& fontName) {
    if (fontName == m_fontName)
        return;
    m_fontName = fontName;
    selectFont();
}

void BMLabel::setSystemFontSize(float fontSize) {
    if (fontSize == m_fontSize)
        return;
    m_fontSize = fontSize;
    selectFont();
}

void BMLabel::setFont(const std::string& fontName, float fontSize) {
    if (fontName == m_fontName && fontSize == m_fontSize)
        return;
    m_fontName = fontName;
    m_fontSize = fontSize;
    selectFont();
}

void BMLabel::selectFont() {
    // Read before updateMetrics replaces the ratio; afterwards the old engine scale would be
    // divided by the new ratio and the caller's scale would drift.
    const float scaleX = getScaleX();
    const float scaleY = getScaleY();
    // The registry's own name, copied into the label's kept string: a font switch builds none.
    float size = 0.f;
    const std::string& file = FontRegistry::chooseFontFile(m_fontName, m_fontSize, size);
    if (size > 0.f)
        FontRegistry::markUsed(m_fontName, size);
    m_fontFile = file;
    // An unknown family reports size 0; taking the requested size as the real one then gives a
    // ratio of 1.
    m_realFontSize = size > 0.f ? size : m_fontSize;
    if (m_fontFile != getFntFile())
        setFntFile(m_fontFile);
    setSizedRenderings(size, FontRegistry::getDrawnFonts(m_fontName));
    updateMetrics();
    LabelBMFont::setScaleX(scaleX * m_resizedScale);
    LabelBMFont::setScaleY(scaleY * m_resizedScale);
}

void BMLabel::updateMetrics() {
    m_sizeDifference = m_realFontSize - m_fontSize;
    m_heightInPixel = m_fontSize * kHeightPerSize;
    // (requested x 1.63) / ((requested + d) x 1.63) = requested / real
    const float real = m_fontSize + m_sizeDifference;
    // A request of 60 drawn with a largest size of 40 gives 1.5, so text can also be enlarged.
    // Sizes of zero or below give 1, which keeps the divisions in the scale getters valid.
    m_resizedScale = real > 0.f && m_fontSize > 0.f ? m_fontSize / real : 1.f;
}

void BMLabel::setScale(float scale) {
    LabelBMFont::setScaleX(scale * m_resizedScale);
    LabelBMFont::setScaleY(scale * m_resizedScale);
}

void BMLabel::setScaleX(float scale) {
    LabelBMFont::setScaleX(scale * m_resizedScale);
}

void BMLabel::setScaleY(float scale) {
    LabelBMFont::setScaleY(scale * m_resizedScale);
}

float BMLabel::getScaleX() const {
    return LabelBMFont::getScaleX() / m_resizedScale;
}

float BMLabel::getScaleY() const {
    return LabelBMFont::getScaleY() / m_resizedScale;
}

engine::Size BMLabel::getScaledSize() const {
    // Uses the engine's scale and not the caller's: content 200 wide at a ratio of 0.75 and a
    // caller scale of 1 measures 150.
    return {getContentSize().width * LabelBMFont::getScaleX(),
            getContentSize().height * LabelBMFont::getScaleY()};
}
