// A driver scenario: the headless runtime runs a small application with one board in its scene,
// the script (tests/scenarios/board_swipe.script) swipes it as a user would and dumps the scene;
// the dumps must show every tile, with its number and tint, on the cell the rules put it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/RapidJson.h"

#include "BoardFixture.h"
#include "board/Playground.h"
#include "engine/base/Application.h"
#include "engine/base/Random.h"
#include "engine/base/ScriptedRandom.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/sdl/HeadlessRuntime.h"
#include "style/StyleManager.h"

namespace {

namespace fs = std::filesystem;

constexpr engine::Size kWindow{640.f, 960.f};

// One board centred in the window, set up with fixed tiles and ready for swipes.
class BoardSceneApplication final : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(board_testing::buildPath("/assets"));
        files.setSearchPaths({"ImagesBig"});
        files.setWritablePath(board_testing::buildPath("/board_tests_data/"));
        StyleManager::getInstance()->setStyle(Styles::DAY);
        engine::Director* director = engine::Director::getInstance();
        auto* scene = engine::Scene::create();
        board = Playground::createPlayground(4, 4, [] { return PlaygroundSettings{0.1f, 50.f, false}; });
        if (board == nullptr)
            return false;
        const engine::Size win = director->getWinSize();
        board->setPosition(win.width / 2.f, win.height / 2.f);
        scene->addChild(board);
        // Cells by index (bottom row first): 8 8 _ 16 / 2 _ 2 _ / _ 4 _ _ / _ _ _ _.
        const std::pair<unsigned, int> tiles[] = {{0, 3}, {1, 3}, {3, 4}, {4, 1}, {6, 1}, {9, 2}};
        for (const auto& [cell, level] : tiles)
            board->addTile(cell, static_cast<TileValue>(level));
        board->updateStats();
        board->enableTilesControl();
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationScreenSizeChanged(int, int) override {}

    Playground* board = nullptr;  // retained by the scene
};

struct DumpedTile {
    std::string text;  // the number's pieces, joined
    engine::Color3B tint;
    std::string texture;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

engine::Color3B colorOf(const rapidjson::Value& node) {
    const auto& c = node["color"];
    return {static_cast<std::uint8_t>(c[0].GetInt()), static_cast<std::uint8_t>(c[1].GetInt()),
            static_cast<std::uint8_t>(c[2].GetInt())};
}

void collectText(const rapidjson::Value& node, std::string& text) {
    if (node.HasMember("text") && node["visible"].GetBool())
        text += node["text"].GetString();
    for (const auto& child : node["children"].GetArray())
        collectText(child, text);
}

class BoardScenario : public ::testing::Test {
protected:
    void SetUp() override {
        out = fs::path(QUADRIM_BUILD_DIR) / "board_scenario";
        fs::remove_all(out);
        fs::create_directories(out);
        // Spawn values and cells: a 2 (0 % 7 != 1) on cell 15, then a 4 (1 % 7 == 1) on cell 14.
        engine::Random::set(
            std::make_unique<engine::ScriptedRandom>(std::vector<std::uint32_t>{0, 15, 1, 14}));
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::Random::set(nullptr);
    }

    // Live tiles in a dump by the cell under their world position (cell tiles sit below z 6).
    std::map<unsigned, DumpedTile> tilesInDump(const fs::path& path) const {
        rapidjson::Document dump;
        dump.Parse(readFile(path).c_str());
        EXPECT_FALSE(dump.HasParseError()) << path;
        std::map<unsigned, DumpedTile> tiles;
        if (dump.HasParseError() || !dump["scene"].IsObject())
            return tiles;
        std::vector<const rapidjson::Value*> stack{&dump["scene"]};
        while (!stack.empty()) {
            const rapidjson::Value& node = *stack.back();
            stack.pop_back();
            for (const auto& child : node["children"].GetArray())
                stack.push_back(&child);
            if (std::string(node["class"].GetString()) != "PlaygroundTile" || node["z"].GetInt() < 6 ||
                !node["visible"].GetBool()) {
                continue;
            }
            const engine::Vec2 at(node["position"][0].GetFloat(), node["position"][1].GetFloat());
            DumpedTile tile;
            for (const auto& child : node["children"].GetArray()) {
                if (std::string(child["class"].GetString()) == "Sprite") {
                    tile.tint = colorOf(child);
                    tile.texture = child["texture"].GetString();
                } else {
                    collectText(child, tile.text);
                }
            }
            const unsigned cell = cellAt(at);
            EXPECT_EQ(tiles.count(cell), 0u) << "two tiles on cell " << cell;
            tiles[cell] = tile;
        }
        return tiles;
    }

    // The cell whose centre is within a point of `world`; 99 when none is.
    unsigned cellAt(const engine::Vec2& world) const {
        for (unsigned i = 0; i < 16; ++i) {
            const engine::Vec2 centre = app.board->getPlaygroundSprite()->convertToWorldSpace(
                app.board->getPositionInPlaygroundFromPointIndex(i));
            if (std::abs(centre.x - world.x) < 1.f && std::abs(centre.y - world.y) < 1.f)
                return i;
        }
        return 99;
    }

    BoardSceneApplication app;
    fs::path out;
};

struct Expected {
    unsigned cell;
    const char* text;
    engine::Color3B tint;
};

void expectTiles(const std::map<unsigned, DumpedTile>& tiles, const std::vector<Expected>& expected,
                 const char* step) {
    EXPECT_EQ(tiles.size(), expected.size()) << step;
    for (const Expected& e : expected) {
        const auto found = tiles.find(e.cell);
        if (found == tiles.end()) {
            ADD_FAILURE() << step << ": no tile on cell " << e.cell;
            continue;
        }
        EXPECT_EQ(found->second.text, e.text) << step << ", cell " << e.cell;
        EXPECT_EQ(found->second.tint, e.tint) << step << ", cell " << e.cell;
        EXPECT_NE(found->second.texture.find("tileBackground.png"), std::string::npos)
            << found->second.texture;
    }
}

constexpr engine::Color3B kTwo{238, 228, 218}, kFour{237, 224, 200}, kEight{177, 129, 88},
    kSixteen{196, 119, 79};

TEST_F(BoardScenario, SwipesMoveTilesWhereTheRulesPutThem) {
    std::string script = readFile(fs::path(QUADRIM_TEST_DATA) / ".." / "scenarios" / "board_swipe.script");
    ASSERT_FALSE(script.empty());
    for (std::size_t at; (at = script.find("@OUT@")) != std::string::npos;)
        script.replace(at, 5, out.string());
    engine::HeadlessRuntime runtime(kWindow);
    std::ostringstream err;
    ASSERT_EQ(runtime.runScriptText(app, script, "board_swipe.script", err), 0) << err.str();

    // Left: 8 8 _ 16 -> 16 16, 2 _ 2 -> 4, _ 4 -> 4; the spawned 2 on the top-right cell.
    expectTiles(tilesInDump(out / "after_left.json"),
                {{0, "16", kSixteen}, {1, "16", kSixteen}, {4, "4", kFour}, {8, "4", kFour}, {15, "2", kTwo}},
                "after the left swipe");
    // Down: the two 4s of the left column merge into an 8 above the 16; the 2 falls to the bottom;
    // the 16s sit side by side and do not merge downwards; the spawned 4 left of the top-right cell.
    expectTiles(
        tilesInDump(out / "after_down.json"),
        {{0, "16", kSixteen}, {1, "16", kSixteen}, {3, "2", kTwo}, {4, "8", kEight}, {14, "4", kFour}},
        "after the down swipe");

    // The screenshot shows the same board: the 8's face in its tint.
    engine::Image shot;
    ASSERT_TRUE(shot.initWithFile((out / "after_down.png").string()));
    ASSERT_EQ(shot.getWidth(), static_cast<int>(kWindow.width));
    const engine::Vec2 centre = app.board->getPlaygroundSprite()->convertToWorldSpace(
        app.board->getPositionInPlaygroundFromPointIndex(4));
    const float offset = app.board->getTileSize().width * 0.33f;
    const int x = static_cast<int>(centre.x - offset);
    const int y = static_cast<int>(kWindow.height - (centre.y + offset));
    const std::uint8_t* px = &shot.getData()[(static_cast<std::size_t>(y) * shot.getWidth() + x) * 4];
    EXPECT_NEAR(px[0], kEight.r, 4);
    EXPECT_NEAR(px[1], kEight.g, 4);
    EXPECT_NEAR(px[2], kEight.b, 4);
}

}  // namespace
