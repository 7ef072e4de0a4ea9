/*
 * Encodes a 32-bit surface into a table of rows and one block of values, and writes rectangles of
 * it back. A full capture reads the pixels twice, first to choose each row's form and add up
 * sizes, then to fill the block. Capturing over a base copies the encoded rows outside the box,
 * and decodes, patches and encodes again those inside it. Each row has its own offset and run
 * count, so restoreRow can start at any row.
 */
#include "engine/sdl/StillPixels.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// The pitch counts bytes and may include padding, so the step is made on a byte pointer before the
// cast.
std::uint32_t* rowOf(SDL_Surface& surface, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                            static_cast<std::size_t>(y) * surface.pitch);
}

}  // namespace

void StillPixels::clear() {
    m_rows.clear();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity that
    // heldBytes() reports.
    std::vector<std::uint32_t>().swap(m_data);
    m_width = 0;
    m_height = 0;
}

void StillPixels::capture(SDL_Surface& from) {
    m_width = from.w;
    m_height = from.h;
    m_rows.assign(static_cast<std::size_t>(std::max(0, from.h)), Row{});
    SDL_LockSurface(&from);
    // Runs while they are fewer than half the pixels (two values each), else the row raw; a row
    // equal to the one above shares its pixels. Counted first, so the pixels are held in one block
    // of their exact size.
    const auto limit = static_cast<std::uint32_t>(std::max(0, from.w) / 2);
    const auto rowBytes = static_cast<std::size_t>(std::max(0, from.w)) * sizeof(std::uint32_t);
    std::size_t total = 0;
    for (int y = 0; y < from.h; ++y) {
        const std::uint32_t* pixels = rowOf(from, y);
        Row& row = m_rows[static_cast<std::size_t>(y)];
        if (y > 0 && std::memcmp(pixels, rowOf(from, y - 1), rowBytes) == 0) {
            row.repeats = true;
            continue;
        }
        std::uint32_t runs = from.w > 0 ? 1 : 0;
        // Counting can stop at the limit, as the row is raw from there on. With 8 pixels the limit
        // is 4: 3 runs take 6 values, 4 would take 8 and save nothing.
        for (int x = 1; x < from.w && runs < limit; ++x)
            runs += pixels[x] != pixels[x - 1] ? 1 : 0;
        row.runs = runs < limit ? runs : 0;
        total += row.runs != 0 ? 2 * static_cast<std::size_t>(row.runs) : static_cast<std::size_t>(from.w);
    }
    std::vector<std::uint32_t>(total).swap(m_data);
    std::uint32_t* out = m_data.data();
    for (int y = 0; y < from.h; ++y) {
        const std::uint32_t* pixels = rowOf(from, y);
        Row& row = m_rows[static_cast<std::size_t>(y)];
        if (row.repeats) {
            // The row above is already filled in, so a series of equal rows shares the offset of
            // its first.
            const Row& above = m_rows[static_cast<std::size_t>(y - 1)];
            row.offset = above.offset;
            row.runs = above.runs;
            continue;
        }
        row.offset = static_cast<std::uint32_t>(out - m_data.data());
        if (row.runs == 0) {
            std::memcpy(out, pixels, rowBytes);
            out += from.w;
            continue;
        }
        // Ends are exclusive and count from the row's start: five pixels A then three B become A,
        // 5, B, 8.
        for (int x = 0; x < from.w;) {
            int end = x + 1;
            while (end < from.w && pixels[end] == pixels[x])
                ++end;
            *out++ = pixels[x];
            *out++ = static_cast<std::uint32_t>(end);
            x = end;
        }
    }
    SDL_UnlockSurface(&from);
}

void StillPixels::appendRow(Row& row, const std::uint32_t* pixels) {
    const auto limit = static_cast<std::uint32_t>(std::max(0, m_width) / 2);
    std::uint32_t runs = m_width > 0 ? 1 : 0;
    for (int x = 1; x < m_width && runs < limit; ++x)
        runs += pixels[x] != pixels[x - 1] ? 1 : 0;
    // Kept as an index, since m_data may move as it grows.
    row.offset = static_cast<std::uint32_t>(m_data.size());
    row.runs = runs < limit ? runs : 0;
    if (row.runs == 0) {
        m_data.insert(m_data.end(), pixels, pixels + m_width);
        return;
    }
    for (int x = 0; x < m_width;) {
        int end = x + 1;
        while (end < m_width && pixels[end] == pixels[x])
            ++end;
        m_data.push_back(pixels[x]);
        m_data.push_back(static_cast<std::uint32_t>(end));
        x = end;
    }
}

void StillPixels::capture(const StillPixels& base, SDL_Surface& from, const DirtyRegion::Box& box) {
    // m_data is emptied below while `base` is still read, so the two must be different objects.
    if (&base == this)
        return;
    if (base.m_width != from.w || base.m_height != from.h || box.isEmpty() || box.x0 < 0 || box.y0 < 0 ||
        box.x1 > from.w || box.y1 > from.h) {
        *this = base;  // nothing of `from` can be taken
        return;
    }
    m_width = base.m_width;
    m_height = base.m_height;
    // `repeats` stays false in these rows: the box may change one of two equal rows, so each gets
    // pixels of its own.
    m_rows.assign(base.m_rows.size(), Row{});
    std::vector<std::uint32_t>().swap(m_data);
    m_data.reserve(base.m_data.size() +
                   static_cast<std::size_t>(box.y1 - box.y0) * 2 * static_cast<std::size_t>(m_width));
    std::vector<std::uint32_t> merged(static_cast<std::size_t>(m_width));
    SDL_LockSurface(&from);
    for (int y = 0; y < m_height; ++y) {
        const Row& was = base.m_rows[static_cast<std::size_t>(y)];
        Row& row = m_rows[static_cast<std::size_t>(y)];
        if (y < box.y0 || y >= box.y1) {
            // A row the box leaves alone is taken as it is held.
            const std::uint32_t* data = base.m_data.data() + was.offset;
            const std::size_t size =
                was.runs != 0 ? 2 * static_cast<std::size_t>(was.runs) : static_cast<std::size_t>(m_width);
            // Only the offset changes: run ends are positions within the row, so the pairs hold
            // wherever they lie.
            row.offset = static_cast<std::uint32_t>(m_data.size());
            row.runs = was.runs;
            m_data.insert(m_data.end(), data, data + size);
            continue;
        }
        // The whole row is decoded first, because new pixels can split or join runs across the
        // box's edges.
        base.restoreRow(merged.data(), y, 0, m_width);
        std::memcpy(merged.data() + box.x0, rowOf(from, y) + box.x0,
                    static_cast<std::size_t>(box.x1 - box.x0) * sizeof(std::uint32_t));
        appendRow(row, merged.data());
    }
    SDL_UnlockSurface(&from);
    m_data.shrink_to_fit();
}

void StillPixels::restoreRow(std::uint32_t* to, int y, int x0, int x1) const {
    const Row& row = m_rows[static_cast<std::size_t>(y)];
    const std::uint32_t* data = m_data.data() + row.offset;
    if (row.runs == 0) {
        std::memcpy(to + x0, data + x0, static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
        return;
    }
    // The first run that ends after x0, by halving: a row may hold hundreds of runs.
    std::uint32_t low = 0;
    // Runs before `low` end at or before x0, those from `high` on end after it. With ends 5 and 8
    // and x0 = 5, `low` becomes 1.
    std::uint32_t high = row.runs;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (static_cast<int>(data[2 * middle + 1]) <= x0)
            low = middle + 1;
        else
            high = middle;
    }
    // A run starts at the end stored in the pair before it: for `low` = 1 that is data[1].
    int x = low == 0 ? 0 : static_cast<int>(data[2 * low - 1]);
    for (std::uint32_t run = low; run < row.runs && x < x1; ++run) {
        const std::uint32_t value = data[2 * run];
        const int end = static_cast<int>(data[2 * run + 1]);
        const int from = std::max(x, x0);
        const int until = std::min(end, x1);
        if (until > from)
            std::fill(to + from, to + until, value);
        x = end;
    }
}

void StillPixels::restore(SDL_Surface& to, const DirtyRegion::Box& box) const {
    if (box.isEmpty() || box.x0 < 0 || box.y0 < 0 || box.x1 > m_width || box.x1 > to.w || box.y1 > m_height ||
        box.y1 > to.h)
        return;
    SDL_LockSurface(&to);
    const auto bytes = static_cast<std::size_t>(box.x1 - box.x0) * sizeof(std::uint32_t);
    for (int y = box.y0; y < box.y1; ++y) {
        std::uint32_t* row = rowOf(to, y);
        // The box's first row is decoded even if it repeats: the row above it in `to` was not
        // written here and may differ.
        if (y > box.y0 && m_rows[static_cast<std::size_t>(y)].repeats)
            std::memcpy(row + box.x0, rowOf(to, y - 1) + box.x0, bytes);
        else
            restoreRow(row, y, box.x0, box.x1);
    }
    SDL_UnlockSurface(&to);
}

// The smaller of both sizes keeps the box within the bounds restore() insists on.
void StillPixels::restoreAll(SDL_Surface& to) const {
    restore(to, DirtyRegion::Box{0, 0, std::min(m_width, to.w), std::min(m_height, to.h)});
}

}  // namespace engine
