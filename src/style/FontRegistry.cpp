/*
 * Keeps two sets of fonts in the engine's current context: registered sizes, from which a label's
 * request is matched to a file, and drawn renderings at exact pixel sizes. The styles fill both;
 * labels then choose a size and mark it as used, and getUsedFontFiles collects the marked files.
 */
#include "style/FontRegistry.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Context.h"

FontRegistry::Fonts& FontRegistry::fonts() {
    // The context's registered fonts, by name and size.
    struct FontSlot {
        Fonts fonts;
    };
    return engine::Context::current().get<FontSlot>([] { return std::make_unique<FontSlot>(); }).fonts;
}

void FontRegistry::addFont(const std::string& fontName, float size, const std::string& file) {
    // Registering a size again also clears its used mark.
    fonts()[fontName][size] = FontFile{file, false};
}

std::vector<std::string> FontRegistry::getNamesOfFonts() {
    std::vector<std::string> names;
    for (const auto& [name, sizes] : fonts())
        names.push_back(name);
    return names;
}

std::pair<std::string, float> FontRegistry::chooseFont(const std::string& fontName, float fontSize) {
    auto family = fonts().find(fontName);
    if (family == fonts().end() || family->second.empty())
        return {std::string(), 0.f};
    // The first size not below the request: with 20, 40 and 60 registered, 30 picks 40, 60 picks
    // 60, and 80 runs off the end and takes 60. Stepping back is valid because an empty family has
    // already returned.
    auto chosen = family->second.lower_bound(fontSize);
    if (chosen == family->second.end())
        chosen = std::prev(family->second.end());  // above every size: the largest, scaled up
    return {chosen->second.file, chosen->first};
}

const std::string& FontRegistry::chooseFontFile(const std::string& fontName, float fontSize, float& size) {
    // Static, so the reference returned for an unknown family outlives the call.
    static const std::string kNone;
    size = 0.f;
    auto family = fonts().find(fontName);
    if (family == fonts().end() || family->second.empty())
        return kNone;
    auto chosen = family->second.lower_bound(fontSize);
    if (chosen == family->second.end())
        chosen = std::prev(family->second.end());  // above every size: the largest, scaled up
    size = chosen->first;
    return chosen->second.file;
}

void FontRegistry::markUsed(const std::string& fontName, float size) {
    auto family = fonts().find(fontName);
    if (family == fonts().end())
        return;
    // Matches the size exactly, so pass the registered size that the choice returned, not the one
    // requested.
    if (auto font = family->second.find(size); font != family->second.end())
        font->second.used = true;
}

std::vector<std::string> FontRegistry::getUsedFontFiles() {
    std::vector<std::string> files;
    for (const auto& [name, sizes] : fonts()) {
        for (const auto& [size, font] : sizes) {
            if (font.used)
                files.push_back(font.file);
        }
    }
    return files;
}

std::map<std::string, std::shared_ptr<const FontRegistry::DrawnFonts>>& FontRegistry::drawnFonts() {
    // The context's drawn font families, by name.
    struct DrawnFontSlot {
        std::map<std::string, std::shared_ptr<const DrawnFonts>> families;
    };
    return engine::Context::current()
        .get<DrawnFontSlot>([] { return std::make_unique<DrawnFontSlot>(); })
        .families;
}

void FontRegistry::addDrawnFont(const std::string& fontName, float pixelSize, const std::string& file) {
    std::shared_ptr<const DrawnFonts>& family = drawnFonts()[fontName];
    // Changes a copy, never the shared list, so labels holding the old one can go on reading it.
    auto fonts = family ? std::make_shared<DrawnFonts>(*family) : std::make_shared<DrawnFonts>();
    // Keeps the list sorted: adding 24 to 16 and 32 puts it between them, while adding 32 again
    // only replaces its file.
    auto at = std::lower_bound(fonts->begin(), fonts->end(), pixelSize,
                               [](const auto& font, float size) { return font.first < size; });
    if (at != fonts->end() && at->first == pixelSize)
        at->second = file;
    else
        fonts->emplace(at, pixelSize, file);
    // family refers to the map's own entry, so this publishes the new list.
    family = std::move(fonts);
}

std::shared_ptr<const FontRegistry::DrawnFonts> FontRegistry::getDrawnFonts(const std::string& fontName) {
    // Uses find, since indexing would add an empty family for each unknown name.
    auto family = drawnFonts().find(fontName);
    return family == drawnFonts().end() ? nullptr : family->second;
}
