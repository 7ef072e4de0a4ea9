/*
 * Checks that Image carries RGBA bytes through PNG and back, and that it refuses data it cannot
 * use. Most tests build a picture with makeImage, encode it and decode it into a fresh Image to
 * compare the bytes. Decoding also spreads colour from visible pixels into fully transparent ones,
 * so only pictures without such pixels come back byte for byte. The malformed inputs are damaged
 * copies of a valid PNG, with a header checksum recomputed where the damage has to get past it.
 */
#include "engine/platform/Image.h"

#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// The parentheses of this call keep the commas of a byte list from splitting the arguments of an
// EXPECT macro.
std::vector<std::uint8_t> pixels(std::initializer_list<std::uint8_t> bytes) {
    return bytes;
}

// Needs exactly width * height * 4 bytes. It uses EXPECT because ASSERT cannot be used in a
// function that returns a value.
Image makeImage(int width, int height, std::vector<std::uint8_t> rgba) {
    Image image;
    EXPECT_TRUE(image.initWithRawData(width, height, std::move(rgba)));
    return image;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: start from all ones, end with the
// complement.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

TEST(ImageTest, PngRoundTripKeepsVisiblePixels) {
    // The last pixel has alpha 1: almost invisible, but its colour must survive exactly.
    const Image original = makeImage(2, 2,
                                     pixels({255, 0, 0, 255, 0, 255, 0, 128,  //
                                             0, 0, 255, 255, 10, 20, 30, 1}));
    const std::vector<std::uint8_t> png = original.encodePng();
    ASSERT_GT(png.size(), 8u);
    Image decoded;
    ASSERT_TRUE(decoded.initWithPngData(png.data(), png.size()));
    EXPECT_EQ(decoded.getWidth(), 2);
    EXPECT_EQ(decoded.getHeight(), 2);
    EXPECT_EQ(decoded.getData(), original.getData());  // no pixel is fully transparent
}

TEST(ImageTest, TransparentPixelsTakeTheirNeighboursColour) {
    // Row 0: red, clear, clear, clear; row 1: all clear; the far pixels get red in later waves.
    std::vector<std::uint8_t> rgba(4 * 2 * 4, 0);
    // Bytes 0 and 3 are the red and alpha of pixel 0, the only visible one. Pixel 7 is three
    // columns away, so the colour can reach it only through pixels filled before it.
    rgba[0] = 200;
    rgba[3] = 255;
    Image::bleedTransparentPixels(4, 2, rgba.data());
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(rgba[i * 4 + 0], 200) << i;
        EXPECT_EQ(rgba[i * 4 + 3], 0) << i;  // alpha untouched
    }

    // A clear pixel between a red and a blue one averages them.
    std::vector<std::uint8_t> between = pixels({255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 255, 255});
    Image::bleedTransparentPixels(3, 1, between.data());
    // 255 and 0 average to 127.5, rounded up to 128. Green becomes 0, so the clear pixel's own 9
    // takes no part.
    EXPECT_EQ(between[4], 128);
    EXPECT_EQ(between[5], 0);
    EXPECT_EQ(between[6], 128);

    // Nothing visible: left alone.
    std::vector<std::uint8_t> clear = pixels({1, 2, 3, 0, 4, 5, 6, 0});
    Image::bleedTransparentPixels(2, 1, clear.data());
    EXPECT_EQ(clear, pixels({1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST(ImageTest, DecodingBleedsColourIntoClearPixels) {
    const Image original = makeImage(2, 1, pixels({0, 255, 0, 255, 0, 0, 0, 0}));
    const std::vector<std::uint8_t> png = original.encodePng();
    Image decoded;
    ASSERT_TRUE(decoded.initWithPngData(png.data(), png.size()));
    EXPECT_EQ(decoded.getData(), pixels({0, 255, 0, 255, 0, 255, 0, 0}));
}

TEST(ImageTest, MalformedDataFailsCleanly) {
    const std::vector<std::uint8_t> good = makeImage(3, 3, std::vector<std::uint8_t>(36, 77)).encodePng();
    std::vector<std::uint8_t> badCrc = good;
    // The signature takes bytes 0 to 7, then the IHDR chunk has its length at 8, type at 12, 13
    // data bytes at 16 and CRC at 29.
    badCrc[29] ^= 0xFF;  // inside the IHDR's CRC
    std::vector<std::uint8_t> badData = good;
    // Byte 41 is where the data of a chunk right after IHDR begins: 33 plus 4 for length and 4 for
    // type. The last 12 bytes are the empty IEND chunk, left intact.
    for (std::size_t i = 41; i < badData.size() - 12; ++i)
        badData[i] ^= 0x5A;  // the compressed pixels

    // A valid header claiming an enormous picture.
    std::vector<std::uint8_t> huge = good;
    huge[16] = 0x00, huge[17] = 0x00, huge[18] = 0x4E, huge[19] = 0x20;  // width 20000
    // The CRC covers type and data, 4 + 13 = 17 bytes from offset 12. Without a matching one the
    // file would fail like badHeaderCrc and say nothing about its size.
    const std::uint32_t crc = crc32(huge.data() + 12, 17);
    for (int k = 0; k < 4; ++k)
        huge[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));

    // A text chunk after the header whose length claims 1.5 GB the data does not hold.
    std::vector<std::uint8_t> overlongChunk(good.begin(), good.begin() + 33);
    overlongChunk.insert(overlongChunk.end(), {0x5E, 0x00, 0x00, 0x12, 't', 'E', 'X', 't', 'a', 'b'});

    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
    } cases[] = {
        {"empty", {}},
        {"signatureOnly", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"truncatedHeader", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"truncatedPixels", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2 + 10)},
        {"notPng", std::vector<std::uint8_t>(200, 'x')},
        {"badHeaderCrc", badCrc},
        {"corruptPixels", badData},
        {"hugeDimensions", huge},
        {"chunkLongerThanTheData", overlongChunk},
    };
    for (const auto& c : cases) {
        // A fresh image for each case, which must still be empty after the failure, with no size
        // left over from a header that was read.
        Image image;
        EXPECT_FALSE(image.initWithPngData(c.data.data(), c.data.size())) << c.name;
        EXPECT_TRUE(image.isEmpty()) << c.name;
        EXPECT_EQ(image.getWidth(), 0) << c.name;
    }
    Image image;
    EXPECT_FALSE(image.initWithPngData(nullptr, 0));
    // 2 x 2 pixels need 16 bytes; this is one short.
    EXPECT_FALSE(image.initWithRawData(2, 2, std::vector<std::uint8_t>(15)));
    EXPECT_FALSE(image.initWithRawData(0, 0, {}));
    EXPECT_TRUE(image.encodePng().empty());
}

TEST(ImageTest, SavesAndLoadsFiles) {
    test_support::TempFolder temp;
    // Both pixels are opaque, so decoding has no clear pixel to recolour and the bytes can be
    // compared directly.
    const Image original = makeImage(1, 2, pixels({1, 2, 3, 255, 4, 5, 6, 255}));
    const std::string path = temp.path() + "shot.png";
    ASSERT_TRUE(original.saveToFile(path));
    Image loaded;
    ASSERT_TRUE(loaded.initWithFile(path));
    EXPECT_EQ(loaded.getData(), original.getData());
    EXPECT_FALSE(loaded.initWithFile(temp.path() + "missing.png"));
    // Saving does not create missing folders; it reports failure.
    EXPECT_FALSE(original.saveToFile(temp.path() + "no/such/folder/shot.png"));
}

}  // namespace
}  // namespace engine
