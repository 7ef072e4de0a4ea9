#pragma once
// The bitmap fonts the styles register (family -> size -> .fnt file) and which of them labels have
// drawn with. It sits with the styles so that they can register and keep fonts without knowing the
// label widget; labels read it to pick their font.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FontRegistry final {
public:
    FontRegistry() = delete;

    // Registers or replaces one size of a font family.
    static void addFont(const std::string& fontName, float size, const std::string& file);
    static std::vector<std::string> getNamesOfFonts();
    // The file for `fontSize` of `fontName` and its registered size: the smallest size not below
    // the request, else the largest; {"", 0} for an unknown family.
    static std::pair<std::string, float> chooseFont(const std::string& fontName, float fontSize);
    // The same choice without a copy of the name: the registry's own file (valid until the family
    // is registered again) and its size in `size`; an empty name and 0 for an unknown family.
    static const std::string& chooseFontFile(const std::string& fontName, float fontSize, float& size);
    // Called when a label draws with a registered size, so that its pages are kept across styles.
    static void markUsed(const std::string& fontName, float size);
    // Files of the registered sizes some label has drawn with.
    static std::vector<std::string> getUsedFontFiles();

    // Registers one rendering of a family at an exact pixel size, which labels draw from when they
    // appear on screen at about that size.
    static void addDrawnFont(const std::string& fontName, float pixelSize, const std::string& file);
    // The family's renderings by pixel size, smallest first; null for an unknown family. Labels
    // share the list: a later addDrawnFont makes a new one.
    using DrawnFonts = std::vector<std::pair<float, std::string>>;
    static std::shared_ptr<const DrawnFonts> getDrawnFonts(const std::string& fontName);

private:
    struct FontFile {
        std::string file;
        bool used = false;  // a label has picked it
    };
    using Fonts = std::map<std::string, std::map<float, FontFile>>;
    // Filled at start-up by the label styles, read by every label (game thread only).
    static Fonts& fonts();
    // Family -> pixel size -> file; filled at start-up like fonts().
    static std::map<std::string, std::shared_ptr<const DrawnFonts>>& drawnFonts();
};
