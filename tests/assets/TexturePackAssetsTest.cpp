// The texture pack the build makes holds every picture of the picture folders and every page of
// the registered fonts, each exactly as the engine decodes (and edge-bleeds) its PNG file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Image.h"
#include "engine/platform/TexturePack.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(QUADRIM_BUILD_DIR) / "assets";

TEST(TexturePackAssetsTest, HoldsEveryPictureAndFontPageWithTheDecodedPixels) {
    engine::TexturePack pack;
    std::string error;
    ASSERT_TRUE(pack.open((kRoot / "textures.pack").string(), error)) << error;
    std::size_t checked = 0;
    // The sized font renderings are packed the same way; their large pages make decoding them all
    // here slow, so they are only looked up.
    for (const char* folder : {"ImagesSmall", "ImagesBig", "ImagesVeryBig", "fonts", "fonts/sized"}) {
        const bool decode = std::string(folder) != "fonts/sized";
        for (const fs::directory_entry& file : fs::directory_iterator(kRoot / folder)) {
            if (file.path().extension() != ".png")
                continue;
            const std::string name = std::string(folder) + "/" + file.path().filename().string();
            SCOPED_TRACE(name);
            const engine::TexturePack::Entry* entry = pack.find(name);
            ASSERT_NE(entry, nullptr);
            if (!decode)
                continue;
            engine::Image image;
            ASSERT_TRUE(image.initWithFile(file.path().string()));
            std::vector<std::uint8_t> rgba;
            ASSERT_TRUE(pack.decode(*entry, rgba, error)) << error;
            EXPECT_EQ(entry->width, image.getWidth());
            EXPECT_EQ(entry->height, image.getHeight());
            EXPECT_TRUE(rgba == image.getData());
            // Font pages are white with alpha: stored as alpha alone.
            if (std::string(folder) == "fonts") {
                EXPECT_EQ(entry->format, engine::TexturePack::Format::WhiteAlpha);
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
}

}  // namespace
