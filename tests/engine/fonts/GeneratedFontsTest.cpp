// The fonts a resource root lists by their faces, held to the font generator's own files: the page
// renders them from the same faces and must draw exactly the desktop's pixels.
#include "engine/fonts/GeneratedFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/nodes/BMFontConfiguration.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// Checks that fonts described by manifest lines come out the same as the generator program's
// files, and that bad faces or lines give no font. A test parses manifest text into a
// GeneratedFonts, then either asks it directly for text and pictures or installs it in
// GeneratedFiles so that BMFontConfiguration and TextureCache reach it by file name. The resource
// root, the installed source and the texture cache are shared by the whole process, so the fixture
// points the root at a temporary folder and puts all three back afterwards.
class GeneratedFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoot = FileUtils::getInstance().getResourceRoot();
        FileUtils::getInstance().setResourceRoot(m_root.path());
        std::ofstream(m_root.file("damaged.ttf")) << "not a font face at all";
    }
    void TearDown() override {
        // Without these two steps the next test could be served this one's fonts, or a cached page
        // under the same name.
        GeneratedFiles::install(nullptr);
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setResourceRoot(m_savedRoot);
    }
    // What the font generator writes for the test face at `size`, as OUT/face_SIZE.*.
    std::string runGenerator(int size) {
        const std::string out = m_generated.file("face_" + std::to_string(size));
        const std::string command = std::string("'") + QUADRIM_FONTGEN + "' --font '" + QUADRIM_TEST_FACE +
                                    "' --fallback '" + QUADRIM_TEST_FALLBACK + "' --charset '" +
                                    QUADRIM_TEST_CHARSET + "' --size " + std::to_string(size) + " --out '" +
                                    out + "'";
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function
        // returning void. A failed run is reported with its command, and the caller carries on.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }
    // Fields are split by tabs: kind, .fnt name, size, face, fallback. Size 12 gives the name
    // fonts/face_12.fnt and the size field 12.
    std::string manifestLine(int size, const std::string& face = QUADRIM_TEST_FACE) const {
        return "font\tfonts/face_" + std::to_string(size) + ".fnt\t" + std::to_string(size) + "\t" + face +
               "\t" + QUADRIM_TEST_FALLBACK + "\n";
    }

    test_support::TempFolder m_root;
    // Kept apart from m_root, so a font loaded through the resource root cannot be one of the
    // generator's own files.
    test_support::TempFolder m_generated;
    std::string m_savedRoot;
};

TEST_F(GeneratedFontsTest, MakesTheGeneratorsBytesAtSmallAndLargeSizes) {
    // Below 40 pixels glyphs are hinted fully and their gaps opened; from 40 up lightly.
    const int sizes[] = {8, 13, 41};
    std::string manifest = std::string("# test fonts\ncharset\t") + QUADRIM_TEST_CHARSET + "\n";
    for (int size : sizes)
        manifest += manifestLine(size);
    GeneratedFonts fonts;
    // The comment and charset lines are not counted, only the three fonts.
    ASSERT_EQ(fonts.parse(manifest), 3u);
    for (int size : sizes) {
        SCOPED_TRACE(size);
        const std::string out = runGenerator(size);
        const std::string name = "fonts/face_" + std::to_string(size);
        ASSERT_TRUE(fonts.makesFile(name + ".fnt"));
        const std::optional<std::string> fnt = fonts.text(name + ".fnt");
        ASSERT_TRUE(fnt.has_value());
        EXPECT_EQ(*fnt, FileUtils::getInstance().getStringFromFile(out + ".fnt"));
        // The generator decides how many pages are compared: numbers run from 0 and the loop ends
        // at the first one without a file.
        for (int page = 0; std::ifstream(out + "_" + std::to_string(page) + ".png").good(); ++page) {
            Image expected;
            ASSERT_TRUE(expected.initWithFile(out + "_" + std::to_string(page) + ".png"));
            Image made;
            ASSERT_TRUE(fonts.picture(name + "_" + std::to_string(page) + ".png", made));
            EXPECT_EQ(made.getWidth(), expected.getWidth());
            EXPECT_EQ(made.getHeight(), expected.getHeight());
            // Compared inside EXPECT_TRUE so that a mismatch names the page instead of printing
            // pixel bytes.
            EXPECT_TRUE(made.getData() == expected.getData()) << "page " << page;
        }
    }
    // A page asked for again (its texture let its pixels go) is rendered again, the same.
    Image again;
    ASSERT_TRUE(fonts.picture("fonts/face_8_0.png", again));
    Image expected;
    ASSERT_TRUE(expected.initWithFile(m_generated.file("face_8_0.png")));
    EXPECT_TRUE(again.getData() == expected.getData());
    // The name has the right form, but size 8 has no page 7, so the call must report failure.
    EXPECT_FALSE(fonts.picture("fonts/face_8_7.png", again));
}

TEST_F(GeneratedFontsTest, LabelsLoadAMadeFontAndItsPagesThroughTheResourceRoot) {
    auto fonts = std::make_shared<GeneratedFonts>();
    ASSERT_EQ(fonts->parse(manifestLine(12)), 1u);
    // Must come before the first load, since the temporary root holds no fonts folder to read
    // from. The test keeps its own pointer to count renderings later.
    GeneratedFiles::install(fonts);
    BMFontConfiguration* font = BMFontConfiguration::getOrLoad("fonts/face_12.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->getGlyph(U'A'), nullptr);
    ASSERT_FALSE(font->getPageFiles().empty());
    Texture2D* page = TextureCache::getInstance().addImage(font->getPageFiles()[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isEmpty());
    EXPECT_EQ(static_cast<float>(page->getPixelsWide()), font->getScaleW());
    // Loaded once: the second ask is the cached configuration, not another rendering.
    EXPECT_EQ(BMFontConfiguration::getOrLoad("fonts/face_12.fnt"), font);
    // The configuration, its first page and the repeated request together cost one rendering.
    EXPECT_EQ(fonts->renderings(), 1u);
    EXPECT_EQ(BMFontConfiguration::getOrLoad("fonts/face_99.fnt"), nullptr);
}

TEST_F(GeneratedFontsTest, AMissingOrDamagedFaceIsLoggedOnceAndMakesNoFont) {
    struct Case {
        const char* what;
        std::string face;
        const char* logged;
    };
    const Case cases[] = {
        {"missing", m_root.file("absent.ttf"), "is missing or empty"},
        {"damaged", m_root.file("damaged.ttf"), "cannot open font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the count of one at the end is per face.
        test_support::LogCapture log;
        auto fonts = std::make_shared<GeneratedFonts>();
        // Both lines are accepted although the face is unusable: parsing does not find that out,
        // the first load does.
        ASSERT_EQ(fonts->parse(manifestLine(10, c.face) + manifestLine(12, c.face)), 2u);
        GeneratedFiles::install(fonts);
        EXPECT_EQ(BMFontConfiguration::getOrLoad("fonts/face_10.fnt"), nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
        EXPECT_TRUE(log.contains("fonts/face_10.fnt"));
        // Not tried again, and its pages draw nothing rather than failing.
        EXPECT_EQ(BMFontConfiguration::getOrLoad("fonts/face_10.fnt"), nullptr);
        // The result is used without a null check: a failed page still yields a texture, an empty
        // one.
        EXPECT_TRUE(TextureCache::getInstance().addImage("fonts/face_10_0.png")->isEmpty());
        // A missing face is given up before anything counts as a rendering. A damaged one counts
        // once, and the repeated load and the page request leave it at 1. The std::string makes
        // this compare text, not pointers.
        EXPECT_EQ(fonts->renderings(), c.what == std::string("missing") ? 0u : 1u);
        // Another font of the same face fails as well, without saying it again.
        EXPECT_EQ(BMFontConfiguration::getOrLoad("fonts/face_12.fnt"), nullptr);
        const std::vector<std::string> lines = log.lines();
        // By now face_10 was asked for twice, its page once and face_12 once, yet the reason may
        // appear in a single line.
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& line) { return line.find(c.logged) != std::string::npos; }),
            1);
    }
}

TEST_F(GeneratedFontsTest, MalformedManifestLinesAreSkipped) {
    test_support::LogCapture log;
    GeneratedFonts fonts;
    const std::string face = QUADRIM_TEST_FACE;
    // Five lines are refused and the last is kept, giving 1. That line also shows that the
    // fallback field may be left out.
    EXPECT_EQ(fonts.parse("font\tfonts/a.fnt\tbig\t" + face + "\n" +   // no number
                          "font\tfonts/b.fnt\t2\t" + face + "\n" +     // too small
                          "font\tfonts/c.fnt\t12\n" +                  // no face
                          "font\tfonts/d.png\t12\t" + face + "\n" +    // not a .fnt
                          "colour\tred\n" +                            // unknown entry
                          "font\tfonts/e.fnt\t12\t" + face + "\r\n"),  // CRLF is fine
              1u);
    EXPECT_TRUE(fonts.makesFile("fonts/e.fnt"));
    // Page names are recognised from the .fnt entry, before anything has been asked to render. The
    // part after the underscore must be a number, so e_x is refused.
    EXPECT_TRUE(fonts.makesFile("fonts/e_0.png"));
    EXPECT_FALSE(fonts.makesFile("fonts/e_x.png"));
    EXPECT_FALSE(fonts.makesFile("fonts/a.fnt"));
    EXPECT_TRUE(log.contains("line 5 of the font manifest"));
}

}  // namespace
}  // namespace engine
