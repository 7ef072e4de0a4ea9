#include "engine/platform/Image.h"

#include <png.h>

#include <cstring>

#include "engine/platform/FileUtils.h"

namespace engine {

bool Image::initWithPngData(const std::uint8_t* data, std::size_t size) {
    clear();
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;

    // The simplified libpng interface reports every error through `image.warning_or_error`
    // instead of longjmp-ing through our frames.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    m_width = static_cast<int>(image.width);
    m_height = static_cast<int>(image.height);
    m_pixels = std::move(pixels);
    bleedTransparentPixels(m_width, m_height, m_pixels.data());
    return true;
}

bool Image::initWithFile(const std::string& filename) {
    const std::vector<std::uint8_t> data = FileUtils::getInstance().getDataFromFile(filename);
    return initWithPngData(data.data(), data.size());
}

bool Image::initWithRawData(int width, int height, std::vector<std::uint8_t> rgba) {
    clear();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u)
        return false;
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    return true;
}

std::vector<std::uint8_t> Image::takeData() {
    std::vector<std::uint8_t> pixels = std::move(m_pixels);
    clear();
    return pixels;
}

std::vector<std::uint8_t> Image::encodePng() const {
    if (isEmpty())
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(m_width);
    image.height = static_cast<png_uint_32>(m_height);
    image.format = PNG_FORMAT_RGBA;
    // First pass measures, second writes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, m_pixels.data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, m_pixels.data(), 0, nullptr))
        return {};
    encoded.resize(size);
    return encoded;
}

bool Image::saveToFile(const std::string& path) const {
    const std::vector<std::uint8_t> encoded = encodePng();
    return !encoded.empty() && FileUtils::getInstance().writeDataToFile(encoded, path);
}

void Image::bleedTransparentPixels(int width, int height, std::uint8_t* rgba) {
    if (rgba == nullptr || width <= 0 || height <= 0)
        return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A pixel is "coloured" once it is visible or has received a colour in an earlier wave.
    std::vector<std::uint8_t> coloured(count, 0);
    std::vector<std::size_t> wave;
    for (std::size_t i = 0; i < count; ++i)
        coloured[i] = rgba[i * 4 + 3] != 0;

    const auto forEachNeighbour = [&](std::size_t index, auto&& visit) {
        const int x = static_cast<int>(index % static_cast<std::size_t>(width));
        const int y = static_cast<int>(index / static_cast<std::size_t>(width));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                visit(static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(nx));
            }
        }
    };

    std::vector<std::uint8_t> queued(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (coloured[i])
            continue;
        bool nearColour = false;
        forEachNeighbour(i, [&](std::size_t n) { nearColour |= coloured[n] != 0; });
        if (nearColour) {
            wave.push_back(i);
            queued[i] = 1;
        }
    }
    std::vector<std::size_t> nextWave;
    while (!wave.empty()) {
        // Colours of a wave come only from pixels coloured before it, so the result does not
        // depend on the scan order.
        for (std::size_t index : wave) {
            unsigned sum[3] = {0, 0, 0};
            unsigned samples = 0;
            forEachNeighbour(index, [&](std::size_t n) {
                if (coloured[n] != 1)
                    return;
                for (int c = 0; c < 3; ++c)
                    sum[c] += rgba[n * 4 + static_cast<std::size_t>(c)];
                ++samples;
            });
            for (int c = 0; c < 3; ++c) {
                rgba[index * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>((sum[c] + samples / 2) / samples);
            }
        }
        nextWave.clear();
        for (std::size_t index : wave) {
            coloured[index] = 1;
            forEachNeighbour(index, [&](std::size_t n) {
                if (coloured[n] == 0 && !queued[n]) {
                    queued[n] = 1;
                    nextWave.push_back(n);
                }
            });
        }
        wave.swap(nextWave);
    }
}

void Image::clear() {
    m_width = 0;
    m_height = 0;
    m_pixels.clear();
}

}  // namespace engine
