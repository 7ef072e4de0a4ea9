// The window is the device: every window from 320 x 320 to 3840 x 2160, of any shape, lays the
// screens (the tutorial, the game, the menu, a challenge) out upright with nothing off the window and the
// board clear of the header and buttons. Each size runs the real program and reads its scene dumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "support/TempFolder.h"

namespace {

using scenario_testing::Dump;
using scenario_testing::runScenario;

struct Box {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
    bool overlaps(const Box& o, float slack) const {
        return x + slack < o.x + o.w && o.x + slack < x + w && y + slack < o.y + o.h && o.y + slack < y + h;
    }
};

// A drawn leaf: a label's text or a sprite's picture, where it stands in the window.
struct Drawn {
    std::string path;  // class names from the scene down
    std::string what;  // the text, or the picture's file name
    bool isText = false;
    Box box;
};

void collect(const rapidjson::Value& node, const std::string& path, const Box& window,
             std::vector<Drawn>& out) {
    if (!node["visible"].GetBool() || node["displayedOpacity"].GetInt() == 0)
        return;
    const std::string here = path + "/" + node["class"].GetString();
    // A screen parked a whole window away (the game waiting beside the tutorial) is not shown.
    if (path == "/Scene/MainScene") {
        const auto& at = node["position"];
        if (std::abs(at[0].GetFloat()) >= window.w || std::abs(at[1].GetFloat()) >= window.h)
            return;
    }
    // The background covers the window by design, and may overhang it.
    if (std::string(node["class"].GetString()) == "Background")
        return;
    const auto& b = node["boundingBox"];
    const Box box{b[0].GetFloat(), b[1].GetFloat(), b[2].GetFloat(), b[3].GetFloat()};
    if (node.HasMember("text") && node["text"].IsString() && box.w > 0.f) {
        std::string text = node["text"].GetString();
        if (text.find_first_not_of(' ') != std::string::npos)
            out.push_back({here, text, true, box});
    } else if (node.HasMember("texture") && node["texture"].IsString() && box.w > 0.f) {
        out.push_back(
            {here, std::filesystem::path(node["texture"].GetString()).filename().string(), false, box});
    }
    if (node.HasMember("children"))
        for (const auto& child : node["children"].GetArray())
            collect(child, here, window, out);
}

bool under(const Drawn& d, const char* name) {
    const std::string step = std::string("/") + name;
    const std::string& p = d.path;
    return p.find(step + "/") != std::string::npos ||
           (p.size() >= step.size() && p.compare(p.size() - step.size(), step.size(), step) == 0);
}

class WindowLayoutScenarioTest : public ::testing::Test {
protected:
    test_support::TempFolder m_root;
};

TEST_F(WindowLayoutScenarioTest, EveryWindowShapeLaysTheScreensOutInsideTheWindow) {
    struct Window {
        int w, h;
    };
    const Window windows[] = {
        {320, 320},   {400, 400}, {1000, 1000}, {540, 960},  {640, 960}, {320, 1000}, {1280, 720},
        {1920, 1080}, {960, 540}, {3840, 2160}, {2000, 600}, {800, 500}, {800, 1000}, {360, 1280},
    };
    for (const Window& window : windows) {
        const std::string size = std::to_string(window.w) + "x" + std::to_string(window.h);
        SCOPED_TRACE(size);
        const std::string data = m_root.file("data" + size);
        const std::string out = m_root.file("out" + size);
        std::filesystem::create_directories(out);
        ASSERT_EQ(runScenario("window_screens.txt", data, out, {"--window", size, "--seed", "5"}), 0);
        for (const char* screen : {"tutorial", "game", "menu", "played", "alert", "challenge"}) {
            SCOPED_TRACE(screen);
            const Dump dump(out + "/" + screen + ".json");
            ASSERT_TRUE(dump.ok());
            const float W = static_cast<float>(window.w);
            const float H = static_cast<float>(window.h);
            std::vector<Drawn> drawn;
            collect(dump.scene(), "", Box{0.f, 0.f, W, H}, drawn);
            ASSERT_FALSE(drawn.empty());
            for (const Drawn& d : drawn) {
                // Inside the window, a point of rounding allowed.
                EXPECT_TRUE(d.box.x >= -1.f && d.box.y >= -1.f && d.box.x + d.box.w <= W + 1.f &&
                            d.box.y + d.box.h <= H + 1.f)
                    << d.what << " at " << d.box.x << "," << d.box.y << " " << d.box.w << "x" << d.box.h
                    << " (" << d.path << ")";
            }
            if (std::string(screen) == "menu")
                continue;  // the menu lies over the dimmed board by design
            // Upright: no text of the game screen is turned, and the board is clear of every text
            // and button around it.
            const auto board = std::find_if(drawn.begin(), drawn.end(), [](const Drawn& d) {
                return !d.isText && d.what.rfind("playgroundBackground", 0) == 0;
            });
            ASSERT_NE(board, drawn.end());
            for (const Drawn& d : drawn) {
                if (under(d, "Playground") || under(d, "GameOverLayer") || under(d, "AlertLayer") ||
                    under(d, "TutorialArrow") || under(d, "MainMenu"))
                    continue;
                if (d.isText || d.path.find("Button") != std::string::npos) {
                    EXPECT_FALSE(d.box.overlaps(board->box, 0.5f))
                        << d.what << " over the board (" << d.path << ")";
                }
            }
            // No two texts of different widgets overlap (a box's own lines stand apart by design).
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const Drawn& a = drawn[i];
                if (!a.isText || under(a, "Playground") || under(a, "MainMenu"))
                    continue;
                for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                    const Drawn& b = drawn[j];
                    if (!b.isText || under(b, "Playground") || under(b, "MainMenu") ||
                        a.path.substr(0, a.path.rfind('/')) == b.path.substr(0, b.path.rfind('/')))
                        continue;
                    EXPECT_FALSE(a.box.overlaps(b.box, 1.f)) << "'" << a.what << "' over '" << b.what << "'";
                }
            }
        }
        const Dump game(out + "/game.json");
        EXPECT_EQ(game.rotationOf("Scene", "MainScene"), 0.0);
    }
}

}  // namespace

namespace {

// The R key emulates a turned phone: in a window taller than wide the first quarter turn draws the
// landscape layouts sideways; in a wide window (already a landscape device) it turns the device to
// portrait upside down, the scene turned over and nothing sideways.
TEST_F(WindowLayoutScenarioTest, TheRKeyTurnsTheEmulatedDevice) {
    struct Case {
        const char* window;
        double menuTurn[3];   // the menu card's rotation after 0, 1 and 2 presses
        double sceneTurn[3];  // the main layer's
    };
    const Case cases[] = {
        {"540x960", {0.0, 90.0, 0.0}, {0.0, 0.0, 180.0}},
        {"1280x720", {0.0, 0.0, 0.0}, {0.0, 180.0, 180.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const std::string data = m_root.file(std::string("rdata") + c.window);
        const std::string out = m_root.file(std::string("rout") + c.window);
        std::filesystem::create_directories(out);
        ASSERT_EQ(runScenario("r_key.txt", data, out, {"--window", c.window}), 0);
        for (int presses = 0; presses < 3; ++presses) {
            const Dump dump(out + "/r" + std::to_string(presses) + ".json");
            ASSERT_TRUE(dump.ok());
            EXPECT_EQ(dump.rotationOf("MainMenu", "Sprite"), c.menuTurn[presses]) << presses << " presses";
            EXPECT_EQ(dump.rotationOf("Scene", "MainScene"), c.sceneTurn[presses]) << presses << " presses";
        }
    }
}

}  // namespace
