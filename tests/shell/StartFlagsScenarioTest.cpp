// A start with command-line flags looks exactly like a start without them: for every style, the
// first picture of a start with --style (alone or with --posture and --seed) is the picture of a
// start that read the same style from its saved settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "engine/platform/Image.h"
#include "support/TempFolder.h"

namespace {

using scenario_testing::runScenario;

class StartFlagsScenarioTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_root.path().empty()); }

    // A data folder past the tutorial, in `style`, with its starting tiles saved.
    std::string preparedFolder(const std::string& style) {
        const std::string data = m_root.file("prepared" + style);
        const std::string out = m_root.file("prepared" + style + "-out");
        std::filesystem::create_directories(out);
        EXPECT_EQ(runScenario("skip_tutorial.txt", data, out, {"--style", style, "--seed", "11"}), 0);
        return data;
    }

    // The first picture of a start on a copy of `prepared` with `flags`; empty when it failed.
    engine::Image startPicture(const std::string& prepared, const std::string& name,
                               const std::vector<std::string>& flags) {
        const std::string data = m_root.file(name + "-data");
        const std::string out = m_root.file(name + "-out");
        std::filesystem::copy(prepared, data, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(out);
        engine::Image picture;
        if (runScenario("start_screenshot.txt", data, out, flags) != 0) {
            ADD_FAILURE() << name << ": " << scenario_testing::readText(out + "/start_screenshot.txt.log");
            return picture;
        }
        const std::string log = scenario_testing::readText(out + "/start_screenshot.txt.log");
        EXPECT_EQ(log.find("cannot load"), std::string::npos) << name << ": " << log;
        EXPECT_TRUE(picture.initWithFile(out + "/start.png")) << name;
        return picture;
    }

    // How many pixels differ.
    static long differingPixels(const engine::Image& a, const engine::Image& b) {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return -1;
        long count = 0;
        const auto& pa = a.getData();
        const auto& pb = b.getData();
        for (std::size_t i = 0; i + 3 < pa.size(); i += 4)
            if (pa[i] != pb[i] || pa[i + 1] != pb[i + 1] || pa[i + 2] != pb[i + 2])
                ++count;
        return count;
    }

    test_support::TempFolder m_root;
};

TEST_F(StartFlagsScenarioTest, EveryFlagSetStartsLikeTheSavedStyle) {
    struct FlagSet {
        const char* name;
        std::vector<std::string> extra;  // besides --style N
    };
    const FlagSet sets[] = {
        {"style", {}},
        {"posture", {"--posture", "0"}},
        {"seed", {"--seed", "4"}},
        {"all", {"--seed", "9", "--posture", "0"}},
        {"reordered", {"--posture", "0", "--seed", "2"}},
    };
    for (const char* style : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(std::string("style ") + style);
        const std::string prepared = preparedFolder(style);
        // The reference: the style comes from the saved settings, no flag at all.
        const engine::Image reference = startPicture(prepared, std::string("reference") + style, {});
        ASSERT_FALSE(reference.isEmpty());
        for (const FlagSet& set : sets) {
            std::vector<std::string> flags = {"--style", style};
            flags.insert(flags.end(), set.extra.begin(), set.extra.end());
            if (std::string(set.name) == "reordered")
                flags = {set.extra[0], set.extra[1], "--style", style, set.extra[2], set.extra[3]};
            const std::string name = std::string(set.name) + style;
            const engine::Image picture = startPicture(prepared, name, flags);
            ASSERT_FALSE(picture.isEmpty()) << name;
            EXPECT_EQ(differingPixels(picture, reference), 0) << name;
        }
    }
}

}  // namespace
