#pragma once
// A bitmap-font label that takes any font size: it draws with the smallest registered size of its
// font that is not below the request and scales that down, so callers see the size and scale they
// asked for. The fonts come from the styles' FontRegistry, shared by every BMLabel.

#include <map>
#include <string>
#include <vector>

#include "engine/nodes/LabelBMFont.h"

class BMLabel : public engine::LabelBMFont {
public:
    // Registers or replaces one size of a font family.
    static void addFont(const std::string& fontName, float size, const std::string& file);
    static std::vector<std::string> getNamesOfFonts();
    // The file used for `fontSize` of `fontName` and its registered size: the smallest size not
    // below the request, the largest size when the request is above all of them; empty file and
    // size 0 for an unknown family.
    static std::pair<std::string, float> chooseFont(const std::string& fontName, float fontSize);
    // The registered files some label has drawn with since start, in registry order.
    static std::vector<std::string> getUsedFontFiles();

    static BMLabel* createLabel(const std::string& text, float fontSize, const std::string& fontName);
    bool initLabel(const std::string& text, float fontSize, const std::string& fontName);
    bool init(const std::string& text, float fontSize, const std::string& fontName) {
        return initLabel(text, fontSize, fontName);
    }

    void setString(const std::string& text);
    // A new family or requested size picks the font again; the caller's scale is kept.
    void setSystemFontName(const std::string& fontName);
    void setSystemFontSize(float fontSize);
    // Both at once: the font is picked (and the text laid out) once.
    void setFont(const std::string& fontName, float fontSize);

    // Scales are the caller's: the engine label gets them times the resize scale.
    void setScale(float scale) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    float getScale() const override { return getScaleX(); }
    float getScaleX() const override;
    float getScaleY() const override;

    // The drawn size in the parent (content size times the engine scale).
    engine::Size getScaledSize() const;

    float getHeightInPixel() const { return m_heightInPixel; }
    float getRealSizeOfFont() const { return m_realFontSize; }
    float getResizedScale() const { return m_resizedScale; }
    float getFontSize() const { return m_fontSize; }
    const std::string& getFontFile() const { return m_fontFile; }

    const char* getDescription() const override { return "BMLabel"; }

private:
    // Picks the font file for the current family and requested size and re-applies the scale.
    void selectFont();
    void updateMetrics();

    std::string m_fontName;
    float m_fontSize = 1.f;         // requested
    float m_realFontSize = 1.f;     // the registered size drawn
    std::string m_fontFile;         // empty when the family has no registered size
    float m_sizeDifference = 0.f;   // real - requested
    float m_heightInPixel = 1.63f;  // requested x 1.63
    float m_resizedScale = 1.f;     // requested / real; always > 0
};
