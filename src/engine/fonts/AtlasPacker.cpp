/*
 * Tries ever larger page sizes until the rectangles fit, placing them left to right on shelves
 * stacked down the page. pack() fixes the order and the sizes to try, and tryPack() writes
 * positions straight into the rectangles; a failed try leaves some behind, which the next one
 * overwrites. The page size and count change only on success.
 */
#include "engine/fonts/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace engine {

bool AtlasPacker::tryPack(std::vector<PackedRect>& rects, const std::vector<int>& order, int width,
                          int height, bool allowMorePages) {
    int page = 0;
    int x = m_spacing;
    int y = m_spacing;
    int shelfHeight = 0;
    for (int index : order) {
        PackedRect& r = rects[static_cast<size_t>(index)];
        if (r.width + 2 * m_spacing > width || r.height + 2 * m_spacing > height) {
            return false;
        }
        // With spacing 2 and width 64, three rects 20 wide would start at x 2, 24 and 46; the
        // third needs 46 + 20 + 2 = 68, so it opens a new shelf.
        if (x + r.width + m_spacing > width) {  // next shelf
            x = m_spacing;
            y += shelfHeight + m_spacing;
            shelfHeight = 0;
        }
        if (y + r.height + m_spacing > height) {  // next page
            if (!allowMorePages) {
                return false;
            }
            ++page;
            x = m_spacing;
            y = m_spacing;
            shelfHeight = 0;
        }
        r.x = x;
        r.y = y;
        r.page = page;
        x += r.width + m_spacing;
        shelfHeight = std::max(shelfHeight, r.height);
    }
    m_pageWidth = width;
    m_pageHeight = height;
    // An empty list still yields one page.
    m_pageCount = page + 1;
    return true;
}

bool AtlasPacker::pack(std::vector<PackedRect>& rects) {
    std::vector<int> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return rects[static_cast<size_t>(a)].height > rects[static_cast<size_t>(b)].height;
    });
    // Grow width first, then height, so small fonts get small pages.
    for (int width = 64; width <= m_maxPageSize; width *= 2) {
        for (int height : {width / 2, width}) {
            if (height >= 32 && tryPack(rects, order, width, height, false)) {
                return true;
            }
        }
    }
    return tryPack(rects, order, m_maxPageSize, m_maxPageSize, true);
}

}  // namespace engine
