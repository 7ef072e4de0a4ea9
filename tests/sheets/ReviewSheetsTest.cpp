/*
 * Builds small flat-coloured screenshots, has them combined into contact sheets, and reads pixels
 * back to prove which screenshot landed where. Flat colours survive scaling, so one sample in the
 * middle of a thumbnail is enough to identify it. The grid arithmetic and the downscaling are also
 * tested alone, with numbers that can be worked out by hand. The sheet tests take expected
 * positions from the same grid function that the separate grid test pins down, so a layout fault
 * is best looked for there first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReviewSheets.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Image.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Pixels are four bytes each, red, green, blue and alpha, and fully opaque here, so alpha has no
// influence on the scaled colours.
engine::Image flat(int width, int height, Rgb colour) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, 255});
    engine::Image image;
    image.initWithRawData(width, height, std::move(pixels));
    return image;
}

// The colour at (x, y) from the top-left.
Rgb at(const engine::Image& image, int x, int y) {
    // Rows follow one another from the top without padding, four bytes a pixel. There is no bounds
    // check, so callers assert the image size before sampling.
    const std::uint8_t* pixel = &image.getData()[(static_cast<std::size_t>(y) * image.getWidth() + x) * 4];
    return {pixel[0], pixel[1], pixel[2]};
}

// The tolerance of 2 absorbs rounding in the scaling, such as 127.5 stored as 127 or 128.
void expectNear(Rgb actual, Rgb expected, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, 2) << where;
    EXPECT_NEAR(actual.g, expected.g, 2) << where;
    EXPECT_NEAR(actual.b, expected.b, 2) << where;
}

// A folder of flat-coloured screenshots: two styles, two window sizes, one damaged file and files
// that are no screenshots.
class ReviewSheetsTest : public ::testing::Test {
protected:
    struct Screen {
        const char* file;
        int width, height;
        Rgb colour;
    };
    // Written out of order: the sheet sorts them by screen name.
    static constexpr Screen kScreens[] = {
        {"screen_stats_page_day_60x90.png", 60, 90, {200, 40, 40}},
        {"screen_about_day_60x90.png", 60, 90, {40, 200, 40}},
        {"screen_modes_day_60x90.png", 60, 90, {40, 40, 200}},
        {"screen_about_night_60x90.png", 60, 90, {220, 220, 30}},
        {"screen_about_day_120x60.png", 120, 60, {30, 220, 220}},
        {"screen_game_night_120x60.png", 120, 60, {220, 30, 220}},
        {"screen_about_night_120x60.png", 120, 60, {250, 250, 250}},
    };

    void SetUp() override {
        ASSERT_FALSE(m_folder.path().empty());
        for (const Screen& screen : kScreens)
            ASSERT_TRUE(
                flat(screen.width, screen.height, screen.colour).saveToFile(m_folder.file(screen.file)));
        // The name fits the screenshot pattern and the bytes begin with the PNG signature, but no
        // image data follows. This is the one file that must count as skipped.
        std::ofstream(m_folder.file("screen_broken_day_60x90.png")) << "\x89PNG\r\n\x1a\nnot really";
        std::ofstream(m_folder.file("notes.txt")) << "no picture";
        // A valid picture without the screen_ prefix: it must be passed over because of its name,
        // not because it fails to load.
        ASSERT_TRUE(flat(10, 10, {}).saveToFile(m_folder.file("tile_other_shot.png")));
    }

    engine::Image load(const std::string& name) const {
        engine::Image image;
        EXPECT_TRUE(image.initWithFile(m_folder.file(name))) << name;
        return image;
    }

    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
};

TEST_F(ReviewSheetsTest, OneSheetPerStyleAndSizeWithTheDamagedScreenshotSkipped) {
    test_support::LogCapture log;
    const ReviewSheets::Result result = ReviewSheets::writeAll(m_folder.path(), QUADRIM_SHEETS_FONT);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.skipped, 1);
    // The order matters, since the whole vector is compared. Names sort as text, so 120x60 comes
    // before 60x90.
    const std::vector<std::string> expected = {
        m_folder.file("sheet_day_120x60.png"), m_folder.file("sheet_day_60x90.png"),
        m_folder.file("sheet_night_120x60.png"), m_folder.file("sheet_night_60x90.png")};
    EXPECT_EQ(result.sheets, expected);
    for (const std::string& sheet : expected)
        EXPECT_TRUE(std::filesystem::exists(sheet)) << sheet;
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("sheet_other_shot.png")));
    // A single log line means that the text file and the other picture are ignored silently, and
    // only the damaged screenshot is reported.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("screen_broken_day_60x90.png"));
}

TEST_F(ReviewSheetsTest, SheetsTileTheirScreensByNameInAGridOfTheirSize) {
    ASSERT_EQ(ReviewSheets::writeAll(m_folder.path(), QUADRIM_SHEETS_FONT).error, "");
    const struct {
        const char* sheet;
        // Both widths follow from a thumbnail height of 240: 60 * 240 / 90 = 160 and 120 * 240 /
        // 60 = 480.
        int thumbnailWidth;        // the window's width at the thumbnails' height
        std::vector<Rgb> colours;  // by screen name
    } cases[] = {
        {"sheet_day_60x90.png", 160, {{40, 200, 40}, {40, 40, 200}, {200, 40, 40}}},
        {"sheet_night_60x90.png", 160, {{220, 220, 30}}},
        {"sheet_day_120x60.png", 480, {{30, 220, 220}}},
        {"sheet_night_120x60.png", 480, {{250, 250, 250}, {220, 30, 220}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.sheet);
        const ReviewSheets::Grid grid =
            ReviewSheets::gridFor(static_cast<int>(entry.colours.size()), entry.thumbnailWidth);
        const engine::Image sheet = load(entry.sheet);
        // The size checks are fatal because the samples below would otherwise read outside the
        // pixel data.
        ASSERT_EQ(sheet.getWidth(), grid.width);
        ASSERT_EQ(sheet.getHeight(), grid.height);
        for (std::size_t index = 0; index < entry.colours.size(); ++index) {
            // Cells fill row by row: with two columns, index 2 is column 0 of row 1.
            const int column = static_cast<int>(index) % grid.columns;
            const int row = static_cast<int>(index) / grid.columns;
            // The middle of the thumbnail, below the cell's top padding.
            const int x = column * grid.cellWidth + grid.cellWidth / 2;
            const int y = row * grid.cellHeight + ReviewSheets::kPadding + ReviewSheets::kThumbnailHeight / 2;
            expectNear(at(sheet, x, y), entry.colours[index], "screen " + std::to_string(index));
        }
        // The caption row under the first thumbnail has caption-coloured text on the background.
        bool lit = false;
        // The scan starts below the thumbnail, so a bright screenshot such as {250, 250, 250}
        // cannot pass for caption text. One pixel with red above 200 is enough.
        const int captionTop = ReviewSheets::kPadding + ReviewSheets::kThumbnailHeight;
        for (int y = captionTop; y < captionTop + ReviewSheets::kCaptionHeight; ++y)
            for (int x = 0; x < grid.cellWidth; ++x)
                lit = lit || at(sheet, x, y).r > 200;
        EXPECT_TRUE(lit) << "no caption drawn";
    }
}

TEST(ReviewSheetsGridTest, CellsFitTheWidestThumbnailAndTheSheetIsAboutSquare) {
    // Wide cells get fewer columns, so that width and height stay close. At 2000 wide even two
    // columns would be far wider than two rows are high, hence one column of three.
    const struct {
        int count, thumbnailWidth, columns, rows;
    } cases[] = {
        {1, 100, 1, 1},   {4, 100, 2, 2},  // narrow thumbnails take the minimum cell width
        {62, 80, 9, 7},                    // a tall phone's screens
        {45, 853, 4, 12},                  // a wide window's
        {3, 2000, 1, 3},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.count) + " of " + std::to_string(entry.thumbnailWidth));
        const ReviewSheets::Grid grid = ReviewSheets::gridFor(entry.count, entry.thumbnailWidth);
        EXPECT_EQ(grid.columns, entry.columns);
        EXPECT_EQ(grid.rows, entry.rows);
        // Rows are rounded up: 62 screens in 9 columns need 7 rows, as 6 hold only 54, and 45 in 4
        // columns need 12, as 11 hold only 44.
        EXPECT_GE(grid.columns * grid.rows, entry.count);
        EXPECT_EQ(grid.cellWidth,
                  std::max(entry.thumbnailWidth, ReviewSheets::kMinCellWidth) + 2 * ReviewSheets::kPadding);
        EXPECT_EQ(grid.width, grid.columns * grid.cellWidth);
        EXPECT_EQ(grid.height, grid.rows * grid.cellHeight);
    }
}

TEST(ReviewSheetsDownscaleTest, AveragesTheAreaEachPixelCovers) {
    // One-pixel black and white stripes: a nearest pick would keep only one of the two colours.
    std::vector<std::uint8_t> stripes;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const std::uint8_t value = x % 2 == 0 ? 0 : 255;
            stripes.insert(stripes.end(), {value, value, value, 255});
        }
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(6, 6, stripes));
    // Each output pixel covers one black and one white column, which averages to 127.5.
    const engine::Image half = ReviewSheets::downscale(image, 3, 3);
    ASSERT_EQ(half.getWidth(), 3);
    ASSERT_EQ(half.getHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            expectNear(at(half, x, y), {128, 128, 128}, "half " + std::to_string(x));
    // A factor that is no whole number: each output pixel covers one and a half stripes.
    const engine::Image quarter = ReviewSheets::downscale(image, 4, 2);
    ASSERT_EQ(quarter.getWidth(), 4);
    // Each output pixel covers 6 / 4 = 1.5 columns. The first has one black column and half a
    // white one, 127.5 / 1.5 = 85; the third has one white and half a black, 255 / 1.5 = 170.
    const Rgb expected[] = {{85, 85, 85}, {85, 85, 85}, {170, 170, 170}, {170, 170, 170}};
    for (int x = 0; x < 4; ++x)  // one whole stripe and half of the next: black + half white, ...
        expectNear(at(quarter, x, 1), expected[x], "of four " + std::to_string(x));
    // Clear pixels give no colour to the visible ones beside them.
    std::vector<std::uint8_t> half_clear = {255, 0, 0, 255, 0, 0, 255, 0};
    ASSERT_TRUE(image.initWithRawData(2, 1, half_clear));
    // An opaque red pixel merges with a fully transparent green one. A plain average would give a
    // muddy (128, 128, 0); weighting by alpha keeps pure red.
    const engine::Image one = ReviewSheets::downscale(image, 1, 1);
    expectNear(at(one, 0, 0), {255, 0, 0}, "over a clear pixel");
    // Alpha itself is averaged without weights: (255 + 0) / 2 = 127.5.
    EXPECT_NEAR(one.getData()[3], 128, 1);
}

TEST(ReviewSheetsFolderTest, AFolderWithoutScreenshotsOrUnreadableWritesNoSheet) {
    engine::AutoreleasePool pool;
    test_support::TempFolder folder;
    ReviewSheets::Result result = ReviewSheets::writeAll(folder.path(), QUADRIM_SHEETS_FONT);
    EXPECT_TRUE(result.sheets.empty());
    EXPECT_NE(result.error.find("no screen_"), std::string::npos) << result.error;
    // The failed run must leave nothing behind, not even an empty sheet.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // A path that does not exist gives a different error from a readable folder without
    // screenshots, so a caller can tell the two apart.
    result = ReviewSheets::writeAll(folder.file("missing"), QUADRIM_SHEETS_FONT);
    EXPECT_TRUE(result.sheets.empty());
    EXPECT_NE(result.error.find("cannot read the folder"), std::string::npos) << result.error;
}

}  // namespace
