// One texture page of a bitmap font: white pixels whose alpha carries the anti-aliased glyph coverage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

class PngPage final {
public:
    // alpha: width * height coverage bytes, rows from the top.
    PngPage(int width, int height, std::vector<std::uint8_t> alpha);

    // Writes the page as 8-bit RGBA PNG; false (with errno-style message in error) on failure.
    bool write(const std::string& path, std::string& error) const;

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_alpha;  // one byte per pixel, row-major, top row first
};

}  // namespace fontgen
