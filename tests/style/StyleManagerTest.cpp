// The style registry and its three managers: switching, lookups and their fallbacks.

#include "style/StyleManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "StyleTestSupport.h"
#include "engine/platform/TextureCache.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "style/ColorLayerManager.h"
#include "style/LabelsManager.h"
#include "style/TextureManager.h"
#include "widgets/BMLabel.h"

namespace {

using L = LABELS::LabelName;
using T = TEXTURES::TextureName;
using engine::Color4B;

// The texture, colour and label managers are shared instances, so whatever a test loads into them
// outlives it. TearDown puts them back to a known state to keep the tests independent of their
// order.
class StyleManagerTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::useGeneratedAssets(); }
    void TearDown() override {
        LabelsManager::getInstance()->setFontSizeFactorSource(nullptr);
        // Constructing a StyleManager loads its style into the shared managers. The object dies at
        // the end of this function, but the loaded tables stay.
        StyleManager restore(Styles::DAY);  // leave the shared managers in Day for the next test
    }
};

TEST_F(StyleManagerTest, SwitchEmptiesTheCacheAndLoadsEveryTextureOfTheStyle) {
    StyleManager styles(Styles::DAY);
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // Added once, before the loop: the first switch must throw it out, and the later ones must not
    // bring it back.
    cache.addImage("fonts/mainFont_10_0.png");  // not a style texture: must go
    for (Styles::names style : {Styles::NIGHT, Styles::WINTER, Styles::BOX, Styles::DAY}) {
        SCOPED_TRACE(style);
        styles.setStyle(style);
        EXPECT_EQ(styles.getStyle(), style);
        EXPECT_EQ(cache.getTextureForKey("fonts/mainFont_10_0.png"), nullptr);
        const auto& loaded = TextureManager::getInstance()->getLoadedTextures();
        // The number of loaded textures is held against the table of the new style, so leftovers
        // of the previous style would fail as well as gaps. It is fatal because back() is read
        // below.
        ASSERT_EQ(loaded.size(), STYLE_TABLES::styleTable(style)->textures.size());
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            ASSERT_TRUE(loaded[i].texture);
            EXPECT_FALSE(loaded[i].texture->isEmpty()) << loaded[i].role;
            if (i > 0) {
                // Strictly less, which proves both the order and that no role is loaded twice.
                EXPECT_LT(loaded[i - 1].role, loaded[i].role);  // role order
            }
        }
        EXPECT_EQ(loaded.back().role, T::APP_ICON);
    }
}

TEST_F(StyleManagerTest, LookupsFollowTheCurrentStyle) {
    StyleManager styles(Styles::WINTER);
    // Held as a value, to look at several fields of one lookup. In Winter the title has three
    // colour ranges; after the switch to Night the same label must have none.
    LABELS::LabelStyleInfo won = styles.getLabelStyleInfo(L::WON_GAME_TITLE);
    EXPECT_EQ(won.text, "Won the Game");
    EXPECT_EQ(won.font, "Rounded");
    EXPECT_EQ(won.scale, 1.f);
    EXPECT_EQ(won.fontSize, 75.f);
    EXPECT_EQ(won.colorRanges.size(), 3u);
    EXPECT_EQ(styles.getTextureInfo(TEXTURES::tileTextureForLevel(1))->tint, (engine::Color3B{184, 144, 36}));
    EXPECT_EQ(styles.getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER), (Color4B{200, 215, 240, 255}));

    styles.setStyle(Styles::NIGHT);
    EXPECT_EQ(styles.getLabelStyleInfo(L::WON_GAME_TITLE).colorRanges.size(), 0u);
    EXPECT_EQ(styles.getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER), (Color4B{47, 37, 27, 255}));
    EXPECT_EQ(styles.getColorLayerStyleInfo(LAYERS::CLEAR_LAYER), (Color4B{0, 0, 0, 0}));
    // Layer 7 has no row. It answers transparent black, the same colour as the clear layer,
    // instead of failing.
    EXPECT_EQ(styles.getColorLayerStyleInfo(static_cast<LAYERS::LayerName>(7)), (Color4B{0, 0, 0, 0}));
}

TEST_F(StyleManagerTest, AValueWithoutATableKeepsTheTablesButReloadsTextures) {
    StyleManager styles(Styles::BOX);
    // There is no table for 7, so the style stays Box and its fonts and colours remain. The
    // textures are still loaded again, from the Box table.
    styles.setStyle(static_cast<Styles::names>(7));
    EXPECT_EQ(styles.getStyle(), Styles::BOX);
    EXPECT_EQ(styles.getLabelStyleInfo(L::GAME_OVER_TITLE).font, "Olded");
    EXPECT_EQ(styles.getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER), (Color4B{240, 220, 200, 255}));
    // Looked up after the switch, so the texture checked here is the reloaded one.
    const TEXTURES::TextureStyleInfo* box = styles.getTextureInfo(T::PLAYER_BOX);
    ASSERT_TRUE(box->texture);
    EXPECT_NE(box->texture->getPath().find("multiplayer_border_Olded.png"), std::string::npos);
    // The reloaded texture is the one in the emptied cache.
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey(box->texture->getPath()),
              box->texture.get());
}

TEST_F(StyleManagerTest, MissingTextureRolesFallBackToTheApplicationIcon) {
    StyleManager styles(Styles::DAY);
    for (T role : {T::LABEL_BACK_MENU_BUTTON, T::LABEL_BACK_WIDE_BUTTON, T::LABEL_BACK_SHORT_BUTTON,
                   T::LABEL_BACK_TOGGLE, T::NONE, static_cast<T>(99)}) {
        SCOPED_TRACE(role);
        // The row that comes back names its own role, so a caller can tell the icon fallback from
        // a real hit. The same answer is expected through the StyleManager and straight from the
        // texture manager.
        EXPECT_EQ(styles.getTextureInfo(role)->role, T::APP_ICON);
        EXPECT_EQ(TextureManager::getInstance()->getTextureInfo(role).file, "Icon-100.png");
    }
    styles.setStyle(Styles::BOX);
    // The fallback depends on the style: Box has no toggle back and gets the icon, but it does
    // have a short button back, which Day lacks.
    EXPECT_EQ(styles.getTextureInfo(T::LABEL_BACK_TOGGLE)->role, T::APP_ICON);
    EXPECT_EQ(styles.getTextureInfo(T::LABEL_BACK_SHORT_BUTTON)->role, T::LABEL_BACK_SHORT_BUTTON);
}

TEST_F(StyleManagerTest, FreshManagersStartWithTheirDocumentedRows) {
    TextureManager textures;
    // A fresh texture manager holds one row, the icon, and so answers any role asked here with it.
    // The row exists before its texture does: the pointer can be followed, but the texture in it
    // is empty until a load.
    EXPECT_EQ(textures.getTable().size(), 1u);
    EXPECT_EQ(textures.getTextureInfo(T::SCORE_BOX).file, "Icon-100.png");
    EXPECT_FALSE(textures.getTextureStyleInfo(T::SCORE_BOX)->texture);  // nothing loaded yet
    textures.loadTextureStyle(static_cast<Styles::names>(9));           // no table: the icon is loaded
    ASSERT_EQ(textures.getLoadedTextures().size(), 1u);
    EXPECT_FALSE(textures.getTextureStyleInfo(T::SCORE_BOX)->texture->isEmpty());

    ColorLayerManager layers;
    EXPECT_EQ(layers.getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER), (Color4B{0, 0, 0, 0}));
    // A style without a table changes nothing, so the layer is still transparent; only the Day
    // load below fills it.
    layers.loadColorLayerStyle(static_cast<Styles::names>(4));
    EXPECT_EQ(layers.getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER), (Color4B{0, 0, 0, 0}));
    layers.loadColorLayerStyle(Styles::DAY);
    EXPECT_EQ(layers.getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER), (Color4B{250, 248, 239, 255}));

    LabelsManager labels;
    EXPECT_EQ(labels.getLabelStyleInfo(L::GAME_OVER_TITLE).font, "");  // no table yet: empty record
    labels.loadLabelStyle(Styles::DAY);
    // The second load has no table and must leave the Day rows in place.
    labels.loadLabelStyle(static_cast<Styles::names>(5));
    EXPECT_EQ(labels.getLabelStyleInfo(L::GAME_OVER_TITLE).font, "MainFont");
    // Label rows end at 72, so 73 is the first number past them. It answers an empty record, not
    // the FALLBACK row, whose colour is opaque.
    const LABELS::LabelStyleInfo missing = labels.getLabelStyleInfo(static_cast<L>(73));
    EXPECT_EQ(missing.color, (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.fontSize, 0.f);
    EXPECT_EQ(missing.scale, 0.f);
    EXPECT_EQ(missing.backTexture, T::NONE);
}

TEST_F(StyleManagerTest, FontSizesFollowTheDeviceFactorAndFontsAreRegistered) {
    auto labels = LabelsManager::getInstance();
    StyleManager styles(Styles::DAY);
    EXPECT_EQ(styles.getLabelStyleInfo(L::GAME_OVER_TITLE).fontSize, 88.f);
    // The factor is read at each lookup, so the style need not be loaded again: 88 times 1.5 is
    // 132.
    labels->setFontSizeFactorSource([] { return 1.5f; });
    EXPECT_EQ(styles.getLabelStyleInfo(L::GAME_OVER_TITLE).fontSize, 132.f);
    labels->setFontSizeFactorSource([] { return -2.f; });  // nonsense factor: design size
    EXPECT_EQ(styles.getLabelStyleInfo(L::GAME_OVER_TITLE).fontSize, 88.f);
    // Without a source of its own the manager follows the global settings' factor.
    labels->setFontSizeFactorSource(nullptr);
    const std::shared_ptr<GlobalSettings> settings = GlobalSettings::getInstance();
    for (const float factor : {1.25f, 0.5f, 0.f, std::numeric_limits<float>::quiet_NaN()}) {
        settings->setFontSizeFactor(factor);
        // Factors 1.25 and 0.5 give 110 and 44. Zero and NaN both fail the comparison with 0, so
        // they keep the design size of 88 without a case of their own.
        const float expected = factor > 0.f ? 88.f * factor : 88.f;
        EXPECT_EQ(styles.getLabelStyleInfo(L::GAME_OVER_TITLE).fontSize, expected) << factor;
    }
    // The settings are a shared instance and TearDown does not touch them, so the factor is put
    // back here.
    settings->setFontSizeFactor(1.f);
    const auto names = BMLabel::getNamesOfFonts();
    for (const char* family : {"MainFont", "MainFontLight", "Rounded", "Olded"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), family), names.end()) << family;
        // Asking for a registered size must return exactly that size, in each family.
        for (float size : STYLE_TABLES::FONT_SIZES)
            EXPECT_EQ(BMLabel::chooseFont(family, size).second, size);
    }
    // Size 25 is served by the larger font of size 30.
    EXPECT_EQ(BMLabel::chooseFont("Olded", 25).first, "fonts/olded_30.fnt");
}

TEST_F(StyleManagerTest, LastStyleComesFromTheSaveStore) {
    SaveController* store = SaveController::getInstance();
    struct Case {
        bool stored;
        int value;
        int expected;
    };
    // A first start has no "lastStyle" (Day); stored values outside 0..3 fall back to Day too.
    const Case cases[] = {{false, 0, 0}, {true, 2, 2}, {true, 3, 3}, {true, 9, 0}, {true, -1, 0}};
    // The order of the cases matters: a stored value stays in the store for the rest of the loop,
    // so the case with nothing stored has to come first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.stored)
            store->setInt(c.value, "lastStyle");
        EXPECT_EQ(StyleManager::readLastStyle(), c.expected);
    }
}

}  // namespace
