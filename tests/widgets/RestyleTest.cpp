// Restyling without needless work: a label keeps its pieces when only font, size or colours
// change, and the font pages survive the style switch's emptied texture cache.

#include <gtest/gtest.h>

#include "../style/StyleTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/BMFontConfiguration.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/TextureCache.h"
#include "style/StyleManager.h"
#include "widgets/AlertLayer.h"
#include "widgets/ColorLabel.h"

namespace {

// Switches styles under existing labels and alerts and checks what is kept, rebuilt or rescaled.
// The fixture starts each test in Day with a running scene. switchTo() changes only the manager's
// style: an existing label follows when updateStyleOfTree() is called on it, while a label or
// alert created afterwards takes the new style at once. Identity is the main evidence, a piece's
// address in one test and a texture's id in another.
class RestyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        StyleManager::getInstance()->setStyle(Styles::DAY);
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
    }
    void TearDown() override {
        StyleManager::getInstance()->setStyle(Styles::DAY);
        engine::Director::destroyInstance();
    }
    static void switchTo(Styles::names style) { StyleManager::getInstance()->setStyle(style); }

    engine::Scene* m_scene = nullptr;  // weak: the director runs it
};

TEST_F(RestyleTest, LabelKeepsItsPiecesUnlessTheRangesChangeThem) {
    ColorLabel* label = ColorLabel::createLabel(LABELS::WON_GAME_TITLE, "Won the Game");
    ASSERT_NE(label, nullptr);
    m_scene->addChild(label);
    ASSERT_EQ(label->getPieces().size(), 1u);
    // Kept just to compare addresses. The label owns the piece and may replace it, so this pointer
    // is never followed.
    const BMLabel* dayPiece = label->getPieces()[0].get();

    // One style switch and what the label should look like after it.
    struct Step {
        Styles::names style;
        bool samePiece;        // the Day piece is still the one drawn
        std::size_t pieces;    // Winter paints three words
        const char* fontFile;  // of the first piece
    };
    // The order matters, as the same label goes through all four steps. Night and Box keep Day's
    // single piece, Winter splits the text, and the last step has to join six pieces into one
    // again.
    const Step steps[] = {
        {Styles::NIGHT, true, 1, nullptr},
        {Styles::BOX, true, 1, "fonts/olded_"},
        {Styles::WINTER, false, 6, "fonts/rounded_"},
        {Styles::DAY, false, 1, "fonts/mainFont_"},
    };
    for (const Step& step : steps) {
        switchTo(step.style);
        label->updateStyleOfTree();
        const auto& pieces = label->getPieces();
        ASSERT_EQ(pieces.size(), step.pieces) << step.style;
        EXPECT_EQ(pieces[0].get() == dayPiece, step.samePiece) << step.style;
        // Night names no font file to check. rfind with position 0 can match only at the start, so
        // a result of 0 means that the path begins with the given prefix.
        if (step.fontFile) {
            EXPECT_EQ(pieces[0]->getFontFile().rfind(step.fontFile, 0), 0u) << pieces[0]->getFontFile();
        }
        const LABELS::LabelStyleInfo style =
            StyleManager::getInstance()->getLabelStyleInfo(LABELS::WON_GAME_TITLE);
        // A single piece carries the whole text in the label's own colour and size. Winter's
        // pieces take their colours from the ranges, so these checks would not fit them.
        if (step.pieces == 1) {
            EXPECT_EQ(pieces[0]->getString(), "Won the Game");
            EXPECT_EQ(pieces[0]->getColor(), (engine::Color3B{style.color.r, style.color.g, style.color.b}));
            EXPECT_FLOAT_EQ(pieces[0]->getFontSize(), style.fontSize);
        }
        // Once the Day piece has been replaced, its address may be given to a new piece. Null can
        // equal no live piece, so the return to Day cannot pass for the old one by chance.
        dayPiece = step.samePiece ? dayPiece : nullptr;
    }
}

TEST_F(RestyleTest, FontPagesSurviveTheStyleSwitch) {
    ColorLabel* label = ColorLabel::createLabel(LABELS::GAME_OVER_TITLE, "Game Over");
    ASSERT_NE(label, nullptr);
    // The label's font file leads to the page's path, which is the key in the texture cache.
    const engine::BMFontConfiguration* font =
        engine::BMFontConfiguration::getOrLoad(label->getPieces()[0]->getFontFile());
    ASSERT_NE(font, nullptr);
    ASSERT_FALSE(font->getPageFiles().empty());
    const std::string page = font->getPageFiles()[0];
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // Only the id is kept: holding the texture here would keep it alive by itself.
    const engine::Texture2D* before = cache.getTextureForKey(page);
    ASSERT_NE(before, nullptr);
    // The id is compared instead of the address, because a texture decoded again could land at the
    // old address.
    const std::uint64_t beforeId = before->getId();

    // The label was never added to the scene, so the autorelease pool holds it and draining
    // destroys it. Neither label nor font should be reached through it after this.
    engine::AutoreleasePool::current().drain();  // the label is gone: nothing shows the page
    switchTo(Styles::NIGHT);
    EXPECT_EQ(cache.getTextureForKey(page), nullptr);  // the cache itself was emptied
    // The second label is made in Night and has to use the same page file, or the lookup below
    // finds nothing.
    ColorLabel* again = ColorLabel::createLabel(LABELS::GAME_OVER_TITLE, "Game Over");
    ASSERT_NE(again, nullptr);
    const engine::Texture2D* after = cache.getTextureForKey(page);
    ASSERT_NE(after, nullptr);
    // The cache was empty and the first label gone, so an equal id shows that the page was kept
    // alive elsewhere.
    EXPECT_EQ(after->getId(), beforeId) << "the page was decoded a second time";
}

TEST_F(RestyleTest, AlertTitlesStayOnTheirCard) {
    const engine::Size card{440.f, 440.f};
    // The won-game title is tried in all four styles because font and size, and so its width,
    // change with the style.
    for (Styles::names style : {Styles::DAY, Styles::NIGHT, Styles::WINTER, Styles::BOX}) {
        switchTo(style);
        AlertLayer* won = AlertLayer::createLayer(card, LABELS::WON_GAME_TITLE, LOCALITYC::WON_THE_GAME,
                                                  LABELS::WON_GAME_BUTTON, LOCALITYC::KEEP_GOING, nullptr);
        ASSERT_NE(won, nullptr);
        const ColorLabel* title = won->getTitle();
        // The drawn width is the content width times the scale. The 0.01 allows for float rounding
        // when the title is shrunk to exactly the limit.
        EXPECT_LE(title->getContentSize().width * title->getScale(),
                  card.width * AlertLayer::kTitleWidthShare + 0.01f)
            << style;
        // A scale of 0 would also satisfy the width limit, so it is ruled out here.
        EXPECT_GT(title->getScale(), 0.f);
    }
    // A short title keeps the card's scale (1 for a card the size of its picture).
    switchTo(Styles::DAY);
    AlertLayer* restart = AlertLayer::createLayer(
        card, LABELS::ALERT_TITLE, LOCALITYC::RESTART_TITLE, LABELS::ALERT_CONFIRM_BUTTON,
        LOCALITYC::RESTART_YES, LABELS::ALERT_CANCEL_BUTTON, LOCALITYC::RESTART_NO, nullptr, nullptr);
    ASSERT_NE(restart, nullptr);
    // The expected scale is the card's width over the picture's: a 220-point picture on this
    // 440-point card would give 2.
    const float pictureWidth = restart->getBackground()->getContentSize().width;
    EXPECT_FLOAT_EQ(restart->getTitle()->getScale(), card.width / pictureWidth);
}

}  // namespace
