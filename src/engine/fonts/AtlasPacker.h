// Shelf packer that places glyph rectangles onto one or more square-ish texture pages.
#pragma once

#include <vector>

namespace engine {

struct PackedRect {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int page = -1;  // -1 until packed
};

class AtlasPacker final {
public:
    // spacing: empty pixels kept between neighbouring rectangles and along the page edges.
    AtlasPacker(int maxPageSize, int spacing) : m_maxPageSize(maxPageSize), m_spacing(spacing) {}

    // Packs all rects (tallest first) onto the smallest power-of-two page that holds them all, or
    // onto as many maxPageSize pages as needed. Returns false when one rect is larger than a page.
    bool pack(std::vector<PackedRect>& rects);

    int pageWidth() const { return m_pageWidth; }
    int pageHeight() const { return m_pageHeight; }
    int pageCount() const { return m_pageCount; }

private:
    // Tries one page size; allowMorePages lets it spill over onto further pages.
    bool tryPack(std::vector<PackedRect>& rects, const std::vector<int>& order, int width, int height,
                 bool allowMorePages);

    int m_maxPageSize;
    int m_spacing;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_pageCount = 0;
};

}  // namespace engine
