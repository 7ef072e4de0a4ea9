/*
 * Checks how RODivizDirector turns the engine director's frame width into a size class, an image
 * folder and two scales. The tests set the frame on the shared engine::Director first, then query
 * a local RODivizDirector, which takes its size from there. Because that engine instance outlives
 * a test, those that set a frame destroy it at the end.
 */
#include "shell/RODivizDirector.h"

#include <gtest/gtest.h>

#include "engine/nodes/Director.h"

namespace {

struct SizeClassCase {
    float width;
    int sizeType;
    const char* folder;
    // Expected as 320, 640 or 1280, by size class, divided by the frame width.
    float contentScale;
    float fontScale;
};

class RODivizDirectorTest : public ::testing::TestWithParam<SizeClassCase> {
protected:
    void TearDown() override { engine::Director::destroyInstance(); }
};

TEST_P(RODivizDirectorTest, SizeClassGivesFolderAndScales) {
    const SizeClassCase& c = GetParam();
    engine::Director::getInstance()->setFrameSize({c.width, 2000.f});
    RODivizDirector director;

    EXPECT_EQ(director.getDeviceSizeType(), c.sizeType);
    EXPECT_EQ(director.getResourceSearchPaths(), std::vector<std::string>{c.folder});
    EXPECT_FLOAT_EQ(director.getContentScaleFactor(), c.contentScale);
    EXPECT_FLOAT_EQ(director.getFontScaleFactor(), c.fontScale);
}

// The pairs 320/321 and 768/769 pin the class limits: each upper bound still belongs to the lower
// class. At 768 the scale drops below one, 640 / 768 = 0.83.
INSTANTIATE_TEST_SUITE_P(Widths, RODivizDirectorTest,
                         ::testing::Values(SizeClassCase{240.f, 1, "ImagesSmall", 320.f / 240.f, 0.5f},
                                           SizeClassCase{320.f, 1, "ImagesSmall", 1.f, 0.5f},
                                           SizeClassCase{321.f, 2, "ImagesBig", 640.f / 321.f, 1.f},
                                           SizeClassCase{640.f, 2, "ImagesBig", 1.f, 1.f},
                                           SizeClassCase{768.f, 2, "ImagesBig", 640.f / 768.f, 1.f},
                                           SizeClassCase{769.f, 3, "ImagesVeryBig", 1280.f / 769.f, 2.f},
                                           SizeClassCase{1080.f, 3, "ImagesVeryBig", 1280.f / 1080.f, 2.f}));

TEST(RODivizDirectorOnce, SizeIsReadOnceAndKept) {
    engine::Director::getInstance()->setFrameSize({1080.f, 1920.f});
    RODivizDirector director;
    EXPECT_EQ(director.getDeviceSize(), engine::Size(1080.f, 1920.f));

    // Read afresh, a width of 320 would give class 1 and ImagesSmall.
    engine::Director::getInstance()->setFrameSize({320.f, 480.f});
    EXPECT_EQ(director.getDeviceSize(), engine::Size(1080.f, 1920.f));
    EXPECT_EQ(director.getDeviceSizeType(), 3);
    EXPECT_EQ(director.getResourceSearchPaths(), std::vector<std::string>{"ImagesVeryBig"});
    // EXPECT failures don't end the test, so this cleanup still runs after one.
    engine::Director::destroyInstance();
}

TEST(RODivizDirectorOnce, ScaledFontSizeUsesEngineContentScale) {
    engine::Director::getInstance()->setFrameSize({1080.f, 1920.f});
    engine::Director::getInstance()->setContentScaleFactor(4.f);
    RODivizDirector director;
    // Class 3 has font scale 2, so 30 * 2 / 4 = 15.
    EXPECT_FLOAT_EQ(director.getScaledFontSize(30.f), 30.f * 2.f / 4.f);
    engine::Director::destroyInstance();
}

TEST(RODivizDirectorOnce, EmptyFrameGivesUnscaledEngine) {
    engine::Director::getInstance()->setFrameSize({0.f, 0.f});
    RODivizDirector director;
    EXPECT_EQ(director.getDeviceSizeType(), 1);
    // A ratio to the width would divide by zero here.
    EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 1.f);
    // Nothing was kept: the real frame is read once it exists.
    engine::Director::getInstance()->setFrameSize({800.f, 600.f});
    // The width of 800 decides; the shorter side, 600, would give class 2.
    EXPECT_EQ(director.getDeviceSizeType(), 3);
    engine::Director::destroyInstance();
}

TEST(RODivizDirectorOnce, SharedInstance) {
    EXPECT_EQ(RODivizDirector::getInstance(), RODivizDirector::getInstance());
}

}  // namespace
