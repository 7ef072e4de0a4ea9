#pragma once
// A picture as RGBA8 pixels (straight alpha, rows from the top): PNG decoding for textures and PNG
// encoding for screenshots. Bad or malicious data makes init fail; it never crashes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image final {
public:
    // Decodes any PNG (palette, grey, 16-bit, with or without alpha) to RGBA8 and bleeds colour
    // into fully transparent pixels. False on malformed data or a picture larger than
    // kMaxSide x kMaxSide; the image is then left empty.
    bool initWithPngData(const std::uint8_t* data, std::size_t size);
    // Reads the file through FileUtils (so names resolve against the search paths).
    bool initWithFile(const std::string& filename);
    // Takes `rgba` as it is (no bleeding); false if its size is not width*height*4.
    bool initWithRawData(int width, int height, std::vector<std::uint8_t> rgba);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isEmpty() const { return m_pixels.empty(); }
    const std::vector<std::uint8_t>& getData() const { return m_pixels; }
    // Moves the pixels out (the image becomes empty); the texture cache uses it to avoid a copy.
    std::vector<std::uint8_t> takeData();

    // The image as a PNG file; empty on failure (an empty image, say).
    std::vector<std::uint8_t> encodePng() const;
    // Writes the PNG atomically; false on any failure.
    bool saveToFile(const std::string& path) const;

    // Gives the fully transparent pixels within kBleedWaves pixels of a visible one the average
    // colour of their nearest visible neighbours, wave by wave outwards, so that linear filtering
    // next to edges never mixes in black; the clear pixels further away take the mean visible
    // colour. Linear in the pixel count. Alpha is not changed; a picture with no visible pixel is
    // left as it is.
    static void bleedTransparentPixels(int width, int height, std::uint8_t* rgba);
    static constexpr int kBleedWaves = 2;

    // Larger pictures are refused: no texture needs them and a tiny malicious file could otherwise
    // claim gigabytes.
    static constexpr int kMaxSide = 8192;

private:
    void clear();

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;  // m_width * m_height * 4 bytes, empty when not loaded
};

}  // namespace engine
