// The four style tables: completeness, the fixed values, and that every named file exists.

#include "style/StyleTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "StyleTestSupport.h"

namespace {

using namespace STYLE_TABLES;
using L = LABELS::LabelName;
using T = TEXTURES::TextureName;
using engine::Color4B;

constexpr Styles::names kAllStyles[] = {Styles::DAY, Styles::NIGHT, Styles::WINTER, Styles::BOX};

// Takes the label as a number so that tests can loop over rows. The style must have a table, since
// the pointer is followed unchecked; a missing row throws from at(), which fails the test.
const LABELS::LabelInfo& row(Styles::names style, int label) {
    return styleTable(style)->labels.at(static_cast<L>(label));
}

TEST(StyleTablesTest, EveryStyleHasAllLabelRowsInOpaqueColoursAndKnownFonts) {
    const std::set<std::string> families = {MAIN_FONT, MAIN_FONT_LIGHT, ROUNDED_FONT, OLDED_FONT};
    for (Styles::names style : kAllStyles) {
        SCOPED_TRACE(style);
        const LabelTable& labels = styleTable(style)->labels;
        // Numbers 0 to 72: the 72 drawn roles and the fallback row.
        ASSERT_EQ(labels.size(), 73u);
        for (const auto& [name, info] : labels) {
            SCOPED_TRACE(name);
            // Checked before the fallback row is set apart, so the opaque colour is required of
            // that row too. Its opacity is a separate field.
            EXPECT_EQ(info.color.a, 255);
            // The one row exempt from the rules below: its font is not among the four families,
            // and its opacity of 0 would fail the visibility check.
            if (name == L::FALLBACK) {
                EXPECT_EQ(info.font, "Arial");
                EXPECT_EQ(info.fontSize, 24.f);
                EXPECT_EQ(info.opacity, 0.f);
                EXPECT_EQ(info.color, (Color4B{0, 0, 0, 255}));
                continue;
            }
            EXPECT_TRUE(families.count(info.font));
            // Every role draws at a size a registered font covers, and is visible.
            EXPECT_GE(info.fontSize, 10.f);
            EXPECT_LE(info.fontSize, 300.f);
            EXPECT_GT(info.opacity, 0.f);
        }
    }
    // The two numbers just outside 0 to 3. A null table is how a caller learns that a style does
    // not exist.
    EXPECT_EQ(styleTable(4), nullptr);
    EXPECT_EQ(styleTable(-1), nullptr);
}

TEST(StyleTablesTest, TellingRowsPerStyle) {
    struct Case {
        Styles::names style;
        int label;
        const char* font;
        float size;
        float opacity;
        Color4B color;
    };
    const Color4B dayInk{119, 110, 101, 255}, nightInk{219, 210, 201, 255}, grey{166, 166, 166, 255},
        boxInk{105, 105, 105, 255}, winterInk{90, 105, 125, 255};
    // Rows where the styles differ in a telling way. Label 36, for example, is drawn at 22 in Day,
    // Night and Box but at 24 in Winter, and label 37 takes the light font only in Day and Night.
    const Case cases[] = {
        {Styles::DAY, 12, "MainFont", 88, 255, dayInk},
        {Styles::NIGHT, 12, "MainFont", 88, 255, nightInk},
        {Styles::WINTER, 12, "Rounded", 88, 255, {85, 95, 108, 255}},
        {Styles::BOX, 12, "Olded", 88, 255, boxInk},
        {Styles::DAY, 36, "MainFont", 22, 255, dayInk},
        {Styles::NIGHT, 36, "MainFont", 22, 255, nightInk},
        {Styles::WINTER, 36, "Rounded", 24, 255, winterInk},
        {Styles::BOX, 36, "Olded", 22, 255, boxInk},
        {Styles::DAY, 37, "MainFontLight", 22, 255, dayInk},
        {Styles::NIGHT, 37, "MainFontLight", 22, 255, nightInk},
        {Styles::WINTER, 37, "Rounded", 24, 255, winterInk},
        {Styles::BOX, 37, "Olded", 22, 255, boxInk},
        {Styles::DAY, 28, "MainFont", 34, 255, {140, 136, 130, 255}},
        {Styles::NIGHT, 28, "MainFont", 34, 255, grey},
        {Styles::WINTER, 28, "Rounded", 34, 255, {100, 115, 140, 255}},
        {Styles::BOX, 28, "Olded", 34, 255, {130, 124, 118, 255}},
        {Styles::WINTER, 6, "Rounded", 75, 255, {255, 255, 255, 255}},
        {Styles::WINTER, 35, "Rounded", 95, 255, dayInk},
        {Styles::DAY, 34, "MainFont", 36, 255, dayInk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " label " << c.label);
        const LABELS::LabelInfo& info = row(c.style, c.label);
        EXPECT_EQ(info.font, c.font);
        // Exact comparison of floats is fine here, as these sizes are whole numbers that a float
        // holds exactly.
        EXPECT_EQ(info.fontSize, c.size);
        EXPECT_EQ(info.color, c.color);
        EXPECT_EQ(info.opacity, c.opacity);
    }
    // The "+N" float is drawn fully opaque in every style (it crosses the window's ground).
    for (Styles::names style : kAllStyles)
        EXPECT_EQ(row(style, 34).opacity, 255.f) << style;
}

TEST(StyleTablesTest, DayAndNightShareSizesAndFonts) {
    for (int label = 0; label < LABELS::LABEL_COUNT; ++label) {
        SCOPED_TRACE(label);
        EXPECT_EQ(row(Styles::DAY, label).fontSize, row(Styles::NIGHT, label).fontSize);
        EXPECT_EQ(row(Styles::DAY, label).font, row(Styles::NIGHT, label).font);
        EXPECT_EQ(row(Styles::DAY, label).text, row(Styles::NIGHT, label).text);
        // Day has two exceptions, the light font at 37 and Arial at the fallback row 72. Night
        // needs no check of its own, because the lines above hold it equal to Day. Winter and Box
        // keep one family even at 37.
        const std::string expected = label == 37 ? "MainFontLight" : label == 72 ? "Arial" : "MainFont";
        EXPECT_EQ(row(Styles::DAY, label).font, expected);
        EXPECT_EQ(row(Styles::WINTER, label).font, label == 72 ? "Arial" : "Rounded");
        EXPECT_EQ(row(Styles::BOX, label).font, label == 72 ? "Arial" : "Olded");
    }
}

TEST(StyleTablesTest, TileNumberSizesShrinkWithDigits) {
    // Sizes of levels 0..26 per style: the tile number rows 45..71.
    const float day[27] = {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 50, 50, 50, 50,
                           40, 40, 40, 35, 35, 35, 30, 30, 30, 30, 27, 27, 27};
    // Box gets smaller sooner: level 6 ("64") is 60, but level 7 ("128") is already 53.
    const float box[27] = {60, 60, 60, 60, 60, 60, 60, 53, 53, 53, 41, 41, 41, 41,
                           35, 35, 35, 28, 28, 28, 25, 25, 25, 25, 21, 21, 21};
    for (int level = 0; level <= 26; ++level) {
        SCOPED_TRACE(level);
        // Tile rows follow each other from 45, so level 0 is row 45 and level 26 is row 71.
        const int label = 45 + level;
        EXPECT_EQ(row(Styles::DAY, label).fontSize, day[level]);
        EXPECT_EQ(row(Styles::BOX, label).fontSize, box[level]);
        EXPECT_EQ(row(Styles::DAY, label).text, LOCALITYC::tileNumber(level));
        const float winter = row(Styles::WINTER, label).fontSize;
        // Winter is checked by number of digits: 2 to 64 at 55, 128 to 512 at 50, and four digits
        // at 37 or 38. Level 0 and the levels from 14 up are not held to a size here.
        if (level >= 1 && level <= 6) {
            EXPECT_EQ(winter, 55.f);
        } else if (level >= 7 && level <= 9) {
            EXPECT_EQ(winter, 50.f);
        } else if (level >= 10 && level <= 13) {
            EXPECT_TRUE(winter == 37.f || winter == 38.f);
        }
        // Dark ink up to level 2, the tile "4", and light ink from level 3, the tile "8". Night
        // must match Day, while Box keeps one ink for all levels.
        const Color4B dayExpected = level <= 2 ? Color4B{119, 110, 101, 255} : Color4B{249, 246, 242, 255};
        EXPECT_EQ(row(Styles::DAY, label).color, dayExpected);
        EXPECT_EQ(row(Styles::NIGHT, label).color, dayExpected);
        EXPECT_EQ(row(Styles::BOX, label).color, (Color4B{105, 105, 105, 255}));
    }
    // Row 44 lies just before the tile rows, so the loop above does not reach it. Winter is left
    // out of this check.
    for (Styles::names style : {Styles::DAY, Styles::NIGHT, Styles::BOX})
        EXPECT_EQ(row(style, 44).fontSize, 60.f);
}

TEST(StyleTablesTest, OnlyWinterPaintsColourRanges) {
    const Color4B green{80, 185, 70, 255}, yellow{230, 180, 45, 255}, blue{2, 190, 210, 255},
        coral{240, 130, 100, 255};
    // The won title's words take deeper shades of the tile colours, readable on its pale panel.
    const Color4B deepGreen{40, 110, 35, 255}, deepYellow{130, 95, 0, 255}, deepBlue{0, 100, 120, 255};
    // A range is a first character and a count. In "Won the Game" they are 0 to 2, 4 to 6 and 8 to
    // 11, one for each word, and the spaces at 3 and 7 belong to none.
    const auto& won = row(Styles::WINTER, L::WON_GAME_TITLE).colorRanges;
    ASSERT_EQ(won.size(), 3u);
    EXPECT_EQ(won[0].first, 0);
    EXPECT_EQ(won[0].count, 3);
    EXPECT_EQ(won[0].color, deepGreen);
    EXPECT_EQ(won[1].first, 4);
    EXPECT_EQ(won[1].count, 3);
    EXPECT_EQ(won[1].color, deepYellow);
    EXPECT_EQ(won[2].first, 8);
    EXPECT_EQ(won[2].count, 4);
    EXPECT_EQ(won[2].color, deepBlue);
    const auto& logo = row(Styles::WINTER, L::HEADER_LOGO).colorRanges;
    // One range for each letter of the logo, each a single character long. The count is fatal
    // because the loop indexes four entries.
    ASSERT_EQ(logo.size(), 4u);
    const Color4B letters[] = {green, yellow, blue, coral};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(logo[i].first, i);
        EXPECT_EQ(logo[i].count, 1);
        EXPECT_EQ(logo[i].color, letters[i]);
    }
    for (Styles::names style : kAllStyles) {
        for (const auto& [name, info] : styleTable(style)->labels) {
            const bool winterRow =
                style == Styles::WINTER && (name == L::WON_GAME_TITLE || name == L::HEADER_LOGO);
            // Works both ways: the two Winter rows must have ranges, and any other row in any
            // style must have none.
            EXPECT_EQ(info.colorRanges.empty(), !winterRow) << style << " " << name;
        }
    }
}

TEST(StyleTablesTest, BackTexturesAndBoxInks) {
    struct Back {
        Styles::names style;
        std::set<int> rows;
        T texture;
    };
    // Day and Night have no entry, so their rows are all expected to be without a back texture.
    const Back backs[] = {
        {Styles::WINTER, {1, 18, 20}, T::LABEL_BACK_TOGGLE},
        {Styles::WINTER, {7, 13, 14}, T::LABEL_BACK_WIDE_BUTTON},
        {Styles::WINTER, {26}, T::LABEL_BACK_MENU_BUTTON},
        {Styles::WINTER, {39, 42, 43}, T::LABEL_BACK_SHORT_BUTTON},
        {Styles::BOX, {1, 26}, T::LABEL_BACK_MENU_BUTTON},
        {Styles::BOX, {7, 13}, T::LABEL_BACK_WIDE_BUTTON},
        {Styles::BOX, {14, 39, 42, 43}, T::LABEL_BACK_SHORT_BUTTON},
    };
    for (Styles::names style : kAllStyles) {
        for (int label = 0; label < LABELS::LABEL_COUNT; ++label) {
            T expected = T::NONE;
            // The loop does not stop at a match. That is harmless while the row sets of one style
            // do not overlap; a row listed twice would take the later texture.
            for (const Back& back : backs) {
                if (back.style == style && back.rows.count(label))
                    expected = back.texture;
            }
            EXPECT_EQ(row(style, label).backTexture, expected) << style << " " << label;
        }
    }
    // The three sets share no row, so the order of the tests below does not matter. Label 39 is in
    // none of them and takes the common ink, although it has a button behind it.
    const std::set<int> pink = {1, 16, 19, 21, 23, 26, 31}, teal = {7, 13, 14, 24, 42, 43},
                        grey = {10, 28, 30};
    // Stops before the fallback row 72, which is black and follows none of these inks.
    for (int label = 0; label < 72; ++label) {
        const Color4B expected = pink.count(label)   ? Color4B{175, 60, 110, 255}
                                 : teal.count(label) ? Color4B{0, 112, 105, 255}
                                 : grey.count(label) ? Color4B{130, 124, 118, 255}
                                                     : Color4B{105, 105, 105, 255};
        EXPECT_EQ(row(Styles::BOX, label).color, expected) << label;
    }
}

TEST(StyleTablesTest, TextureRolesPerStyleAndEveryFileExists) {
    test_support::useGeneratedAssets();
    const std::set<int> noLabelBacks = {46, 47, 48, 49};
    for (Styles::names style : kAllStyles) {
        SCOPED_TRACE(style);
        const TextureTable& textures = styleTable(style)->textures;
        for (int role = 1; role <= 58; ++role) {
            // Winter has all 58 roles, Box lacks only 49, and Day and Night lack 46 to 49. Both
            // presence and absence are checked, so a row added to a style must be entered here
            // too.
            const bool expected = style == Styles::WINTER ? true
                                  : style == Styles::BOX  ? role != 49
                                                          : !noLabelBacks.count(role);
            EXPECT_EQ(textures.count(static_cast<T>(role)) == 1, expected) << role;
        }
        EXPECT_EQ(textures.count(T::NONE), 0u);
        // Goes over the table itself and not over the numbers 1 to 58, so a file named by a role
        // outside that span is checked as well.
        for (const auto& [role, info] : textures) {
            EXPECT_TRUE(std::filesystem::exists(style_testing::assetRoot() + "ImagesBig/" + info.file))
                << role << " " << info.file;
        }
        // One tile picture for all 27 levels.
        for (int level = 1; level <= 26; ++level)
            EXPECT_EQ(textures.at(TEXTURES::tileTextureForLevel(level)).file,
                      textures.at(T::TILE_LEVEL_0).file);
    }
    const TextureTable& box = styleTable(Styles::BOX)->textures;
    EXPECT_EQ(box.at(T::PLAYER_BOX).file, "multiplayer_border_Olded.png");
    EXPECT_EQ(box.at(T::PLAYER_BOX_ONE_OPPONENT).file, "multiplayer_border_long_Olded.png");
    // The role is present in Winter but fully transparent, which differs from a missing role: that
    // one would be answered with the application icon.
    EXPECT_EQ(styleTable(Styles::WINTER)->textures.at(T::TILE_X).opacity, 0);
    // Day and Night share the tile tints from level 1 up; the X tile (level 0) differs.
    for (int level = 1; level <= 26; ++level) {
        const T role = TEXTURES::tileTextureForLevel(level);
        EXPECT_EQ(styleTable(Styles::DAY)->textures.at(role).tint,
                  styleTable(Styles::NIGHT)->textures.at(role).tint);
    }
    // Holds the exception in place: without it, level 0 could silently become the same in both
    // styles while the loop above still passed.
    EXPECT_NE(styleTable(Styles::DAY)->textures.at(T::TILE_LEVEL_0).tint,
              styleTable(Styles::NIGHT)->textures.at(T::TILE_LEVEL_0).tint);
}

TEST(StyleTablesTest, EveryRegisteredFontFileExists) {
    for (const char* prefix : {"mainFont_", "mainFontLight_", "rounded_", "olded_"}) {
        for (float size : FONT_SIZES) {
            // The size is cast to int first, because to_string on a float would write "30.000000"
            // where the file name has "30".
            const std::string file = style_testing::assetRoot() + "fonts/" + prefix +
                                     std::to_string(static_cast<int>(size)) + ".fnt";
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
        }
    }
}

TEST(StyleTablesTest, EveryFamilyIsRenderedAtEveryDrawnSize) {
    for (const char* prefix : {"mainFont_", "mainFontLight_", "rounded_", "olded_"}) {
        // A separate list of sizes with its own folder, fonts/sized. A size added to
        // DRAWN_FONT_SIZES needs a file for each of the four families, or this fails. Only the
        // presence of the files is checked, not what they hold.
        for (float size : DRAWN_FONT_SIZES) {
            const std::string file = style_testing::assetRoot() + "fonts/sized/" + prefix +
                                     std::to_string(static_cast<int>(size)) + ".fnt";
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
        }
    }
}

}  // namespace
