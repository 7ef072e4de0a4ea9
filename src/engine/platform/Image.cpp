#include "engine/platform/Image.h"

#include <png.h>

#include <cstring>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// True when every chunk up to IEND lies within the data. libpng allocates what a chunk's length
// claims before it finds the data too short (its own limit is only a warning), so a few bytes could
// make it ask for gigabytes; it fails on such data in any case, once it reads past the end.
bool chunksFitTheData(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    while (size - at >= 8) {
        const std::size_t length = (std::size_t{data[at]} << 24) | (std::size_t{data[at + 1]} << 16) |
                                   (std::size_t{data[at + 2]} << 8) | data[at + 3];
        if (length > size - at - 8)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += 8 + length;
        if (size - at < 4)
            return true;  // no room for its CRC: libpng finds that on its own
        at += 4;
    }
    return true;
}

}  // namespace

bool Image::initWithPngData(const std::uint8_t* data, std::size_t size) {
    clear();
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0 || !chunksFitTheData(data, size))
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
    // A failed read arrives as an empty vector, which the size test there rejects.
    return initWithPngData(data.data(), data.size());
}

bool Image::initWithRawData(int width, int height, std::vector<std::uint8_t> rgba) {
    clear();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // Comes after the range test, so a negative side is never cast to a huge size. A 2 x 3 picture
    // needs exactly 24 bytes.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u)
        return false;
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    return true;
}

std::vector<std::uint8_t> Image::takeData() {
    std::vector<std::uint8_t> pixels = std::move(m_pixels);
    // Resets the sides as well, so the dimensions do not outlive the pixels that were moved out.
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
    // One pass into a buffer that holds the worst case: measuring first would compress twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> encoded(size);
    // `size` goes in as the buffer's capacity and comes back as the bytes written; the resize
    // below cuts off the unused tail.
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, m_pixels.data(), 0, nullptr))
        return {};
    encoded.resize(size);
    return encoded;
}

bool Image::saveToFile(const std::string& path) const {
    const std::vector<std::uint8_t> encoded = encodePng();
    // A failed encoding stops here, so it cannot replace an existing file with an empty one.
    return !encoded.empty() && FileUtils::getInstance().writeDataToFile(encoded, path);
}

namespace {

// Pixel states of the bleeding pass, on a grid with a one-pixel border so that neighbour lookups
// need no bounds checks.
enum : std::uint8_t { kBorder, kClear, kQueued, kColoured };

}  // namespace

void Image::bleedTransparentPixels(int width, int height, std::uint8_t* rgba) {
    if (rgba == nullptr || width <= 0 || height <= 0)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t paddedWidth = w + 2;
    // A 3 x 2 picture gets a 5 x 4 grid, with pixel (0, 0) at index 6. Border cells are neither
    // clear nor coloured, so neighbours outside the picture drop out of every test below.
    std::vector<std::uint8_t> state(paddedWidth * (static_cast<std::size_t>(height) + 2), kBorder);

    // 64 bits are needed: 8192 * 8192 pixels of value 255 add up to 17112760320.
    std::uint64_t sum[3] = {0, 0, 0};
    std::size_t visible = 0;
    // Pictures drawn in one colour and tinted when drawn (font pages, most of the game's shapes)
    // bleed that colour everywhere: no waves needed.
    const std::uint8_t* first = nullptr;
    bool oneColour = true;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::uint8_t* p = rgba + y * w * 4;
        std::uint8_t* rowState = state.data() + (y + 1) * paddedWidth + 1;
        for (std::size_t x = 0; x < w; ++x, p += 4) {
            // Only alpha 0 counts as clear. A pixel with alpha 1 is visible: it keeps its colour
            // and passes it on.
            if (p[3] == 0) {
                rowState[x] = kClear;
                continue;
            }
            rowState[x] = kColoured;
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            ++visible;
            if (first == nullptr)
                first = p;
            else if (oneColour)
                oneColour = p[0] == first[0] && p[1] == first[1] && p[2] == first[2];
        }
    }
    const std::size_t count = w * static_cast<std::size_t>(height);
    // With nothing visible there is no colour to spread, and with nothing clear there is no place
    // for it. This also keeps `visible` from being zero in the divisions at the end.
    if (visible == 0 || visible == count)
        return;
    if (oneColour) {
        const std::uint8_t colour[3] = {first[0], first[1], first[2]};
        std::uint8_t* p = rgba;
        for (std::size_t i = 0; i < count; ++i, p += 4) {
            if (p[3] == 0) {
                p[0] = colour[0];
                p[1] = colour[1];
                p[2] = colour[2];
            }
        }
        return;
    }

    // The same eight neighbours as offsets on the padded grid and in the pixels.
    const std::ptrdiff_t pw = static_cast<std::ptrdiff_t>(paddedWidth);
    const std::ptrdiff_t iw = static_cast<std::ptrdiff_t>(w);
    // For a width of 3 the step to the row below is 5 on the grid and 3 in the pixels. Both arrays
    // list the neighbours in the same order, so one index k serves both; a pixel step may be used
    // only after the grid has shown that the neighbour lies inside.
    const std::ptrdiff_t gridStep[8] = {-pw - 1, -pw, -pw + 1, -1, 1, pw - 1, pw, pw + 1};
    const std::ptrdiff_t pixelStep[8] = {-iw - 1, -iw, -iw + 1, -1, 1, iw - 1, iw, iw + 1};
    struct Entry {
        std::uint32_t grid;
        std::uint32_t pixel;
    };
    std::vector<Entry> wave;

    // The first wave: clear pixels touching a visible one, found from whichever set is smaller.
    const bool fromClear = count - visible < visible;
    // With 10 clear pixels out of 100 the search starts from those 10; with 90 clear it starts
    // from the 10 visible ones. Either way the same pixels are queued.
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::size_t rowGrid = (y + 1) * paddedWidth + 1;
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t g = rowGrid + x;
            if (fromClear) {
                if (state[g] != kClear)
                    continue;
                for (std::ptrdiff_t d : gridStep) {
                    if (state[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(g) + d)] == kColoured) {
                        state[g] = kQueued;
                        wave.push_back(
                            {static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(y * w + x)});
                        break;
                    }
                }
            } else {
                if (state[g] != kColoured)
                    continue;
                for (int k = 0; k < 8; ++k) {
                    const std::size_t n =
                        static_cast<std::size_t>(static_cast<std::ptrdiff_t>(g) + gridStep[k]);
                    if (state[n] == kClear) {
                        // Marked at once, so a clear pixel touching several visible ones enters
                        // the wave only once.
                        state[n] = kQueued;
                        wave.push_back({static_cast<std::uint32_t>(n),
                                        static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(y * w + x) +
                                                                   pixelStep[k])});
                    }
                }
            }
        }
    }

    std::vector<Entry> nextWave;
    for (int round = 0; round < kBleedWaves && !wave.empty(); ++round) {
        // Colours of a wave come only from pixels coloured before it, so the result does not
        // depend on the scan order.
        for (const Entry& entry : wave) {
            unsigned total[3] = {0, 0, 0};
            unsigned samples = 0;
            for (int k = 0; k < 8; ++k) {
                if (state[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(entry.grid) + gridStep[k])] !=
                    kColoured)
                    continue;
                const std::uint8_t* p = rgba + static_cast<std::size_t>(entry.pixel + pixelStep[k]) * 4;
                total[0] += p[0];
                total[1] += p[1];
                total[2] += p[2];
                ++samples;
            }
            std::uint8_t* out = rgba + static_cast<std::size_t>(entry.pixel) * 4;
            // `samples` is never zero: a pixel is queued only next to a visible one or next to one
            // coloured in the round before. Adding half the divisor rounds to nearest: a total of
            // 200 over 3 samples gives 201 / 3 = 67.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>((total[c] + samples / 2) / samples);
        }
        // Done only after the whole wave has its colours; marking pixels one by one would let
        // later entries sample earlier ones of the same wave.
        for (const Entry& entry : wave)
            state[entry.grid] = kColoured;
        nextWave.clear();
        // The last round queues nothing, as no round would colour it; those pixels stay clear and
        // get the mean below.
        if (round + 1 < kBleedWaves) {
            for (const Entry& entry : wave) {
                for (int k = 0; k < 8; ++k) {
                    const std::size_t n =
                        static_cast<std::size_t>(static_cast<std::ptrdiff_t>(entry.grid) + gridStep[k]);
                    if (state[n] == kClear) {
                        state[n] = kQueued;
                        nextWave.push_back({static_cast<std::uint32_t>(n),
                                            static_cast<std::uint32_t>(entry.pixel + pixelStep[k])});
                    }
                }
            }
        }
        wave.swap(nextWave);
    }

    // Filtering never reaches further than the waves above; the rest takes the mean visible colour.
    const std::uint8_t mean[3] = {static_cast<std::uint8_t>((sum[0] + visible / 2) / visible),
                                  static_cast<std::uint8_t>((sum[1] + visible / 2) / visible),
                                  static_cast<std::uint8_t>((sum[2] + visible / 2) / visible)};
    // The mean covers the originally visible pixels, not the bled ones, and is rounded: red values
    // 10 and 11 give (21 + 1) / 2 = 11.
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::uint8_t* p = rgba + y * w * 4;
        const std::uint8_t* rowState = state.data() + (y + 1) * paddedWidth + 1;
        for (std::size_t x = 0; x < w; ++x, p += 4) {
            if (rowState[x] == kColoured)
                continue;
            p[0] = mean[0];
            p[1] = mean[1];
            p[2] = mean[2];
        }
    }
}

void Image::clear() {
    m_width = 0;
    m_height = 0;
    m_pixels.clear();
}

}  // namespace engine
