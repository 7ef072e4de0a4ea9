/*
 * Makes bitmap fonts on demand, answering requests for .fnt texts and page pictures by file name.
 * parse() fills the font table from a manifest, and fontNameOf() leads a requested name back to
 * its font. text() and picture() both go through make(), which renders a whole font and parks its
 * pages in m_madePages until picture() takes them out. Face bytes and the character set are read
 * once and kept, and a font that failed is not tried again.
 */
#include "engine/fonts/GeneratedFonts.h"

#include <charconv>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "fonts";
constexpr std::string_view kFntSuffix = ".fnt";
constexpr std::string_view kPngSuffix = ".png";

// Empty fields are kept, so "a", two tabs and "b" give three fields. There is at least one field
// even for an empty line, so fields[0] can be read unchecked. The views point into `line`.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// Something must stand before the suffix: a bare ".fnt" does not count, so a stem is not empty.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string stemOf(const std::string& fntName) {
    return fntName.substr(0, fntName.size() - kFntSuffix.size());
}

// "fonts/body.fnt" and page 1 give "fonts/body_1.png"; fontNameOf() takes such names apart again.
std::string pageName(const std::string& fntName, std::size_t page) {
    return stemOf(fntName) + "_" + std::to_string(page) + std::string(kPngSuffix);
}

}  // namespace

std::shared_ptr<GeneratedFonts> GeneratedFonts::fromResourceRoot() {
    FileUtils& files = FileUtils::getInstance();
    const std::string path = files.getResourceRoot() + kManifestFile;
    // Null means there is no resource root or no manifest. A manifest without a usable font still
    // gives an object.
    if (files.getResourceRoot().empty() || !files.isFileExist(path))
        return nullptr;
    auto fonts = std::make_shared<GeneratedFonts>();
    const std::size_t count = fonts->parse(files.getStringFromFile(path));
    Log::info(kTag, std::to_string(count) + " fonts are rendered from their faces when first used");
    return fonts;
}

// Reads tab-separated lines: "charset" and a file, or "font", a .fnt name, a pixel size and one or
// more faces. A line that does not fit is reported and passed over. The result is the size of the
// font table, so a name listed twice counts once and the later line wins.
std::size_t GeneratedFonts::parse(std::string_view manifest) {
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < manifest.size()) {
        std::size_t end = manifest.find('\n', start);
        if (end == std::string_view::npos)
            end = manifest.size();
        std::string_view line = manifest.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Lines may end in CR LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string_view> fields = splitTabs(line);
        bool usable = false;
        if (fields[0] == "charset" && fields.size() == 2 && !fields[1].empty()) {
            m_charsetFile = std::string(fields[1]);
            usable = true;
        } else if (fields[0] == "font" && fields.size() >= 4 && endsWith(fields[1], kFntSuffix)) {
            Font font;
            const std::string_view size = fields[2];
            const auto [at, failure] =
                std::from_chars(size.data(), size.data() + size.size(), font.pixelSize);
            // The number has to fill the whole field, so "12px" is refused.
            usable = failure == std::errc() && at == size.data() + size.size() &&
                     font.pixelSize >= BitmapFontMaker::kMinPixelSize &&
                     font.pixelSize <= BitmapFontMaker::kMaxPixelSize;
            for (std::size_t i = 3; i < fields.size(); ++i) {
                usable = usable && !fields[i].empty();
                font.faces.emplace_back(fields[i]);
            }
            if (usable)
                m_fonts.insert_or_assign(std::string(fields[1]), std::move(font));
        }
        if (!usable)
            Log::warning(kTag, "line " + std::to_string(lineNumber) +
                                   " of the font manifest is not understood; skipped");
    }
    return m_fonts.size();
}

// Points at the key stored in m_fonts, or is null for a foreign name. `page` is -1 for a .fnt and
// the number for a picture; it may be set even when the result is null, so test the pointer first.
// Whether the font has that many pages is not checked here.
const std::string* GeneratedFonts::fontNameOf(const std::string& name, int& page) const {
    page = -1;
    if (endsWith(name, kFntSuffix)) {
        const auto found = m_fonts.find(name);
        return found == m_fonts.end() ? nullptr : &found->first;
    }
    // STEM_N.png belongs to STEM.fnt.
    if (!endsWith(name, kPngSuffix))
        return nullptr;
    const std::string_view stem(name.data(), name.size() - kPngSuffix.size());
    // The last underscore counts, as a stem may have its own: "title_big_0.png" is page 0 of
    // "title_big.fnt".
    const std::size_t underscore = stem.rfind('_');
    if (underscore == std::string_view::npos || underscore + 1 == stem.size())
        return nullptr;
    const std::string_view id = stem.substr(underscore + 1);
    const auto [at, failure] = std::from_chars(id.data(), id.data() + id.size(), page);
    if (failure != std::errc() || at != id.data() + id.size() || page < 0)
        return nullptr;
    const auto found = m_fonts.find(std::string(stem.substr(0, underscore)) + std::string(kFntSuffix));
    return found == m_fonts.end() ? nullptr : &found->first;
}

// Goes by the name alone and renders nothing, so a page number past the font's last one is also
// accepted.
bool GeneratedFonts::makesFile(const std::string& name) const {
    int page = -1;
    return fontNameOf(name, page) != nullptr;
}

std::optional<std::string> GeneratedFonts::text(const std::string& name) {
    int page = -1;
    const std::string* fntName = fontNameOf(name, page);
    if (fntName == nullptr || page >= 0)
        return std::nullopt;
    // Renders anew on each call and replaces the pages still parked for this font.
    return make(*fntName);
}

bool GeneratedFonts::picture(const std::string& name, Image& image) {
    int page = -1;
    const std::string* fntName = fontNameOf(name, page);
    if (fntName == nullptr || page < 0)
        return false;
    auto made = m_madePages.find(name);
    if (made == m_madePages.end()) {
        // Asked for again (its pixels were let go, or the textures emptied): rendered again.
        if (!make(*fntName))
            return false;
        // Looked up again because make() has filled the map since.
        made = m_madePages.find(name);
        if (made == m_madePages.end())
            return false;  // the font has fewer pages
    }
    // The pixels are moved out before the entry goes. A second request for this page renders the
    // whole font again, which brings back its other pages as well.
    const BitmapFont::Page taken = std::move(made->second);
    m_madePages.erase(made);
    std::vector<std::uint8_t> rgba = taken.rgba();
    // The same pixels the texture pack holds for a page read from its PNG file.
    Image::bleedTransparentPixels(taken.width, taken.height, rgba.data());
    return image.initWithRawData(taken.width, taken.height, std::move(rgba));
}

const GlyphSet& GeneratedFonts::glyphs() {
    if (m_glyphs)
        return *m_glyphs;
    GlyphSet glyphs;
    if (!m_charsetFile.empty()) {
        FileUtils& files = FileUtils::getInstance();
        if (!files.isFileExist(m_charsetFile) || !glyphs.addUtf8(files.getStringFromFile(m_charsetFile))) {
            Log::warning(kTag, "the character set \"" + m_charsetFile +
                                   "\" is missing or not UTF-8; fonts carry printable ASCII only");
            // Drops whatever a failed read may have added. The fallback is cached like a good set,
            // so the warning comes once.
            glyphs = GlyphSet();
        }
    }
    m_glyphs = std::move(glyphs);
    return *m_glyphs;
}

const std::string* GeneratedFonts::faceData(const std::string& file) {
    auto found = m_faceData.find(file);
    if (found == m_faceData.end()) {
        FileUtils& files = FileUtils::getInstance();
        // A missing or empty file is cached as null and not looked for again. The text sits on the
        // heap, so its address holds while the map grows; make() hands out views of it.
        std::unique_ptr<std::string> data;
        if (files.isFileExist(file)) {
            data = std::make_unique<std::string>(files.getStringFromFile(file));
            if (data->empty())
                data = nullptr;
        }
        found = m_faceData.emplace(file, std::move(data)).first;
    }
    return found->second.get();
}

std::optional<std::string> GeneratedFonts::make(const std::string& fntName) {
    // The name must be a key of m_fonts, as at() throws otherwise; text() and picture() pass the
    // one fontNameOf() found.
    Font& font = m_fonts.at(fntName);
    if (font.failed)
        return std::nullopt;
    std::vector<BitmapFontMaker::Face> faces;
    for (const std::string& file : font.faces) {
        const std::string* data = faceData(file);
        if (data == nullptr) {
            font.failed = true;
            // The prefix keeps these entries apart from the maker's error messages in the same
            // set. Fonts sharing the face fail quietly after the first.
            if (m_reported.insert("missing " + file).second)
                Log::warning(kTag, "the font face \"" + file + "\" is missing or empty; \"" + fntName +
                                       "\" and the other fonts of that face are not made, their labels draw "
                                       "without them");
            return std::nullopt;
        }
        faces.push_back({*data, file});
    }
    BitmapFont made;
    std::string error;
    const std::string stem = stemOf(fntName);
    const std::size_t slash = stem.rfind('/');
    ++m_renderings;
    // The text names its pages without a folder: "fonts/body.fnt" lists "body_0.png", while the
    // key in m_madePages stays "fonts/body_0.png".
    if (!BitmapFontMaker::make(faces, font.pixelSize, glyphs(),
                               slash == std::string::npos ? stem : stem.substr(slash + 1), made, error)) {
        font.failed = true;
        // A damaged face fails every font made from it the same way: said once.
        if (m_reported.insert(error).second)
            Log::warning(kTag, "\"" + fntName + "\" cannot be made (" + error +
                                   "); it and the other fonts that fail so are not made, their labels draw "
                                   "without them");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < made.pages.size(); ++i)
        m_madePages.insert_or_assign(pageName(fntName, i), std::move(made.pages[i]));
    return std::move(made.fnt);
}

}  // namespace engine
