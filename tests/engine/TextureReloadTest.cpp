// Loading pictures cheaply: the bleeding pass stops after a few waves, and emptying the texture
// cache does not decode again the files whose textures nodes still show.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

TEST(BleedTest, NearPixelsTakeNeighboursAndFarPixelsTheMeanColour) {
    // Red at the left end, blue at the right end of a 9-pixel row.
    std::vector<std::uint8_t> row(9 * 4, 0);
    row[0] = 255;
    row[3] = 255;
    row[8 * 4 + 2] = 255;
    row[8 * 4 + 3] = 255;
    Image::bleedTransparentPixels(9, 1, row.data());
    const struct {
        int x;
        std::uint8_t r, b;
    } expected[] = {{1, 255, 0},   {2, 255, 0}, {3, 128, 128}, {4, 128, 128},
                    {5, 128, 128}, {6, 0, 255}, {7, 0, 255}};
    static_assert(Image::kBleedWaves == 2, "the far pixels start at the third one");
    for (const auto& e : expected) {
        EXPECT_EQ(row[e.x * 4 + 0], e.r) << e.x;
        EXPECT_EQ(row[e.x * 4 + 1], 0) << e.x;
        EXPECT_EQ(row[e.x * 4 + 2], e.b) << e.x;
        EXPECT_EQ(row[e.x * 4 + 3], 0) << e.x;  // alpha untouched
    }
}

TEST(BleedTest, OneColouredPictureFillsEveryClearPixel) {
    // A white glyph in the middle of a large clear page: every clear pixel becomes white.
    const int side = 64;
    std::vector<std::uint8_t> page(side * side * 4, 0);
    for (int i : {side * 32 + 32, side * 32 + 33})
        for (int c = 0; c < 4; ++c)
            page[i * 4 + c] = c == 3 ? 200 : 255;
    Image::bleedTransparentPixels(side, side, page.data());
    for (int i = 0; i < side * side; ++i) {
        ASSERT_EQ(page[i * 4 + 0], 255) << i;
        ASSERT_EQ(page[i * 4 + 2], 255) << i;
        ASSERT_EQ(page[i * 4 + 3], i == side * 32 + 32 || i == side * 32 + 33 ? 200 : 0) << i;
    }
}

class TextureReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoot = FileUtils::getInstance().getResourceRoot();
        FileUtils::getInstance().setResourceRoot(m_temp.path());
        cache().removeAllTextures();
        cache().setContentScaleFactor(1.f);
        writePng("page.png", 8, 4);
    }
    void TearDown() override {
        cache().removeAllTextures();
        cache().setContentScaleFactor(1.f);
        m_pool.drain();
        cache().removeAllTextures();  // lets go of what the tests kept aside
        FileUtils::getInstance().setResourceRoot(m_savedRoot);
    }
    static TextureCache& cache() { return TextureCache::getInstance(); }
    void writePng(const std::string& name, int width, int height) {
        Image image;
        ASSERT_TRUE(image.initWithRawData(width, height, std::vector<std::uint8_t>(width * height * 4, 255)));
        ASSERT_TRUE(image.saveToFile(m_temp.path() + name));
    }

    AutoreleasePool m_pool;
    test_support::TempFolder m_temp;
    std::string m_savedRoot;
};

TEST_F(TextureReloadTest, ATextureStillShownIsHandedBackAfterEmptying) {
    RefPtr<Texture2D> shown(cache().addImage("page.png"));
    m_pool.drain();
    cache().removeAllTextures();
    EXPECT_EQ(cache().textureCount(), 0u);
    EXPECT_EQ(cache().getTextureForKey("page.png"), nullptr);
    writePng("page.png", 16, 4);  // a decode would see the new width
    EXPECT_EQ(cache().addImage("page.png"), shown.get());
    EXPECT_EQ(cache().textureCount(), 1u);
    EXPECT_EQ(shown->getPixelsWide(), 8);
}

TEST_F(TextureReloadTest, ATextureNobodyShowsIsDecodedAgain) {
    Texture2D* first = cache().addImage("page.png");
    EXPECT_EQ(first->getPixelsWide(), 8);
    m_pool.drain();  // only the cache holds it
    cache().removeAllTextures();
    writePng("page.png", 16, 4);
    EXPECT_EQ(cache().addImage("page.png")->getPixelsWide(), 16);
}

TEST_F(TextureReloadTest, ANewScaleFactorDecodesAgainAndLetsTheShownOneGo) {
    RefPtr<Texture2D> shown(cache().addImage("page.png"));
    m_pool.drain();
    cache().setContentScaleFactor(2.f);
    cache().removeAllTextures();
    Texture2D* rescaled = cache().addImage("page.png");
    EXPECT_NE(rescaled, shown.get());
    EXPECT_FLOAT_EQ(rescaled->getContentSize().width, 4.f);
    EXPECT_FLOAT_EQ(shown->getContentSize().width, 8.f);
    m_pool.drain();
    EXPECT_EQ(shown->getReferenceCount(), 1u);  // the cache kept nothing of it
}

TEST_F(TextureReloadTest, AFailedFileIsRetriedAfterEmptying) {
    EXPECT_TRUE(cache().addImage("late.png")->isEmpty());
    cache().removeAllTextures();
    writePng("late.png", 2, 2);
    EXPECT_EQ(cache().addImage("late.png")->getPixelsWide(), 2);
}

}  // namespace
}  // namespace engine
