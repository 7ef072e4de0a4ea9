// The texture pack: what the writer packs reads back pixel for pixel (RGBA pictures and white
// font pages stored as alpha), a damaged or truncated pack is refused with a reason and never
// read past, and the texture cache takes pictures from the pack of its resource root, falling
// back to the PNG files with one log line when the pack or an entry is unusable; pictures a frame
// is about to draw may decode ahead on another thread, to the same pixels.

#include "engine/platform/TexturePack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/DecodeAhead.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/platform/TexturePackWriter.h"
#include "engine/render/RenderQueue.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// A colourful 5x3 picture with a clear corner, and a 4x2 white page with graded alpha.
std::vector<std::uint8_t> colourPicture() {
    std::vector<std::uint8_t> rgba(5 * 3 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 37 + 11);
    rgba[3] = 0;
    return rgba;
}
std::vector<std::uint8_t> whitePage() {
    std::vector<std::uint8_t> rgba(4 * 2 * 4, 255);
    for (std::size_t i = 0; i < 8; ++i)
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(i * 30);
    return rgba;
}
std::vector<std::uint8_t> samplePack() {
    TexturePackWriter writer;
    EXPECT_TRUE(writer.add("ImagesBig/colour.png", 5, 3, colourPicture()));
    EXPECT_TRUE(writer.add("fonts/page_0.png", 4, 2, whitePage()));
    return writer.build();
}
void put32(std::vector<std::uint8_t>& pack, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        pack[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t get32(const std::vector<std::uint8_t>& pack, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | pack[at + static_cast<std::size_t>(i)];
    return value;
}
constexpr std::size_t kRow0 = TexturePack::kHeaderBytes;  // first entry of the table

TEST(TexturePackTest, ReadsBackWhatWasPackedInEitherFormat) {
    const std::vector<std::uint8_t> bytes = samplePack();
    TexturePack pack;
    std::string error;
    ASSERT_TRUE(pack.openMemory(bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(pack.entryCount(), 2u);
    struct Case {
        const char* name;
        int width, height;
        TexturePack::Format format;
        std::vector<std::uint8_t> pixels;
    };
    const Case cases[] = {
        {"ImagesBig/colour.png", 5, 3, TexturePack::Format::Rgba, colourPicture()},
        {"fonts/page_0.png", 4, 2, TexturePack::Format::WhiteAlpha, whitePage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TexturePack::Entry* entry = pack.find(c.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->width, c.width);
        EXPECT_EQ(entry->height, c.height);
        EXPECT_EQ(entry->format, c.format);
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(pack.decode(*entry, rgba, error)) << error;
        EXPECT_EQ(rgba, c.pixels);
    }
    EXPECT_EQ(pack.find("ImagesBig/other.png"), nullptr);
    EXPECT_EQ(pack.find("colour.png"), nullptr);  // names are whole paths under the root

    TexturePackWriter writer;
    EXPECT_TRUE(writer.add("a.png", 1, 1, {1, 2, 3, 4}));
    EXPECT_FALSE(writer.add("a.png", 1, 1, {1, 2, 3, 4}));  // a name once
    EXPECT_FALSE(writer.add("b.png", 2, 1, {1, 2, 3, 4}));  // wrong pixel count
    EXPECT_FALSE(writer.add("", 1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(writer.entryCount(), 1u);
}

TEST(TexturePackTest, RefusesADamagedOrTruncatedPackWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", [](auto& p) { p.clear(); }, "empty"},
        {"another file", [](auto& p) { p[0] = 'P'; }, "not a texture pack"},
        {"a later version", [](auto& p) { put32(p, 4, 2); }, "version 2"},
        {"cut inside the header", [](auto& p) { p.resize(10); }, "not a texture pack"},
        {"cut inside the table", [](auto& p) { p.resize(kRow0 + 50); }, "truncated"},
        {"a huge entry count", [](auto& p) { put32(p, 8, 0xffffffffu); }, "truncated"},
        {"cut inside the data", [](auto& p) { p.resize(p.size() - 3); }, "outside the file"},
        {"a name past the end", [](auto& p) { put32(p, kRow0, 0xfffffff0u); }, "name outside"},
        {"an empty name", [](auto& p) { put32(p, kRow0 + 4, 0); }, "name outside"},
        {"data past the end", [](auto& p) { put32(p, kRow0 + 20, static_cast<std::uint32_t>(p.size())); },
         "outside the file"},
        {"an offset above 4 GB", [](auto& p) { put32(p, kRow0 + 24, 1); }, "outside the file"},
        {"no width", [](auto& p) { put32(p, kRow0 + 8, 0); }, "size of 0x3"},
        {"a giant picture", [](auto& p) { put32(p, kRow0 + 12, 100000); }, "size of 5x100000"},
        {"an unknown format", [](auto& p) { put32(p, kRow0 + 16, 7); }, "unknown format"},
        {"a pixel count off by one", [](auto& p) { put32(p, kRow0 + 32, 5 * 3 * 4 + 1); }, "pixel count"},
        {"a repeated name",
         [](auto& p) {
             put32(p, kRow0 + TexturePack::kEntryBytes, get32(p, kRow0));
             put32(p, kRow0 + TexturePack::kEntryBytes + 4, get32(p, kRow0 + 4));
         },
         "repeats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = samplePack();
        c.damage(bytes);
        TexturePack pack;
        std::string error;
        EXPECT_FALSE(pack.openMemory(bytes.data(), bytes.size(), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(pack.isOpen());
        EXPECT_EQ(pack.find("ImagesBig/colour.png"), nullptr);
    }
}

TEST(TexturePackTest, AnEntryWhoseDataDoesNotDecompressIsRefusedAlone) {
    std::vector<std::uint8_t> bytes = samplePack();
    TexturePack pack;
    std::string error;
    ASSERT_TRUE(pack.openMemory(bytes.data(), bytes.size(), error));
    const TexturePack::Entry colour = *pack.find("ImagesBig/colour.png");
    // Garbage in the compressed stream, and a stream that stops short of the pixel count.
    std::memset(bytes.data() + colour.dataOffset, 0xff, colour.packedSize);
    std::vector<std::uint8_t> rgba{1, 2, 3};
    EXPECT_FALSE(pack.decode(colour, rgba, error));
    EXPECT_NE(error.find("damaged"), std::string::npos);
    EXPECT_TRUE(rgba.empty());
    TexturePack::Entry shorter = colour;
    shorter.pixelBytes += 4;
    std::vector<std::uint8_t> intact = samplePack();
    ASSERT_TRUE(pack.openMemory(intact.data(), intact.size(), error));
    EXPECT_FALSE(pack.decode(shorter, rgba, error));
    std::vector<std::uint8_t> page;
    EXPECT_TRUE(pack.decode(*pack.find("fonts/page_0.png"), page, error));
}

class TexturePackCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoot = FileUtils::getInstance().getResourceRoot();
        m_savedSearchPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setResourceRoot(m_temp.path());
        FileUtils::getInstance().setSearchPaths({"ImagesBig"});
        cache().removeAllTextures();
        FileUtils::getInstance().createDirectory(m_temp.path() + "ImagesBig");
        // The PNG on disk is plain grey, the pack's picture colourful: which one loaded shows.
        Image grey;
        ASSERT_TRUE(grey.initWithRawData(5, 3, std::vector<std::uint8_t>(5 * 3 * 4, 128)));
        ASSERT_TRUE(grey.saveToFile(m_temp.path() + "ImagesBig/colour.png"));
    }
    void TearDown() override {
        cache().removeAllTextures();
        FileUtils::getInstance().setResourceRoot(m_savedRoot);
        FileUtils::getInstance().setSearchPaths(m_savedSearchPaths);
    }
    static TextureCache& cache() { return TextureCache::getInstance(); }
    // Replaces the pack (none for no bytes) and makes the cache look for it again, as it does when
    // the resource root changes.
    void usePack(const std::vector<std::uint8_t>& bytes) {
        const std::string path = m_temp.path() + TextureCache::kPackFile;
        std::remove(path.c_str());
        if (!bytes.empty())
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        FileUtils::getInstance().setResourceRoot(m_savedRoot);
        cache().getPack();
        FileUtils::getInstance().setResourceRoot(m_temp.path());
    }

    // The sample pack, damaged by `damage`, as the cache's pack with nothing cached.
    void useSamplePack(const std::function<void(std::vector<std::uint8_t>&)>& damage) {
        std::vector<std::uint8_t> bytes = samplePack();
        damage(bytes);
        cache().removeAllTextures();
        usePack(bytes);
    }
    // Garbage over the first entry's compressed stream.
    static void damageFirstEntry(std::vector<std::uint8_t>& pack) {
        std::memset(pack.data() + get32(pack, kRow0 + 20), 0xff, get32(pack, kRow0 + 28));
    }
    // `logged` is in the log, or for "" nothing is.
    static void expectLogged(const test_support::LogCapture& log, const char* logged) {
        if (*logged == '\0')
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        else
            EXPECT_TRUE(log.contains(logged)) << (log.lines().empty() ? "" : log.lines().front());
    }

    AutoreleasePool m_pool;
    test_support::TempFolder m_temp;
    std::string m_savedRoot;
    std::vector<std::string> m_savedSearchPaths;
};

TEST_F(TexturePackCacheTest, PicturesComeFromThePackAndFallBackToTheirFiles) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        bool fromPack;       // the pixels are the pack's
        bool foundInPack;    // the pack held the entry (counted as a picture from the pack)
        const char* logged;  // "" : nothing
    };
    const Case cases[] = {
        {"an intact pack", [](auto&) {}, true, true, ""},
        {"no pack", [](auto& p) { p.clear(); }, false, false, ""},
        {"a truncated pack", [](auto& p) { p.resize(p.size() / 2); }, false, false, "is unusable"},
        // Found in the pack, but its pixels come from the PNG file when they are first read.
        {"a damaged entry", damageFirstEntry, false, true,
         "\"ImagesBig/colour.png\" in the texture pack is unusable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useSamplePack(c.damage);
        test_support::LogCapture log;
        const std::size_t fromPack = cache().picturesFromPack();
        Texture2D* texture = cache().addImage("colour.png");
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->getPixelsWide(), 5);
        EXPECT_EQ(texture->getPixels(), c.fromPack ? colourPicture() : std::vector<std::uint8_t>(60, 128));
        EXPECT_EQ(cache().picturesFromPack() - fromPack, c.foundInPack ? 1u : 0u);
        expectLogged(log, c.logged);
        cache().removeAllTextures();
        m_pool.drain();
    }
}

TEST_F(TexturePackCacheTest, CachedPicturesMayDropTheirPixelsAndMakeThemAgain) {
    // One from the pack, one from a PNG file the pack lacks, and one made in memory, which has no
    // source to make its pixels again and so keeps them.
    usePack(samplePack());
    ASSERT_TRUE(std::filesystem::copy_file(m_temp.path() + "ImagesBig/colour.png",
                                           m_temp.path() + "ImagesBig/grey.png"));
    Texture2D* fromPack = cache().addImage("colour.png");
    Texture2D* fromFile = cache().addImage("grey.png");
    Texture2D* inMemory = Texture2D::createWithPixels(5, 3, colourPicture());
    struct Case {
        const char* name;
        Texture2D* texture;
        bool releases;
        std::vector<std::uint8_t> pixels;
    };
    const Case cases[] = {
        {"from the pack", fromPack, true, colourPicture()},
        {"from its file", fromFile, true, std::vector<std::uint8_t>(60, 128)},
        {"made in memory", inMemory, false, colourPicture()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.texture, nullptr);
        c.texture->releasePixels();
        EXPECT_EQ(c.texture->hasPixelsInMemory(), !c.releases);
        EXPECT_EQ(c.texture->getPixels(), c.pixels);  // made again when released
        EXPECT_TRUE(c.texture->hasPixelsInMemory());
    }
    // A file gone by then gives a clear picture of the same size rather than a short buffer.
    fromFile->releasePixels();
    std::remove((m_temp.path() + "ImagesBig/grey.png").c_str());
    EXPECT_EQ(fromFile->getPixels(), std::vector<std::uint8_t>(60, 0));
}

TEST_F(TexturePackCacheTest, PicturesAFrameIsAboutToDrawDecodeAheadToTheSamePixels) {
    FileUtils::getInstance().createDirectory(m_temp.path() + "fonts");
    Image page;
    ASSERT_TRUE(page.initWithRawData(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 7)));
    ASSERT_TRUE(page.saveToFile(m_temp.path() + "fonts/page_0.png"));
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        bool stopFirst;  // decoding ahead ends before the frame reads the pixels
        std::vector<std::uint8_t> colour;
        const char* logged;  // "" : nothing
    };
    const Case cases[] = {
        {"decoded ahead", [](auto&) {}, false, colourPicture(), ""},
        {"stopped before they were read", [](auto&) {}, true, colourPicture(), ""},
        {"a damaged entry, read from its file", damageFirstEntry, false, std::vector<std::uint8_t>(60, 128),
         "\"ImagesBig/colour.png\" in the texture pack is unusable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useSamplePack(c.damage);
        test_support::LogCapture log;
        cache().setDecodingAhead(true);
        Texture2D* colour = cache().addImage("colour.png");
        Texture2D* white = cache().addImage(m_temp.path() + "fonts/page_0.png");
        Texture2D* inMemory = Texture2D::createWithPixels(5, 3, colourPicture());
        ASSERT_FALSE(colour->hasPixelsInMemory());
        RenderQueue frame;
        const Vertex quad[4] = {};
        for (Texture2D* texture : {colour, white, colour, inMemory})
            frame.addQuad(texture, quad);
        cache().decodeAhead(frame);
        EXPECT_TRUE(colour->arePixelsComing());
        EXPECT_TRUE(white->arePixelsComing());
        EXPECT_FALSE(inMemory->arePixelsComing());  // nothing to decode
        if (c.stopFirst)
            cache().setDecodingAhead(false);
        EXPECT_EQ(colour->getPixels(), c.colour);
        EXPECT_EQ(white->getPixels(), whitePage());
        EXPECT_FALSE(colour->arePixelsComing());
        // Made again once released, as without decoding ahead.
        colour->releasePixels();
        EXPECT_EQ(colour->getPixels(), c.colour);
        cache().setDecodingAhead(false);
        expectLogged(log, c.logged);
        cache().removeAllTextures();
        m_pool.drain();
    }
    // Stopped, nothing is queued any more.
    DecodeAhead ahead;
    ahead.stop();
    EXPECT_EQ(ahead.queue(std::make_shared<TexturePack>(), "ImagesBig/colour.png"), nullptr);
}

}  // namespace
}  // namespace engine
