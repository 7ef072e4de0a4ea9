// Bitmap-font labels on a tiny hand-written font (tests/data/fonts/tiny.fnt, 32 x 16 page made
// here): glyph placement with offsets and kerning, line breaks, alignment, wrapping, UTF-8,
// content size, the emitted quads, content scale, and fonts that are missing or malformed.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "NodeTestSupport.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/BMFontConfiguration.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/RenderQueue.h"
#include "support/TempFolder.h"

namespace engine::testing {
namespace {

std::string readFixture() {
    std::ifstream in(std::string(QUADRIM_TEST_DATA) + "/fonts/tiny.fnt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LabelBMFontTest : public SceneGraphTest {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        ASSERT_FALSE(m_folder.path().empty());
        const std::string fnt = readFixture();
        ASSERT_NE(fnt.find("char id=65"), std::string::npos);
        m_fntPath = m_folder.path() + "tiny.fnt";
        ASSERT_TRUE(FileUtils::getInstance().writeStringToFile(fnt, m_fntPath));
        Image page;
        ASSERT_TRUE(page.initWithRawData(32, 16, std::vector<std::uint8_t>(32 * 16 * 4, 255)));
        ASSERT_TRUE(page.saveToFile(m_folder.path() + "tiny.png"));
    }
    void TearDown() override {
        BMFontConfiguration::purgeCache();
        TextureCache::getInstance().removeAllTextures();
        TextureCache::getInstance().setContentScaleFactor(1.f);
        SceneGraphTest::TearDown();
    }

    LabelBMFont* label(const std::string& text, float width = 0.f,
                       TextHAlignment align = TextHAlignment::LEFT) {
        LabelBMFont* created = LabelBMFont::create(text, m_fntPath, width, align);
        EXPECT_NE(created, nullptr);
        return created;
    }

    test_support::TempFolder m_folder;
    std::string m_fntPath;
};

TEST_F(LabelBMFontTest, ParsesTheFixtureWithQuotesAndCrlf) {
    BMFontConfiguration* font = BMFontConfiguration::getOrLoad(m_fntPath);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFace(), "Tiny Font");
    EXPECT_FLOAT_EQ(font->getFontSize(), 10);
    EXPECT_FLOAT_EQ(font->getLineHeight(), 10);
    EXPECT_FLOAT_EQ(font->getBase(), 8);
    EXPECT_FLOAT_EQ(font->getScaleW(), 32);
    EXPECT_FLOAT_EQ(font->getScaleH(), 16);
    EXPECT_EQ(font->getPageCount(), 1);
    ASSERT_EQ(font->getPageFiles().size(), 1u);
    EXPECT_EQ(font->getPageFiles()[0], m_folder.path() + "tiny.png");  // beside the .fnt
    EXPECT_EQ(font->getGlyphCount(), 5u);
    const BMFontConfiguration::Glyph* w = font->getGlyph(U'W');
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rect, Rect(16, 8, 8, 8));
    EXPECT_FLOAT_EQ(w->xOffset, -1);
    EXPECT_FLOAT_EQ(w->yOffset, 1);
    EXPECT_FLOAT_EQ(w->xAdvance, 7);
    EXPECT_EQ(font->getGlyph(U'Z'), nullptr);
    EXPECT_FLOAT_EQ(font->getKerning(U'A', U'B'), -2);
    EXPECT_FLOAT_EQ(font->getKerning(U'B', U'A'), 0);
    // Cached per file.
    EXPECT_EQ(BMFontConfiguration::getOrLoad(m_fntPath), font);
}

struct LayoutCase {
    const char* name;
    const char* text;
    float maxWidth;
    TextHAlignment alignment;
    Size contentSize;
    std::vector<Rect> glyphs;  // node space, in draw order
};

// Font metrics: lineHeight 10; A 4x6 at (+1, 2 down) advance 6; B 4x8 at (0, 0) advance 5;
// space advance 3; × 5x5 at (0, 3 down) advance 6; W 8x8 at (-1, 1 down) advance 7; kerning
// A-B -2, A-W -1. A glyph at x with yoffset o and height h on line k (of n) spans
// y = (n - k) * 10 - o - h .. (n - k) * 10 - o.
const LayoutCase kLayoutCases[] = {
    {"single glyph", "A", 0, TextHAlignment::LEFT, {6, 10}, {{1, 2, 4, 6}}},
    {"kerning pulls B left", "AB", 0, TextHAlignment::LEFT, {9, 10}, {{1, 2, 4, 6}, {4, 2, 4, 8}}},
    {"no kerning the other way", "BA", 0, TextHAlignment::LEFT, {11, 10}, {{0, 2, 4, 8}, {6, 2, 4, 6}}},
    {"negative offset and kerning", "AW", 0, TextHAlignment::LEFT, {12, 10}, {{1, 2, 4, 6}, {4, 1, 8, 8}}},
    {"space advances", "A A", 0, TextHAlignment::LEFT, {15, 10}, {{1, 2, 4, 6}, {10, 2, 4, 6}}},
    {"utf-8 multiplication sign",
     "A\xC3\x97"
     "B",
     0,
     TextHAlignment::LEFT,
     {17, 10},
     {{1, 2, 4, 6}, {6, 2, 5, 5}, {12, 2, 4, 8}}},
    {"unknown glyphs skipped", "A?Z", 0, TextHAlignment::LEFT, {6, 10}, {{1, 2, 4, 6}}},
    {"malformed utf-8 skipped",
     "\xC3"
     "A\xFF",
     0,
     TextHAlignment::LEFT,
     {6, 10},
     {{1, 2, 4, 6}}},
    {"explicit line break", "B\nA", 0, TextHAlignment::LEFT, {6, 20}, {{0, 12, 4, 8}, {1, 2, 4, 6}}},
    {"centred lines",
     "AB\nB",
     0,
     TextHAlignment::CENTER,
     {9, 20},
     {{1, 12, 4, 6}, {4, 12, 4, 8}, {2, 2, 4, 8}}},
    {"right-aligned lines",
     "AB\nB",
     0,
     TextHAlignment::RIGHT,
     {9, 20},
     {{1, 12, 4, 6}, {4, 12, 4, 8}, {4, 2, 4, 8}}},
    // "A A" is 15 wide; with 14 the second A wraps and the space goes.
    {"wraps at the space", "A A", 14, TextHAlignment::LEFT, {6, 20}, {{1, 12, 4, 6}, {1, 2, 4, 6}}},
    {"fits exactly", "A A", 15, TextHAlignment::LEFT, {15, 10}, {{1, 2, 4, 6}, {10, 2, 4, 6}}},
    {"long word keeps its line",
     "B ABAB B",
     5,
     TextHAlignment::LEFT,
     {18, 30},
     {{0, 22, 4, 8}, {1, 12, 4, 6}, {4, 12, 4, 8}, {10, 12, 4, 6}, {13, 12, 4, 8}, {0, 2, 4, 8}}},
    {"empty", "", 0, TextHAlignment::LEFT, {0, 0}, {}},
};

class LabelLayoutTest : public LabelBMFontTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LabelLayoutTest, PlacesGlyphs) {
    const LayoutCase& c = GetParam();
    AutoreleasePool pool;
    LabelBMFont* text = label(c.text, c.maxWidth, c.alignment);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), c.text);
    EXPECT_EQ(text->getContentSize(), c.contentSize);
    ASSERT_EQ(text->getGlyphQuadCount(), c.glyphs.size());
    for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(text->getGlyphRect(i), c.glyphs[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelLayoutTest, ::testing::ValuesIn(kLayoutCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST_F(LabelBMFontTest, EmitsOneTintedQuadPerGlyphFromThePage) {
    AutoreleasePool pool;
    LabelBMFont* text = label("AB");
    EXPECT_EQ(text->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_STREQ(text->getDescription(), "LabelBMFont");
    text->setAnchorPoint(Vec2(0, 0));
    text->setPosition(100, 50);
    text->setColor(Color3B{200, 100, 0});
    text->setOpacity(128);
    RenderQueue queue;
    text->visit(queue, AffineTransform(), 255, Color3B::white());
    ASSERT_EQ(queue.commands().size(), 1u);
    ASSERT_NE(queue.commands()[0].texture, nullptr);
    EXPECT_EQ(queue.commands()[0].texture->getPixelsWide(), 32);
    ASSERT_EQ(queue.vertices().size(), 8u);
    // A: page pixels (0,0)-(4,6) of 32 x 16; placed at (101, 52)-(105, 58).
    const Vertex* a = &queue.vertices()[0];
    expectNear(a[0].position, Vec2(101, 52));
    expectNear(a[3].position, Vec2(105, 58));
    EXPECT_FLOAT_EQ(a[0].u, 0.f);
    EXPECT_FLOAT_EQ(a[0].v, 6.f / 16.f);  // bottom edge of the glyph: v grows downwards
    EXPECT_FLOAT_EQ(a[3].u, 4.f / 32.f);
    EXPECT_FLOAT_EQ(a[3].v, 0.f);
    for (const Vertex& vertex : queue.vertices())
        EXPECT_EQ(vertex.color, Color4B(200, 100, 0, 128));
}

// The tiny font rendered at twice its size (20 px, a 64 x 32 page): a label whose own font is the
// 10 px one draws from it when it is shown twice as large, pixel for pixel, and keeps its layout.
TEST_F(LabelBMFontTest, SizedRenderingsChangeThePicturesNotTheLayout) {
    AutoreleasePool pool;
    const std::string big =
        "info face=\"Tiny Font\" size=20\n"
        "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1\n"
        "page id=0 file=\"tiny20.png\"\n"
        "char id=65 x=0 y=0 width=8 height=12 xoffset=2 yoffset=4 xadvance=12 page=0\n";
    ASSERT_TRUE(FileUtils::getInstance().writeStringToFile(big, m_folder.path() + "tiny20.fnt"));
    Image page;
    ASSERT_TRUE(page.initWithRawData(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255)));
    ASSERT_TRUE(page.saveToFile(m_folder.path() + "tiny20.png"));
    const auto renderings = std::make_shared<const LabelBMFont::Renderings>(
        LabelBMFont::Renderings{{10.f, m_fntPath},
                                {20.f, m_folder.path() + "tiny20.fnt"},
                                {40.f, m_folder.path() + "missing40.fnt"}});

    struct Case {
        const char* name;
        float scale;        // of the transform the label is drawn with
        int pageWidth;      // of the page its A comes from
        Vec2 low, high;     // the A's corners on screen
        const char* drawn;  // file name the label says it drew from ("" : its own)
    };
    const Case cases[] = {
        {"as laid out", 1.f, 32, Vec2(101.f, 52.f), Vec2(105.f, 58.f), "tiny.fnt"},
        // Twice as large: the 20 px A, 8 x 12 page pixels on whole pixels from the baseline.
        {"twice as large", 2.f, 64, Vec2(202.f, 104.f), Vec2(210.f, 116.f), "tiny20.fnt"},
        // Four times: no rendering loads, so the own font is enlarged from then on.
        {"four times", 4.f, 32, Vec2(404.f, 208.f), Vec2(420.f, 232.f), "tiny.fnt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelBMFont* text = label("AB");
        text->setSizedRenderings(10.f, renderings);
        const Size laidOut = text->getContentSize();
        text->setAnchorPoint(Vec2(0, 0));
        text->setPosition(100, 50);
        RenderQueue queue;
        AffineTransform scale;
        scale.a = scale.d = c.scale;
        text->visit(queue, scale, 255, Color3B::white());
        EXPECT_EQ(text->getContentSize(), laidOut);  // advances and kerning stay the own font's
        ASSERT_EQ(queue.vertices().size(), 8u);
        ASSERT_NE(queue.commands()[0].texture, nullptr);
        EXPECT_EQ(queue.commands()[0].texture->getPixelsWide(), c.pageWidth);
        expectNear(queue.vertices()[0].position, c.low);
        expectNear(queue.vertices()[3].position, c.high);
        EXPECT_NE(text->getDrawnFntFile().find(c.drawn), std::string::npos) << text->getDrawnFntFile();
        // B is missing from the 20 px rendering: it always comes from the own page.
        EXPECT_EQ(queue.commands().back().texture->getPixelsWide(), 32);
    }
}

TEST_F(LabelBMFontTest, ChangesRelayoutAndUnchangedValuesDoNothing) {
    AutoreleasePool pool;
    RefPtr<LabelBMFont> text = label("A");  // survives the frame's pool drain below
    text->setString("AB");
    EXPECT_EQ(text->getContentSize(), Size(9, 10));
    text->setString("A A");
    text->setWidth(14);
    EXPECT_EQ(text->getLineCount(), 2u);
    EXPECT_EQ(text->getContentSize(), Size(6, 20));
    text->setWidth(0);
    EXPECT_EQ(text->getLineCount(), 1u);
    text->setString("AB\nB");
    text->setAlignment(TextHAlignment::RIGHT);
    expectNear(text->getGlyphRect(2), Rect(4, 2, 4, 8));
    Director::getInstance()->mainLoop(0.f);  // drawn: nothing pending
    EXPECT_FALSE(Director::getInstance()->needsRedraw());
    text->setString("AB\nB");
    EXPECT_FALSE(Director::getInstance()->needsRedraw());
    text->setString("B");
    EXPECT_TRUE(Director::getInstance()->needsRedraw());
}

TEST_F(LabelBMFontTest, PagesAtTwoPixelsPerPointHalveTheLayout) {
    AutoreleasePool pool;
    TextureCache::getInstance().setContentScaleFactor(2.f);
    LabelBMFont* text = label("AB");
    EXPECT_EQ(text->getContentSize(), Size(4.5f, 5));
    expectNear(text->getGlyphRect(1), Rect(2, 1, 2, 4));
    text->setString("A A");
    text->setWidth(7);  // 15 pixels = 7.5 points: wraps
    EXPECT_EQ(text->getLineCount(), 2u);
}

TEST_F(LabelBMFontTest, MissingFontGivesAnEmptyLabelAndMissingPagesDrawNothing) {
    AutoreleasePool pool;
    LabelBMFont* none = LabelBMFont::create("AB", m_folder.path() + "nothing.fnt");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->hasFont());
    EXPECT_EQ(none->getString(), "AB");
    EXPECT_EQ(none->getContentSize(), Size(0, 0));
    RenderQueue queue;
    none->visit(queue, AffineTransform(), 255, Color3B::white());
    EXPECT_EQ(queue.triangleCount(), 0u);
    // Switching to a real font afterwards works.
    EXPECT_TRUE(none->setFntFile(m_fntPath));
    EXPECT_EQ(none->getContentSize(), Size(9, 10));

    // A font whose page picture is absent still lays out (sizes are right) but draws nothing.
    std::string fnt = readFixture();
    fnt.replace(fnt.find("tiny.png"), 8, "gone.png");
    ASSERT_TRUE(FileUtils::getInstance().writeStringToFile(fnt, m_folder.path() + "nopage.fnt"));
    LabelBMFont* blind = LabelBMFont::create("AB", m_folder.path() + "nopage.fnt");
    EXPECT_EQ(blind->getContentSize(), Size(9, 10));
    queue.clear();
    blind->visit(queue, AffineTransform(), 255, Color3B::white());
    EXPECT_EQ(queue.triangleCount(), 0u);
}

// The dump's ink box leaves out the blank padding the font leaves around each glyph picture: a
// padded glyph's quad is larger than its ink, and only the ink may touch another text.
TEST_F(LabelBMFontTest, InkRectsLeaveOutTheFontsPadding) {
    struct Case {
        const char* padding;
        BMFontConfiguration::Padding expected;
    };
    const Case cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}}, {"0,0,0,0", {}}, {"2,2,2", {}},  // too few values
        {"2,2,2,2,2", {}},                                          // too many
        {"2,x,2,2", {}},                                            // not a number
        {"2,-1,2,2", {}},                                           // negative
        {"2,2,2,999", {}},                                          // beyond any real font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        AutoreleasePool pool;
        std::string fnt = readFixture();
        fnt.replace(fnt.find("padding=0,0,0,0"), 15, std::string("padding=") + c.padding);
        const BMFontConfiguration* font = BMFontConfiguration::createWithString(fnt, m_folder.path());
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getPadding().up, c.expected.up);
        EXPECT_EQ(font->getPadding().right, c.expected.right);
        EXPECT_EQ(font->getPadding().down, c.expected.down);
        EXPECT_EQ(font->getPadding().left, c.expected.left);
    }
    std::string fnt = readFixture();
    fnt.replace(fnt.find("padding=0,0,0,0"), 15, "padding=1,1,2,1");
    ASSERT_TRUE(FileUtils::getInstance().writeStringToFile(fnt, m_folder.path() + "padded.fnt"));
    LabelBMFont* text = LabelBMFont::create("A", m_folder.path() + "padded.fnt");
    ASSERT_NE(text, nullptr);
    const Rect quad = text->getGlyphRect(0);
    const Rect ink = text->getGlyphInkRect(0);
    // The picture is 4 x 6: 1 blank column each side, 1 blank row on top and 2 below.
    EXPECT_FLOAT_EQ(ink.size.width, quad.size.width - 2.f);
    EXPECT_FLOAT_EQ(ink.size.height, quad.size.height - 3.f);
    EXPECT_FLOAT_EQ(ink.getMinX(), quad.getMinX() + 1.f);
    EXPECT_FLOAT_EQ(ink.getMaxY(), quad.getMaxY() - 1.f);  // y grows upwards: the top row is cut
    EXPECT_FLOAT_EQ(ink.getMinY(), quad.getMinY() + 2.f);
}

struct MalformedCase {
    const char* name;
    std::string text;
    bool loads;
    std::size_t glyphs;
};

const std::string kPage = "page id=0 file=\"p.png\"\n";
const std::string kGoodChar = "char id=65 x=0 y=0 width=4 height=6 xoffset=1 yoffset=2 xadvance=6 page=0\n";

const MalformedCase kMalformedCases[] = {
    {"empty", "", false, 0},
    {"binary junk", std::string("\x00\xff\x01=\"\"=\n\x80", 9), false, 0},
    {"no page", kGoodChar, false, 0},
    {"no glyph", kPage, false, 0},
    {"good minimal", kPage + kGoodChar, true, 1},
    {"bad numbers skip the char", kPage + kGoodChar + "char id=66 x=a y=0 width=4 height=6\n", true, 1},
    {"negative size skipped", kPage + kGoodChar + "char id=66 x=0 y=0 width=-4 height=6\n", true, 1},
    {"huge metric skipped", kPage + kGoodChar + "char id=66 x=0 y=0 width=1e30 height=6\n", true, 1},
    {"nan skipped", kPage + kGoodChar + "char id=66 x=0 y=0 width=nan height=6\n", true, 1},
    {"code point out of range", kPage + kGoodChar + "char id=1114112 x=0 y=0 width=1 height=1\n", true, 1},
    {"huge page id refused", "page id=99999999 file=\"x.png\"\n" + kGoodChar, false, 0},
    {"glyph on huge page skipped", kPage + kGoodChar + "char id=66 x=0 y=0 width=1 height=1 page=70000\n",
     true, 1},
    {"unterminated quote", "page id=0 file=\"p.png\n" + kGoodChar, true, 1},
    {"bare words and empty values", kPage + "char id= x y=0 width=1 height=1\nchar\n=\n" + kGoodChar, true,
     1},
    {"bad kerning ignored", kPage + kGoodChar + "kerning first=65 second=x amount=1\nkerning\n", true, 1},
    {"missing line height falls back", kPage + kGoodChar + "common lineHeight=-5\n", true, 1},
    {"huge counts size nothing", "chars count=999999999999\nkernings count=-3\n" + kPage + kGoodChar, true,
     1},
    {"counts too small still take every glyph",
     "chars count=1\n" + kPage + kGoodChar + "char id=66 x=0 y=0 width=1 height=1\n", true, 2},
    {"pairs past the line's room are ignored",
     kPage + kGoodChar + "char " +
         [] {
             std::string filler;
             for (int i = 0; i < 40; ++i)
                 filler += "k" + std::to_string(i) + "=0 ";
             return filler;
         }() +
         "id=66 x=0 y=0 width=1 height=1\n",
     true, 1},
};

class BMFontMalformedTest : public SceneGraphTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(BMFontMalformedTest, SkipsWhatItCannotUse) {
    const MalformedCase& c = GetParam();
    AutoreleasePool pool;
    BMFontConfiguration* font = BMFontConfiguration::createWithString(c.text, "fonts/");
    if (!c.loads) {
        EXPECT_EQ(font, nullptr);
        return;
    }
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getGlyphCount(), c.glyphs);
    EXPECT_GT(font->getLineHeight(), 0.f);
    EXPECT_FLOAT_EQ(font->getKerning(U'A', U'A'), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BMFontMalformedTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace engine::testing
