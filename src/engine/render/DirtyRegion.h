#pragma once
// What a frame must redraw, given the items it draws and those the frame before drew: a few pixel
// boxes closed under the items' bounds, so that every item touching the region lies wholly inside
// it. Restoring the region from the still part and drawing, unclipped, the items that touch it
// gives the pixels of a full draw, and pixels outside it are never written.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class DirtyRegion final {
public:
    // Pixels [x0, x1) x [y0, y1), y from the top.
    struct Box {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
        bool overlaps(const Box& other) const {
            return !isEmpty() && !other.isEmpty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 &&
                   other.y0 < y1;
        }
        std::int64_t area() const {
            return isEmpty() ? 0 : static_cast<std::int64_t>(x1 - x0) * static_cast<std::int64_t>(y1 - y0);
        }
        bool operator==(const Box& other) const = default;
    };
    // One drawn item: a digest of everything that decides its pixels (texture, corners, colours,
    // opacity, the clip in force) and the pixels it may touch (empty for clip changes).
    struct Item {
        std::uint64_t digest = 0;
        Box box;
    };
    // Beyond this many boxes the two that join at the least cost are joined; beyond this share of
    // the frame the whole frame is redrawn.
    static constexpr std::size_t kMaxBoxes = 8;
    static constexpr double kMaxShare = 0.6;

    // Items [0, still) are the same in both frames and come from the cached still part; they are
    // never redrawn. `damaged` adds boxes that must be redrawn whatever changed.
    void compute(const std::vector<Item>& previous, const std::vector<Item>& current, std::size_t still,
                 int frameWidth, int frameHeight, const std::vector<Box>& damaged = {});

    // The whole frame must be drawn (the boxes and marks say nothing then).
    bool isWholeFrame() const { return m_whole; }
    // Disjoint boxes to restore and redraw; empty when nothing changed.
    const std::vector<Box>& boxes() const { return m_boxes; }
    // Per current item: drawn again (it touches the region). False for the still items.
    const std::vector<bool>& redrawn() const { return m_redrawn; }
    std::int64_t pixels() const;

private:
    // Adds a box, merging it with the boxes it overlaps; false once the region is the whole frame.
    bool add(Box box);
    // Adds a box within the frame, merging it with the boxes it overlaps.
    void place(Box box);
    static Box joined(const Box& a, const Box& b);
    // Marks the unmatched items of both frames (an item moved in z-order is unmatched).
    void matchItems(const std::vector<Item>& previous, const std::vector<Item>& current, std::size_t still);

    bool m_whole = false;
    int m_width = 0;
    int m_height = 0;
    std::vector<Box> m_boxes;
    std::vector<bool> m_redrawn;
    std::vector<bool> m_previousMatched;
    std::vector<bool> m_currentMatched;
    std::vector<std::uint16_t> m_table;  // the common-subsequence lengths, reused
};

}  // namespace engine
