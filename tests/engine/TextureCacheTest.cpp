/*
 * Runs the shared texture cache against a temporary resource root holding one real 40x20 PNG and
 * one file that is not a picture, and checks lookup, sizing, failed loads and removal. The cache
 * and FileUtils are process-wide, so the fixture saves the root and search paths, empties the
 * cache around each test and puts the scale factor back to 1. A texture may be held by the cache,
 * the autorelease pool and a RefPtr at once, so its reference count is checked only after the pool
 * has been drained.
 */
#include "engine/platform/TextureCache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoot = FileUtils::getInstance().getResourceRoot();
        m_savedSearchPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setResourceRoot(m_temp.path());
        FileUtils::getInstance().setSearchPaths({"ImagesBig"});
        cache().removeAllTextures();
        cache().setContentScaleFactor(1.f);
        writePng("ImagesBig/tile.png", 40, 20);
        // File names are appended directly to the temp path, so it has to end with a separator.
        std::ofstream(m_temp.path() + "broken.png") << "not a png";
    }
    void TearDown() override {
        cache().removeAllTextures();
        cache().setContentScaleFactor(1.f);
        FileUtils::getInstance().setResourceRoot(m_savedRoot);
        FileUtils::getInstance().setSearchPaths(m_savedSearchPaths);
    }
    static TextureCache& cache() { return TextureCache::getInstance(); }
    void writePng(const std::string& name, int width, int height) {
        FileUtils::getInstance().createDirectory(m_temp.path() + "ImagesBig");
        Image image;
        ASSERT_TRUE(image.initWithRawData(width, height, std::vector<std::uint8_t>(width * height * 4, 255)));
        ASSERT_TRUE(image.saveToFile(m_temp.path() + name));
    }

    AutoreleasePool m_pool;  // drains autoreleased textures at the end of each test
    test_support::TempFolder m_temp;
    std::string m_savedRoot;
    std::vector<std::string> m_savedSearchPaths;
};

TEST_F(TextureCacheTest, LoadsOnceAndSharesByResolvedPath) {
    Texture2D* texture = cache().addImage("tile.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->isEmpty());
    EXPECT_EQ(texture->getPixelsWide(), 40);
    EXPECT_EQ(texture->getPath(), m_temp.path() + "ImagesBig/tile.png");
    EXPECT_EQ(cache().addImage("tile.png"), texture);
    EXPECT_EQ(cache().addImage(m_temp.path() + "ImagesBig/tile.png"), texture);  // same file
    EXPECT_EQ(cache().getTextureForKey("tile.png"), texture);
    EXPECT_EQ(cache().textureCount(), 1u);

    m_pool.drain();  // only the cache holds it now
    // The raw pointer is still usable after the drain only because the cache keeps its own
    // reference.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(cache().getTextureForKey("tile.png"), texture);
}

TEST_F(TextureCacheTest, ContentSizeIsPixelsOverTheScaleFactor) {
    const struct {
        float factor;
        float width, height;
    } cases[] = {
        {1.f, 40.f, 20.f}, {2.f, 20.f, 10.f}, {0.5f, 80.f, 40.f}, {0.f, 80.f, 40.f}, {-1.f, 80.f, 40.f}};
    // The order of the rows matters: 0 and -1 are refused, so the 0.5 of the row before stays in
    // force and 40 / 0.5 gives 80 again.
    for (const auto& c : cases) {
        cache().setContentScaleFactor(c.factor);  // invalid factors are ignored
        // A texture keeps the content size it was made with, so the cache must be emptied before a
        // new factor can show.
        cache().removeAllTextures();
        Texture2D* texture = cache().addImage("tile.png");
        EXPECT_FLOAT_EQ(texture->getContentSize().width, c.width) << c.factor;
        EXPECT_FLOAT_EQ(texture->getContentSize().height, c.height) << c.factor;
        EXPECT_EQ(texture->getPixelsHigh(), 20);
    }
}

TEST_F(TextureCacheTest, MissingAndBrokenFilesGiveCachedEmptyTextures) {
    for (const char* name : {"missing.png", "broken.png", "../escape.png", ""}) {
        Texture2D* texture = cache().addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_TRUE(texture->isEmpty()) << name;
        EXPECT_FLOAT_EQ(texture->getContentSize().width, 0.f);
        EXPECT_EQ(cache().addImage(name), texture) << name;
    }
    // Each failed name keeps an entry of its own, and asking for it again added none.
    EXPECT_EQ(cache().textureCount(), 4u);
}

TEST_F(TextureCacheTest, RemovalDropsOnlyTheCachesReference) {
    Texture2D* texture = cache().addImage("tile.png");
    RefPtr<Texture2D> held(texture);  // a sprite keeps using it
    cache().addImage("missing.png");
    EXPECT_EQ(cache().textureCount(), 2u);

    cache().removeTexture(texture);
    EXPECT_EQ(cache().textureCount(), 1u);
    EXPECT_EQ(cache().getTextureForKey("tile.png"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 40);
    // Loading again after the removal raises the count from 1 to 2, and the removal by key below
    // takes it back to 1, the entry of missing.png.
    EXPECT_NE(cache().addImage("tile.png"), nullptr);
    cache().removeTextureForKey("tile.png");
    EXPECT_EQ(cache().textureCount(), 1u);

    cache().removeAllTextures();
    EXPECT_EQ(cache().textureCount(), 0u);
    cache().removeTexture(nullptr);
    // Without this drain the pool's references would still be counted beside the one of held.
    m_pool.drain();
    EXPECT_EQ(held->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace engine
