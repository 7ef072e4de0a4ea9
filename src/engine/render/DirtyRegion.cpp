#include "engine/render/DirtyRegion.h"

#include <algorithm>

namespace engine {

namespace {

// Middles of the two lists past this many pairs are taken as changed altogether: the table would
// cost more than drawing the frame.
constexpr std::size_t kMaxTable = std::size_t{1} << 18;

}  // namespace

std::int64_t DirtyRegion::pixels() const {
    if (m_whole)
        return static_cast<std::int64_t>(m_width) * m_height;
    std::int64_t sum = 0;
    for (const Box& box : m_boxes)
        sum += box.area();
    return sum;
}

bool DirtyRegion::add(Box box) {
    if (m_whole)
        return false;
    box.x0 = std::clamp(box.x0, 0, m_width);
    box.x1 = std::clamp(box.x1, 0, m_width);
    box.y0 = std::clamp(box.y0, 0, m_height);
    box.y1 = std::clamp(box.y1, 0, m_height);
    if (box.isEmpty())
        return true;
    place(box);
    // Many small boxes (tiles sliding all over a board) are joined two by two, the pair whose
    // bounding box adds the fewest pixels first, rather than giving up on the region.
    while (m_boxes.size() > kMaxBoxes) {
        std::size_t first = 0;
        std::size_t second = 1;
        std::int64_t cheapest = -1;
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < m_boxes.size(); ++j) {
                const std::int64_t added =
                    joined(m_boxes[i], m_boxes[j]).area() - m_boxes[i].area() - m_boxes[j].area();
                if (cheapest < 0 || added < cheapest) {
                    cheapest = added;
                    first = i;
                    second = j;
                }
            }
        }
        const Box both = joined(m_boxes[first], m_boxes[second]);
        m_boxes.erase(m_boxes.begin() + static_cast<std::ptrdiff_t>(second));
        m_boxes.erase(m_boxes.begin() + static_cast<std::ptrdiff_t>(first));
        place(both);
    }
    const auto frame = static_cast<double>(m_width) * m_height;
    if (static_cast<double>(pixels()) > kMaxShare * frame) {
        m_whole = true;
        m_boxes.clear();
        return false;
    }
    return true;
}

DirtyRegion::Box DirtyRegion::joined(const Box& a, const Box& b) {
    return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void DirtyRegion::place(Box box) {
    // Merged boxes grow, and may then overlap boxes they missed before: merge until none does.
    for (std::size_t i = 0; i < m_boxes.size();) {
        const Box& other = m_boxes[i];
        if (!box.overlaps(other)) {
            ++i;
            continue;
        }
        if (other.x0 <= box.x0 && other.y0 <= box.y0 && other.x1 >= box.x1 && other.y1 >= box.y1)
            return;  // inside already
        box = joined(box, other);
        m_boxes.erase(m_boxes.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
    }
    m_boxes.push_back(box);
}

void DirtyRegion::matchItems(const std::vector<Item>& previous, const std::vector<Item>& current,
                             std::size_t still) {
    const std::size_t n = previous.size();
    const std::size_t m = current.size();
    m_previousMatched.assign(n, false);
    m_currentMatched.assign(m, false);
    std::size_t head = 0;
    while (head < n && head < m && (head < still || previous[head].digest == current[head].digest)) {
        m_previousMatched[head] = m_currentMatched[head] = true;
        ++head;
    }
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           previous[n - 1 - tail].digest == current[m - 1 - tail].digest) {
        m_previousMatched[n - 1 - tail] = m_currentMatched[m - 1 - tail] = true;
        ++tail;
    }
    // The middles: the longest run of items both frames draw in the same order is what stayed.
    const std::size_t a = n - head - tail;
    const std::size_t b = m - head - tail;
    if (a == 0 || b == 0 || (a + 1) * (b + 1) > kMaxTable)
        return;
    const std::size_t stride = b + 1;
    m_table.assign((a + 1) * stride, 0);
    for (std::size_t i = a; i-- > 0;) {
        for (std::size_t j = b; j-- > 0;) {
            std::uint16_t& cell = m_table[i * stride + j];
            if (previous[head + i].digest == current[head + j].digest)
                cell = static_cast<std::uint16_t>(m_table[(i + 1) * stride + j + 1] + 1);
            else
                cell = std::max(m_table[(i + 1) * stride + j], m_table[i * stride + j + 1]);
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a && j < b) {
        if (previous[head + i].digest == current[head + j].digest) {
            m_previousMatched[head + i] = m_currentMatched[head + j] = true;
            ++i;
            ++j;
        } else if (m_table[(i + 1) * stride + j] >= m_table[i * stride + j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
}

void DirtyRegion::compute(const std::vector<Item>& previous, const std::vector<Item>& current,
                          std::size_t still, int frameWidth, int frameHeight,
                          const std::vector<Box>& damaged) {
    m_whole = false;
    m_width = std::max(frameWidth, 0);
    m_height = std::max(frameHeight, 0);
    m_boxes.clear();
    m_redrawn.assign(current.size(), false);
    if (still > previous.size() || still > current.size()) {
        m_whole = true;
        return;
    }
    matchItems(previous, current, still);
    // What appeared, disappeared or changed (anything that decides its pixels, or its place among
    // the others), where it was and where it is.
    for (std::size_t i = 0; i < previous.size(); ++i) {
        if (!m_previousMatched[i] && !add(previous[i].box))
            return;
    }
    for (std::size_t i = still; i < current.size(); ++i) {
        if (m_currentMatched[i])
            continue;
        m_redrawn[i] = true;
        if (!add(current[i].box))
            return;
    }
    for (const Box& box : damaged) {
        if (!add(box))
            return;
    }
    // Closed: an item touching the region is redrawn whole, so its whole box joins the region;
    // repeated until no item is left half inside.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = still; i < current.size(); ++i) {
            if (m_redrawn[i] || current[i].box.isEmpty())
                continue;
            const Box& box = current[i].box;
            if (std::none_of(m_boxes.begin(), m_boxes.end(), [&](const Box& b) { return b.overlaps(box); }))
                continue;
            m_redrawn[i] = true;
            grew = true;
            if (!add(box))
                return;
        }
    }
}

}  // namespace engine
