/*
 * Turns BMFont text into lookup tables of page paths, glyphs and kerning pairs, and shares the
 * results through a cache held by the current context. getOrLoad resolves the path, looks in the
 * cache, reads or generates the text on a miss, and has init parse it. init cuts the text into
 * lines and hands them to parseLine, which splits off the tag, lets Fields index the key=value
 * pairs and stores only values that pass their range checks. A rejected line is dropped alone; the
 * load fails only if no glyph or no page is left at the end. Lines may come in any order, since
 * nothing is cross-checked between them.
 */
#include "engine/nodes/BMFontConfiguration.h"

#include "engine/base/FloatChars.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/base/Context.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GeneratedFiles.h"

namespace engine {

namespace {

// Page ids beyond this are refused: a malicious file must not make us allocate a huge page table.
constexpr int kMaxPages = 64;
// Glyph sizes and offsets beyond this are nonsense for any real font.
constexpr float kMaxMetric = 65536.f;
// A "chars count=" or "kernings count=" above this sizes nothing ahead.
constexpr long long kMaxReservedEntries = 65536;

// Parsed fonts by path, for the context's life (or until purgeCache).
struct FontCache {
    // Keys are resolved full paths, not the names callers pass in. The reference held here keeps a
    // font alive between uses.
    std::unordered_map<std::string, RefPtr<BMFontConfiguration>> configurations;
};

std::unordered_map<std::string, RefPtr<BMFontConfiguration>>& cache() {
    return Context::current().get<FontCache>([] { return std::make_unique<FontCache>(); }).configurations;
}

// Counting '\r' as a space is what makes CRLF files work: init splits at '\n' only, so the '\r'
// stays at the end of each line.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "up,right,down,left", each 0..64; anything else is no padding.
BMFontConfiguration::Padding parsePadding(std::string_view text) {
    // All four values must parse before any is returned, so a bad last part discards the good ones
    // before it.
    float values[4] = {};
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The last part runs to the end of the text, so a fifth value fails: in "1,2,3,4,5" it is
        // "4,5", three characters long.
        const std::size_t end = i < 3 ? text.find(',', at) : text.size();
        // The two-character limit also bounds the sum below: "12" gives 1, then 1 * 10 + 2 = 12,
        // and 99 is the most that can reach the check against 64.
        if (end == std::string_view::npos || end == at || end - at > 2)
            return {};
        float value = 0.f;
        for (std::size_t c = at; c < end; ++c) {
            if (text[c] < '0' || text[c] > '9')
                return {};
            value = value * 10.f + static_cast<float>(text[c] - '0');
        }
        if (value > 64.f)
            return {};
        values[i] = value;
        at = end + 1;
    }
    return {values[0], values[1], values[2], values[3]};
}

// The key=value pairs of one line after its tag; values may be "quoted" (with spaces inside).
// Held in place, without an allocation per line: pairs past kMaxPairs (more than any line of a
// real font has) are ignored.
class Fields {
public:
    // Keys and values are views into the line, so a Fields must not outlive the text it was built
    // from. For ` face="My Font" size=-32` it holds face as My Font and size as -32.
    explicit Fields(std::string_view rest) {
        std::size_t i = 0;
        while (i < rest.size()) {
            while (i < rest.size() && isSpace(rest[i]))
                ++i;
            const std::size_t keyStart = i;
            while (i < rest.size() && rest[i] != '=' && !isSpace(rest[i]))
                ++i;
            // An '=' must touch its key. In "size = 5" the word size is skipped as bare, and "=5"
            // then has an empty key and is not stored.
            std::string_view key = rest.substr(keyStart, i - keyStart);
            if (i >= rest.size() || rest[i] != '=')
                continue;  // a bare word: ignored
            ++i;
            std::string_view value;
            if (i < rest.size() && rest[i] == '"') {
                const std::size_t valueStart = ++i;
                // A quote that is never closed takes the rest of the line as its value.
                while (i < rest.size() && rest[i] != '"')
                    ++i;
                value = rest.substr(valueStart, i - valueStart);
                if (i < rest.size())
                    ++i;
            } else {
                const std::size_t valueStart = i;
                while (i < rest.size() && !isSpace(rest[i]))
                    ++i;
                value = rest.substr(valueStart, i - valueStart);
            }
            if (!key.empty() && m_count < kMaxPairs)
                m_pairs[m_count++] = {key, value};
        }
    }

    // When a key is repeated in a line, the first pair wins.
    std::optional<std::string_view> text(std::string_view key) const {
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_pairs[i].first == key)
                return m_pairs[i].second;
        }
        return std::nullopt;
    }

    // A finite number, or nothing when absent or malformed.
    std::optional<float> number(std::string_view key) const {
        const auto value = text(key);
        if (!value || value->empty())
            return std::nullopt;
        const char* first = value->data();
        const char* last = first + value->size();
        // fromChars is handed the digits without a leading '+', because functions of the
        // from_chars family do not accept one.
        if (*first == '+')
            ++first;
        float result = 0.f;
        const auto [end, error] = FloatChars::fromChars(first, last, result);
        // Requiring the parse to reach the end refuses partial numbers such as "12px".
        if (error != std::errc() || end != last || !std::isfinite(result))
            return std::nullopt;
        return result;
    }

    // Stricter than number: a leading '+' or a fraction makes the value count as absent, as does
    // one too large for long long.
    std::optional<long long> integer(std::string_view key) const {
        const auto value = text(key);
        if (!value || value->empty())
            return std::nullopt;
        long long result = 0;
        const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), result);
        if (error != std::errc() || end != value->data() + value->size())
            return std::nullopt;
        return result;
    }

private:
    static constexpr std::size_t kMaxPairs = 32;
    std::array<std::pair<std::string_view, std::string_view>, kMaxPairs> m_pairs{};
    std::size_t m_count = 0;
};

bool isMetric(float value) {
    return std::fabs(value) <= kMaxMetric;
}

// Keeps the trailing slash so a file name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and "a.fnt" gives an empty folder.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::getOrLoad(const std::string& fntFile) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(fntFile);
    // A font the resource root describes but does not hold is made (see GeneratedFiles); its
    // pages are then asked for under the same folder.
    std::shared_ptr<GeneratedFiles> maker;
    std::string madeName;
    if (fullPath.empty()) {
        maker = GeneratedFiles::installed();
        madeName = GeneratedFiles::nameUnderRoot(fntFile);
        if (maker == nullptr || !maker->makesFile(madeName))
            return nullptr;
        fullPath = FileUtils::getInstance().getResourceRoot() + madeName;
    }
    // The lookup uses the resolved path, so different names that resolve to one file share one
    // configuration.
    auto& configurations = cache();
    if (auto it = configurations.find(fullPath); it != configurations.end())
        return it->second.get();
    std::string text;
    if (maker != nullptr) {
        // A maker that returns nothing leaves the text empty, and the check below then treats it
        // like an unreadable file.
        std::optional<std::string> made = maker->text(madeName);
        if (made)
            text = std::move(*made);
    } else {
        text = FileUtils::getInstance().getStringFromFile(fullPath);
    }
    if (text.empty())
        return nullptr;
    // Page names are relative to the .fnt's own folder, as font tools write them.
    auto* configuration = makeAutoreleased<BMFontConfiguration>(std::string_view(text), folderOf(fullPath));
    if (configuration == nullptr)
        return nullptr;
    // The new object is autoreleased, so this entry is what keeps it alive once the pool drains.
    // Callers get a borrowed pointer.
    configurations[fullPath] = configuration;
    return configuration;
}

// Gives up only the cache's own references. A configuration retained elsewhere lives on, and the
// next getOrLoad of its path parses a separate object.
void BMFontConfiguration::purgeCache() {
    cache().clear();
}

BMFontConfiguration* BMFontConfiguration::createWithString(std::string_view text, const std::string& folder) {
    return makeAutoreleased<BMFontConfiguration>(text, folder);
}

// Expects a fresh object, as the tables are added to and not cleared first.
bool BMFontConfiguration::init(std::string_view text, const std::string& folder) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        parseLine(text.substr(start, end - start), folder);
        start = end + 1;
    }
    if (m_glyphs.empty() || m_pages.empty())
        return false;
    if (m_lineHeight <= 0.f) {
        // Without a usable line height, the tallest glyph keeps lines from overlapping.
        for (const auto& [codePoint, glyph] : m_glyphs) {
            // Takes the lowest glyph bottom. Offsets 4 and 10 with heights 20 and 18 give 24 and
            // 28, so the line height becomes 28.
            m_lineHeight = std::max(m_lineHeight, glyph.yOffset + glyph.rect.size.height);
        }
    }
    return true;
}

void BMFontConfiguration::parseLine(std::string_view line, const std::string& folder) {
    std::size_t i = 0;
    while (i < line.size() && isSpace(line[i]))
        ++i;
    std::size_t tagEnd = i;
    while (tagEnd < line.size() && !isSpace(line[tagEnd]))
        ++tagEnd;
    const std::string_view tag = line.substr(i, tagEnd - i);
    // The fields view the caller's text, so whatever is kept below is copied into strings or
    // numbers.
    const Fields fields(line.substr(tagEnd));

    if (tag == "info") {
        if (auto face = fields.text("face"))
            m_face = std::string(*face);
        // The sign is dropped, so size=-32 is stored as 32.
        if (auto size = fields.number("size"); size && isMetric(*size))
            m_fontSize = std::fabs(*size);
        if (auto padding = fields.text("padding"))
            m_padding = parsePadding(*padding);
    } else if (tag == "common") {
        if (auto v = fields.number("lineHeight"); v && *v > 0.f && isMetric(*v))
            m_lineHeight = *v;
        if (auto v = fields.number("base"); v && isMetric(*v))
            m_base = *v;
        if (auto v = fields.number("scaleW"); v && *v > 0.f && isMetric(*v))
            m_scaleW = *v;
        if (auto v = fields.number("scaleH"); v && *v > 0.f && isMetric(*v))
            m_scaleH = *v;
        if (auto v = fields.integer("pages"); v && *v > 0 && *v <= kMaxPages)
            m_pageCount = static_cast<int>(*v);
    } else if (tag == "page") {
        const auto id = fields.integer("id");
        const auto file = fields.text("file");
        if (!id || *id < 0 || *id >= kMaxPages || !file || file->empty())
            return;
        // Ids may arrive in any order or with gaps. If id 2 comes first the table grows to three
        // entries, with 0 and 1 left empty until described.
        if (m_pages.size() <= static_cast<std::size_t>(*id))
            m_pages.resize(static_cast<std::size_t>(*id) + 1);
        m_pages[static_cast<std::size_t>(*id)] = folder + std::string(*file);
    } else if (tag == "char") {
        const auto id = fields.integer("id");
        if (!id || *id < 0 || *id > 0x10FFFF)
            return;
        Glyph glyph;
        const auto x = fields.number("x");
        const auto y = fields.number("y");
        const auto width = fields.number("width");
        const auto height = fields.number("height");
        if (!x || !y || !width || !height || *x < 0.f || *y < 0.f || *width < 0.f || *height < 0.f)
            return;
        glyph.rect = Rect(*x, *y, *width, *height);
        glyph.xOffset = fields.number("xoffset").value_or(0.f);
        glyph.yOffset = fields.number("yoffset").value_or(0.f);
        // Without a usable xadvance the pen moves by the glyph's width.
        glyph.xAdvance = fields.number("xadvance").value_or(*width);
        // The page is checked against kMaxPages but not against m_pages, whose lines may still
        // follow. Code that indexes the page files with it must check their size.
        const long long page = fields.integer("page").value_or(0);
        if (page < 0 || page >= kMaxPages)
            return;
        glyph.page = static_cast<int>(page);
        // Offsets and advance may be negative, so only their magnitude is limited. Nothing is
        // stored before this passes; a rejected line leaves an earlier glyph with the same id in
        // place.
        for (float metric : {*x, *y, *width, *height, glyph.xOffset, glyph.yOffset, glyph.xAdvance}) {
            if (!isMetric(metric))
                return;
        }
        m_glyphs[static_cast<char32_t>(*id)] = glyph;
    } else if (tag == "kerning") {
        const auto first = fields.integer("first");
        const auto second = fields.integer("second");
        const auto amount = fields.number("amount");
        if (!first || !second || !amount || *first < 0 || *second < 0 || *first > 0x10FFFF ||
            *second > 0x10FFFF || !isMetric(*amount)) {
            return;
        }
        // The range checks keep each half within its 32 bits, so no two pairs share a key. For 65
        // and 86 the key is 65 * 2^32 + 86 = 279172874326.
        m_kernings[(static_cast<std::uint64_t>(*first) << 32) | static_cast<std::uint64_t>(*second)] =
            *amount;
    } else if (tag == "chars" || tag == "kernings") {
        // The counts only size the tables ahead (within reason: the file is outside input).
        if (auto count = fields.integer("count"); count && *count > 0 && *count <= kMaxReservedEntries) {
            if (tag == "chars")
                m_glyphs.reserve(static_cast<std::size_t>(*count));
            else
                m_kernings.reserve(static_cast<std::size_t>(*count));
        }
    }
    // Anything else carries nothing we need.
}

// The pointer refers into the table, so it is valid only while the configuration lives.
const BMFontConfiguration::Glyph* BMFontConfiguration::getGlyph(char32_t codePoint) const {
    auto it = m_glyphs.find(codePoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

float BMFontConfiguration::getKerning(char32_t first, char32_t second) const {
    if (m_kernings.empty())
        return 0.f;
    // Must build the key exactly as parseLine does. Widening before the shift matters, since
    // char32_t has no room for 32 more bits.
    auto it = m_kernings.find((static_cast<std::uint64_t>(first) << 32) | static_cast<std::uint64_t>(second));
    return it == m_kernings.end() ? 0.f : it->second;
}

}  // namespace engine
