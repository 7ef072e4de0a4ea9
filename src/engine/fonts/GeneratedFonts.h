#pragma once
// The bitmap fonts a resource root lists in its font manifest (kManifestFile) instead of holding
// them, each rendered from its faces by BitmapFontMaker the first time its .fnt or a page is asked
// for: a page then carries a few faces rather than every size's pages. A face that is missing or
// damaged is logged once and none of its fonts is made (labels fall back or draw nothing).
//
// The manifest is UTF-8 text, one tab-separated line per entry, names relative to the root:
//   charset <TAB> FILE                                  characters beyond printable ASCII
//   font <TAB> NAME.fnt <TAB> PIXELS <TAB> FACE [<TAB> FALLBACK_FACE]...
// Lines starting with '#' and empty lines are skipped; a malformed line is logged and skipped.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/fonts/BitmapFontMaker.h"
#include "engine/fonts/GlyphSet.h"
#include "engine/platform/GeneratedFiles.h"

namespace engine {

class GeneratedFonts final : public GeneratedFiles {
public:
    static constexpr const char* kManifestFile = "generated-fonts.tsv";

    // The fonts of the current resource root's manifest; null when the root has none.
    static std::shared_ptr<GeneratedFonts> fromResourceRoot();
    // Reads a manifest's text; the number of fonts it lists.
    std::size_t parse(std::string_view manifest);

    bool makesFile(const std::string& name) const override;
    std::optional<std::string> text(const std::string& name) override;
    bool picture(const std::string& name, Image& image) override;

    // Fonts rendered so far (each rendering counts: a page asked for again renders its font again).
    std::size_t renderings() const { return m_renderings; }

private:
    struct Font {
        int pixelSize = 0;
        std::vector<std::string> faces;  // main face first
        bool failed = false;             // logged once; never tried again
    };
    // The font of a .fnt name or of one of its page names (the page's id in `page`); null if unlisted.
    const std::string* fontNameOf(const std::string& name, int& page) const;
    // Renders the font; its pages wait in m_madePages until asked for.
    std::optional<std::string> make(const std::string& fntName);
    const GlyphSet& glyphs();
    const std::string* faceData(const std::string& file);

    std::unordered_map<std::string, Font> m_fonts;  // by .fnt name
    std::string m_charsetFile;                      // "" : printable ASCII only
    std::optional<GlyphSet> m_glyphs;               // read from m_charsetFile at the first rendering
    std::unordered_map<std::string, std::unique_ptr<std::string>>
        m_faceData;                                                 // by face file; null: unreadable
    std::unordered_map<std::string, BitmapFont::Page> m_madePages;  // by page name, rendered, not yet taken
    std::unordered_set<std::string> m_reported;  // failures logged already (a face's, once)
    std::size_t m_renderings = 0;
};

}  // namespace engine
