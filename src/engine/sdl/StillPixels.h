#pragma once
// The pixels of a canvas's kept still part, held row by row as runs of one 32-bit value: a screen's
// backgrounds, boards and empty cells are mostly long runs, so a window-sized copy costs a fraction
// of its raw size. A row with too many runs is held raw instead, and a row equal to the one above
// is held once for both (put back as a copy of the row just written above it, the cheapest way to
// fill it). Putting a box back is exact, byte for byte, the unused fourth byte of each pixel included.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/DirtyRegion.h"

struct SDL_Surface;

namespace engine {

class StillPixels final {
public:
    // Takes every pixel of `from` (32 bits a pixel), replacing what was held.
    void capture(SDL_Surface& from);
    // Takes `base` with the pixels of `box` taken from `from` instead (both of one size, `box`
    // within them; a box outside them takes `base` alone): a kept part grown by a few items costs the rows
    // they cover, not the frame.
    void capture(const StillPixels& base, SDL_Surface& from, const DirtyRegion::Box& box);
    void clear();
    bool empty() const { return m_rows.empty(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Writes the held pixels of `box` into `to` (of the captured size; a box reaching outside
    // either is left alone).
    void restore(SDL_Surface& to, const DirtyRegion::Box& box) const;
    void restoreAll(SDL_Surface& to) const;
    // Bytes held for the pixels.
    std::size_t heldBytes() const { return m_data.capacity() * sizeof(std::uint32_t); }

private:
    struct Row {
        std::uint32_t offset = 0;  // into m_data
        std::uint32_t runs = 0;    // pairs (value, x where the run ends) from offset; 0: the row is raw
        bool repeats = false;      // the same pixels as the row above (offset and runs are its own)
    };
    void restoreRow(std::uint32_t* to, int y, int x0, int x1) const;
    // Appends `pixels` (m_width of them) to m_data as row `row`: runs while they are fewer than
    // half the pixels, else raw.
    void appendRow(Row& row, const std::uint32_t* pixels);

    int m_width = 0;
    int m_height = 0;
    std::vector<Row> m_rows;
    std::vector<std::uint32_t> m_data;
};

}  // namespace engine
