// Every screen the player can reach, in every style and for a table of window sizes, walked
// through its scene dump: no shown text outside the window or its card or box, no two texts over
// each other, every text legible (test_support::LayoutCheck; a table names the screens and windows
// still short of it); and the board takes a fair share of a small window.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "board/Playground.h"
#include "challenges/ChallengeHighscoreLayer.h"
#include "challenges/ChallengeLevels.h"
#include "core/Config.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/base/SeededRandom.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/RenderQueue.h"
#include "engine/runtime/SceneDump.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "host/PostureSource.h"
#include "host/ToastOverlay.h"
#include "menus/MMModes.h"
#include "menus/MMSettings.h"
#include "menus/MMStatistics.h"
#include "menus/MainMenu.h"
#include "modes/GameClassicLayer.h"
#include "modes/GameSurvivalLayer.h"
#include "modes/GameUpperLayer.h"
#include "multiplayer/TournamentStartData.h"
#include "persistence/GlobalSettings.h"
#include "rules/TileValue.h"
#include "services/GameServiceOverlay.h"
#include "services/GameServicesConfig.h"
#include "shell/MainScene.h"
#include "shell/RODivizDirector.h"
#include "style/LabelsManager.h"
#include "style/StyleManager.h"
#include "support/GameAssets.h"
#include "support/LayoutCheck.h"
#include "tournament/MultiplayerClassicLayer.h"
#include "tournament/MultiplayerSurvivalLayer.h"
#include "tournament/NetworkLobbyLayer.h"
#include "tournament/TournamentLobbyLayer.h"
#include "tutorial/TutorialLayer.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The window sizes every screen is laid out for: add a row for a new shape.
const struct WindowSize {
    float width;
    float height;
} kWindowSizes[] = {{540.f, 960.f},   {360.f, 640.f}, {720.f, 1280.f}, {480.f, 854.f},  {1280.f, 720.f},
                    {1920.f, 1080.f}, {720.f, 720.f}, {400.f, 400.f},  {2560.f, 720.f}, {800.f, 1000.f},
                    {600.f, 800.f},   {320.f, 960.f}, {360.f, 1280.f}, {1000.f, 800.f}};

// About 12 pixels of type at scale 1: its capitals and digits stand 8 points tall.
constexpr float kLegibleGlyph = 8.f;
// The least share of the window's shorter side the board's side takes.
constexpr float kBoardShare = 0.44f;

// The narrow windows and the squarest small one, where the screens below still fall short.
const std::vector<WindowSize> kNarrowWindows = {{320.f, 960.f}, {360.f, 640.f}, {360.f, 1280.f},
                                                {400.f, 400.f}, {480.f, 854.f}, {540.f, 960.f},
                                                {600.f, 800.f}};

std::vector<WindowSize> plus(std::vector<WindowSize> windows, std::initializer_list<WindowSize> more) {
    windows.insert(windows.end(), more);
    return windows;
}

// The screens whose texts do not all reach the legible size yet, and in which windows (a name
// matches every screen it starts: "tournamentclassic" is each classic tournament). Every other
// screen in every window holds each text to kLegibleGlyph: shorten the table as screens mend.
const struct NotYetLegible {
    const char* screen;
    std::vector<WindowSize> windows;
} kNotYetLegible[] = {
    // The Landscape setting in a window taller than wide: board and column share a narrow width.
    {"landscapesetting", {{320.f, 960.f}, {360.f, 640.f}, {360.f, 1280.f}, {540.f, 960.f}, {600.f, 800.f}}},
    // The tournament header's player boxes at the board's width.
    {"tournament", {{320.f, 960.f}, {360.f, 640.f}, {400.f, 400.f}, {600.f, 800.f}, {720.f, 720.f}}},
    // The statistics panels' rows, fitted to the menu card at the board's size.
    {"statistics", plus(kNarrowWindows, {{720.f, 720.f}, {1000.f, 800.f}, {1280.f, 720.f}})},
    // The network lobby's card and its ranking.
    {"lobbynetwork", kNarrowWindows},
    // Eight-digit numbers on a 5x5 board's tiles, six-digit ones on a 4x4 board's in the smallest.
    {"tilesclassic5x5", {{320.f, 960.f}, {360.f, 640.f}, {400.f, 400.f}, {720.f, 720.f}}},
    {"tilesclassic4x4", {{400.f, 400.f}}},
};

// The game's layout rules for `screen` in a window of `size`: every text kLegibleGlyph points tall
// or taller, but for the screens the table above still excuses there.
test_support::LayoutRules rulesFor(const std::string& screen, const WindowSize& size) {
    test_support::LayoutRules rules = test_support::gameLayoutRules();
    rules.minGlyphHeight = kLegibleGlyph;
    for (const NotYetLegible& excused : kNotYetLegible)
        if (screen.rfind(excused.screen, 0) == 0)
            for (const WindowSize& window : excused.windows)
                if (window.width == size.width && window.height == size.height)
                    rules.minGlyphHeight = 0.f;
    return rules;
}

// Windows taller than wide, from nearly square to very narrow, for the Landscape setting.
const WindowSize kTallWindowSizes[] = {{540.f, 960.f}, {360.f, 640.f}, {800.f, 1000.f},
                                       {600.f, 800.f}, {320.f, 960.f}, {360.f, 1280.f}};

// Test names and messages show a size as "1280x720".
void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << static_cast<int>(size.width) << "x" << static_cast<int>(size.height);
}

const struct StyleCase {
    Styles::names style;
    const char* name;
} kStyles[] = {
    {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};

// A tournament against `opponents` other players (0 to 3), started as the service starts one,
// every box showing the widest score a game reaches; the classic or the survival screen.
MultiplayerClassicLayer* startTournament(MainScene& m, bool survival, int opponents) {
    static const char* const kNames[] = {"Ada", "Bruno", "Chiara"};
    auto data = nextpeer::TournamentStartData::make();
    data->tournamentUuid = survival ? Config::getInstance().getTournamentSurvivalId()
                                    : Config::getInstance().getTournamentClassicId();
    data->numberOfPlayers = opponents + 1;
    for (int i = 0; i < opponents; ++i)
        data->players.push_back({kNames[i], "bot-" + std::to_string(i + 1), "", true});
    m.startMultiplayerGame(data.get());
    auto* screen = dynamic_cast<MultiplayerClassicLayer*>(m.getMultiplayerLayer());
    if (screen == nullptr)
        return nullptr;
    for (const auto& box : screen->getUpperLayer()->getBoards())
        box->setPlayerScore(survival ? 5999u : 999999u);
    return screen;
}

// Every tournament screen the layout walk shows: both kinds, with none to three opponents.
struct TournamentCase {
    bool survival;
    int opponents;
    std::string name() const {
        return std::string(survival ? "survival" : "classic") + std::to_string(opponents);
    }
};
std::vector<TournamentCase> tournamentCases() {
    std::vector<TournamentCase> cases;
    for (const bool survival : {false, true})
        for (int opponents = 0; opponents <= 3; ++opponents)
            cases.push_back({survival, opponents});
    return cases;
}

// Opens one screen on a started program; fails the test when the screen did not open.
using Opener = std::function<void(MainScene&)>;
using Screens = std::vector<std::pair<std::string, Opener>>;

// One window size a test case: ctest runs the sizes side by side.
class ScreenLayoutTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        GlobalSettings::getInstance()->setGameOrientationSupportType(GAME_SETTINGS::ORIENTATION_AUTO);
        engine::Random::set(std::make_unique<engine::SeededRandom>(7u));
        (void)GlobalSettings::getInstance()->getIsNeedToShowTutorial();
        m_searchPaths = engine::FileUtils::getInstance().getSearchPaths();
        m_fontFactor = GlobalSettings::getInstance()->getFontSizeFactor(1.f);
        LabelsManager::getInstance()->setFontSizeFactorSource(
            [] { return GlobalSettings::getInstance()->getFontSizeFactor(1.f); });
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(m_searchPaths);
        GlobalSettings::getInstance()->setFontSizeFactor(m_fontFactor);
        LabelsManager::getInstance()->setFontSizeFactorSource({});
        engine::Director::getInstance()->setContentScaleFactor(1.f);
        StyleManager::getInstance()->setStyle(Styles::DAY);
        engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        engine::Director::destroyInstance();
        engine::AudioEngine::setInstance(nullptr);
        engine::Random::set(nullptr);
    }
    void start(const WindowSize& size, Styles::names style) {
        engine::Director::destroyInstance();
        engine::Director::getInstance()->setFrameSize(engine::Size(size.width, size.height));
        // The program's own metrics for this window: picture folder, content and font scale.
        RODivizDirector metrics;
        engine::FileUtils::getInstance().setSearchPaths(metrics.getResourceSearchPaths());
        engine::Director::getInstance()->setContentScaleFactor(metrics.getContentScaleFactor());
        GlobalSettings::getInstance()->setFontSizeFactor(metrics.getFontScaleFactor());
        StyleManager::getInstance()->setStyle(style);
        engine::Scene* scene = engine::Scene::create();
        main = MainScene::create();
        ASSERT_NE(main, nullptr);
        scene->addChild(main);
        engine::Director::getInstance()->runWithScene(scene);
        // The posture the program's host reports for this window's shape at start.
        MainScene::setDeviceOrientation(host::PostureSource::postureForWindowSize(size.width, size.height));
        frames(2);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(kFrame);
    }
    // Lays the screen out for every size and style, shows it with `open` and collects the faults.
    void checkScreens(const Screens& screens) {
        std::vector<std::string> faults;
        const WindowSize& size = GetParam();
        for (const StyleCase& style : kStyles)
            for (const auto& [name, open] : screens) {
                start(size, style.style);
                ASSERT_NE(main, nullptr);
                open(*main);
                frames(90);  // every slide and fade settled
                const std::string where = name + " " + style.name + " " +
                                          std::to_string(static_cast<int>(size.width)) + "x" +
                                          std::to_string(static_cast<int>(size.height));
                const auto found = test_support::LayoutCheck::faults(
                    engine::SceneDump::toJson(*engine::Director::getInstance()), where, rulesFor(name, size));
                faults.insert(faults.end(), found.begin(), found.end());
                save(size, "screen_" + name + "_" + style.name + "_" +
                               std::to_string(static_cast<int>(size.width)) + "x" +
                               std::to_string(static_cast<int>(size.height)) + ".png");
            }
        std::string all;
        for (const std::string& fault : faults)
            all += fault + "\n";
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
    }

    // The screen as drawn, into the build folder's screenshots/ for review.
    static void save(const WindowSize& size, const std::string& file) { save(size, file, drawn(size)); }
    static void save(const WindowSize& size, const std::string& file, const std::vector<std::uint8_t>& rgba) {
        const std::filesystem::path folder = std::filesystem::path(QUADRIM_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(static_cast<int>(size.width), static_cast<int>(size.height), rgba));
        EXPECT_TRUE(image.saveToFile((folder / file).string())) << file;
    }
    // The screen's RGBA bytes as the software renderer draws it; empty when no canvas could be made.
    static std::vector<std::uint8_t> drawn(const WindowSize& size) {
        auto canvas =
            engine::SoftwareCanvas::create(static_cast<int>(size.width), static_cast<int>(size.height));
        if (canvas == nullptr)
            return {};
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        canvas->drawFrame(queue, engine::Size(size.width, size.height), 1.f);
        return canvas->readPixels();
    }

    MainScene* main = nullptr;               // weak: the running scene retains it
    std::vector<std::string> m_searchPaths;  // as the other suites of this program set them
    float m_fontFactor = 1.f;
};

Screens menuPages() {
    return {
        {"menu", [](MainScene& m) { m.getMenu()->openMenu(); }},
        {"modes",
         [](MainScene& m) {
             m.getMenu()->openMenu();
             m.getMenu()->showModes(nullptr);
         }},
        {"settings",
         [](MainScene& m) {
             m.getMenu()->openMenu();
             m.getMenu()->showSettings(nullptr);
         }},
        {"statistics",
         [](MainScene& m) {
             m.getMenu()->openMenu();
             m.getMenu()->showStatistics(nullptr);
         }},
    };
}

Screens statisticsPanelsAndChallenges() {
    Screens screens;
    for (unsigned panel = 1; panel < 3; ++panel)
        screens.emplace_back("statistics" + std::to_string(panel), [panel](MainScene& m) {
            m.getMenu()->openMenu();
            m.getMenu()->showStatistics(nullptr);
            m.getMenu()->getStatisticsPage()->getPanelToggle()->setSelectedIdex(static_cast<int>(panel));
            m.getMenu()->getStatisticsPage()->setLayerAtIndex(panel);
        });
    screens.emplace_back("challenges", [](MainScene& m) {
        m.getMenu()->openMenu();
        m.getMenu()->showChallenges(nullptr);
    });
    return screens;
}

// The game screen of every mode, its panels and alerts, with the largest numbers they show.
Screens gameScreensPanelsAndAlerts() {
    Screens screens;
    for (int name = 0; name < GAME::kGameLayerCount; ++name)
        screens.emplace_back(GAME::getGameLayerKey(name), [name](MainScene& m) {
            m.setGameLayer(static_cast<GAME::GameLayerNames>(name));
        });
    // Every tile the board can hold: on 4x4 up to 2^17 (one cell short of a full climb), on 5x5 up
    // to the largest level there is, each the greatest value next to its neighbours.
    for (const GAME::GameLayerNames name : {GAME::CLASSIC_4X4, GAME::CLASSIC_5X5})
        screens.emplace_back(std::string("tiles") + GAME::getGameLayerKey(name), [name](MainScene& m) {
            m.setGameLayer(name);
            auto* game = dynamic_cast<GameClassicLayer*>(m.getGameLayer());
            ASSERT_NE(game, nullptr) << "the game screen did not open";
            Playground* board = game->getPlayground();
            // Only the tiles are looked at here: no won or game-over panel over them.
            board->setGameWonCallback([] {});
            board->setGameOverCallback([] {});
            board->destroyAllTiles();
            const int cells = board->getRowCount() * board->getRowCount();
            for (int cell = 0; cell < cells; ++cell)
                board->addTile(static_cast<unsigned>(cell),
                               tileValueOfLevel(std::min(kMaxTileLevel, cells + 1) - cell));
            board->updateStats();
            game->getUpperLayer()->setScore(999999999);
            game->getUpperLayer()->setBestScore(999999999);
        });
    const auto classic = [](MainScene& m) -> GameClassicLayer* {
        m.setGameLayer(GAME::CLASSIC_4X4);
        return dynamic_cast<GameClassicLayer*>(m.getGameLayer());
    };
    screens.emplace_back("gameover", [classic](MainScene& m) {
        GameClassicLayer* game = classic(m);
        ASSERT_NE(game, nullptr) << "the game screen did not open";
        game->getUpperLayer()->setScore(123456789);
        game->getUpperLayer()->setBestScore(987654321);
        game->showGameOver();
    });
    screens.emplace_back("won", [classic](MainScene& m) {
        GameClassicLayer* game = classic(m);
        ASSERT_NE(game, nullptr) << "the game screen did not open";
        game->gameWon();
    });
    screens.emplace_back("restart", [classic](MainScene& m) {
        GameClassicLayer* game = classic(m);
        ASSERT_NE(game, nullptr) << "the game screen did not open";
        game->showRestartAlert();
    });
    screens.emplace_back("exit", [classic](MainScene& m) {
        GameClassicLayer* game = classic(m);
        ASSERT_NE(game, nullptr) << "the game screen did not open";
        game->showExit();
    });
    screens.emplace_back("timeout", [](MainScene& m) {
        m.setGameLayer(GAME::SURVIVAL_4X4);
        auto* game = dynamic_cast<GameSurvivalLayer*>(m.getGameLayer());
        ASSERT_NE(game, nullptr) << "the survival screen did not open";
        game->timeOut();
    });
    return screens;
}

Screens toastsAndServiceScreens() {
    std::vector<LocalGameService::AchievementView> achievements;
    for (const GameServiceEntry& entry : GameServicesConfig::defaults().achievements)
        achievements.push_back({entry, true, entry.totalSteps});
    std::vector<LocalGameService::LeaderboardView> boards;
    for (const GameServiceEntry& entry : GameServicesConfig::defaults().leaderboards)
        boards.push_back({entry, int64_t{123456789}});
    return {
        {"toast", [](MainScene&) { host::ToastOverlay::present("Tournaments are not available"); }},
        {"toastlink",
         [](MainScene&) {
             host::ToastOverlay::present(
                 "The link could not be opened:\nhttps://example.org/quadrim/community\n(copied to the "
                 "clipboard)");
         }},
        {"menutoast",
         [](MainScene& m) {
             m.getMenu()->openMenu();
             host::ToastOverlay::present("Tournaments are not available");
         }},
        {"achievements", [achievements](MainScene&) { GameServiceOverlay::showAchievements(achievements); }},
        {"leaderboards", [boards](MainScene&) { GameServiceOverlay::showLeaderboards(boards); }},
    };
}

// The tournament lobby with each number of opponents and a last ranking: every button's text on
// its button's picture in every style.
Screens lobbies() {
    static const std::unique_ptr<nextpeer::EmbeddedTournamentBackend> backend =
        TournamentLobbyLayer::makeDefaultBackend();
    Screens screens;
    for (int opponents = 1; opponents <= nextpeer::EmbeddedTournamentBackend::kMaxOpponents; ++opponents)
        screens.emplace_back("lobby" + std::to_string(opponents), [opponents](MainScene&) {
            TournamentLobbyLayer* lobby = TournamentLobbyLayer::present(*backend);
            ASSERT_NE(lobby, nullptr) << "the lobby did not open";
            while (lobby->getOpponentCount() != opponents)
                lobby->nextOpponentCount();
            lobby->selectKind(TournamentLobbyLayer::Kind::SURVIVAL);
        });
    // The network lobby before it joins: its name, join and kind buttons on the same card.
    static const std::unique_ptr<nextpeer::NetworkTournamentBackend> network =
        NetworkLobbyLayer::makeBackend({"127.0.0.1", 9, false, {}, "Ada", "classic", 20});
    screens.emplace_back("lobbynetwork", [](MainScene&) {
        ASSERT_NE(NetworkLobbyLayer::present(*network), nullptr) << "the network lobby did not open";
    });
    // After a tournament of five with long names: the best three and the player's own line.
    screens.emplace_back("lobbynetworkranking", [](MainScene&) {
        NetworkLobbyLayer* lobby = NetworkLobbyLayer::present(*network);
        ASSERT_NE(lobby, nullptr) << "the network lobby did not open";
        nextpeer::NetworkTournamentBackend::Ranking ranking{
            Config::getInstance().getTournamentSurvivalId(), {}, 1};
        for (const char* name : {"Maximiliana Wolff", "Bartholomew Ng", "Guinevere Osei", "Zoe"})
            ranking.standings.push_back({name, name, 123456, false, false});
        ranking.standings.push_back({"You", "me", 15, true, true});
        lobby->showRanking(ranking);
    });
    return screens;
}

// The tutorial's five steps, each as the player first sees it (arrows and message settled).
Screens tutorialSteps() {
    Screens screens;
    for (int step = 0; step <= TutorialLayer::kLastStep; ++step)
        screens.emplace_back("tutorial" + std::to_string(step), [step](MainScene& m) {
            m.startTutorialDirectly();
            TutorialLayer* tutorial = m.getTutorialLayer();
            ASSERT_NE(tutorial, nullptr) << "the tutorial did not open";
            for (int i = 0; i < step; ++i)
                tutorial->nextStep();
        });
    return screens;
}

// The tournament screens with every crowd size, in the posture the window gives them.
Screens tournamentScreens() {
    Screens screens;
    for (const TournamentCase& c : tournamentCases())
        screens.emplace_back("tournament" + c.name(), [c](MainScene& m) {
            ASSERT_NE(startTournament(m, c.survival, c.opponents), nullptr);
        });
    return screens;
}

TEST_P(ScreenLayoutTest, MenuPagesKeepTheirTextsInsideTheirCards) {
    checkScreens(menuPages());
}

TEST_P(ScreenLayoutTest, StatisticsPanelsAndChallengesKeepTheirTextsInsideTheirCards) {
    checkScreens(statisticsPanelsAndChallenges());
}

TEST_P(ScreenLayoutTest, GameScreensPanelsAndAlertsKeepTheirTextsInPlace) {
    checkScreens(gameScreensPanelsAndAlerts());
}

TEST_P(ScreenLayoutTest, ToastsAndServiceScreensKeepTheirTextsInPlace) {
    checkScreens(toastsAndServiceScreens());
}

TEST_P(ScreenLayoutTest, TournamentLobbyKeepsEveryButtonTextOnItsButton) {
    checkScreens(lobbies());
}

TEST_P(ScreenLayoutTest, TutorialStepsKeepTheirTextsInPlace) {
    checkScreens(tutorialSteps());
}

TEST_P(ScreenLayoutTest, TournamentScreensKeepTheirTextsInPlace) {
    checkScreens(tournamentScreens());
}

// A change of look while a screen shows draws what a program started in that look draws, byte for
// byte: every node restyled, none left in the old look or out of place. Each screen is opened in
// the style after the target, switched, and drawn; then opened fresh in the target style. Both
// starts draw the same random numbers, and the switched one goes first, so the fresh start finds
// what it left in the save store, as a restart after the switch would.
class StyleSwitchTest : public ScreenLayoutTest {
protected:
    // The tutorial starts its step's arrows again in the new style, so their looping nudge is in
    // another phase than a fresh start's: they are left out of both pictures.
    static void hideTutorialArrows(engine::Node& node) {
        if (std::string(node.getDescription()) == "TutorialArrow")
            node.setVisible(false);
        for (engine::Node* child : node.getChildren())
            hideTutorialArrows(*child);
    }
    // On the settings page as the player does it, pressing the Style row until it shows the
    // style; elsewhere as the program does it.
    static void switchStyle(MainScene& m, Styles::names style) {
        MMSettings* settings = m.getMenu()->getSettingsPage();
        if (m.getMenu()->isVisible() && settings != nullptr && settings->isVisible()) {
            MenuToggle* row = settings->getStyleToggle();
            for (int presses = 0; row->getSelecteedIndex() != style && presses < row->getItemsCount();
                 ++presses)
                row->switchItem(nullptr);
            ASSERT_EQ(row->getSelecteedIndex(), style);
        } else {
            m.setStyle(style);
        }
    }
    void compare(const Screens& screens) {
        const WindowSize& size = GetParam();
        const std::string window = std::to_string(static_cast<int>(size.width)) + "x" +
                                   std::to_string(static_cast<int>(size.height));
        for (const auto& [name, open] : screens)
            for (std::size_t to = 0; to < std::size(kStyles); ++to) {
                const StyleCase& target = kStyles[to];
                const StyleCase& from = kStyles[(to + 1) % std::size(kStyles)];
                SCOPED_TRACE(name + " " + from.name + " to " + target.name + " " + window);
                engine::Random::set(std::make_unique<engine::SeededRandom>(11u));
                start(size, from.style);
                ASSERT_NE(main, nullptr);
                open(*main);
                frames(90);  // settled, as a player sees it before switching
                switchStyle(*main, target.style);
                frames(90);
                hideTutorialArrows(*engine::Director::getInstance()->getRunningScene());
                const std::vector<std::uint8_t> switched = drawn(size);
                engine::Random::set(std::make_unique<engine::SeededRandom>(11u));
                start(size, target.style);
                ASSERT_NE(main, nullptr);
                open(*main);
                frames(180);
                hideTutorialArrows(*engine::Director::getInstance()->getRunningScene());
                const std::vector<std::uint8_t> fresh = drawn(size);
                ASSERT_FALSE(fresh.empty());
                ASSERT_EQ(switched.size(), fresh.size());
                std::size_t differing = 0;
                for (std::size_t i = 0; i < fresh.size(); i += 4)
                    differing += std::memcmp(&fresh[i], &switched[i], 4) != 0 ? 1 : 0;
                if (differing == 0)
                    continue;
                const std::string file =
                    "styleswitch_" + name + "_" + from.name + "_to_" + target.name + "_" + window;
                save(size, file + "_switched.png", switched);
                save(size, file + "_fresh.png", fresh);
                ADD_FAILURE() << differing << " pixels differ from a fresh start; see screenshots/" << file
                              << "_*.png";
            }
    }
};

TEST_P(StyleSwitchTest, MenuPagesPanelsAndChallengesRestyleAsAFreshStartDraws) {
    Screens screens = menuPages();
    for (auto& screen : statisticsPanelsAndChallenges())
        screens.push_back(std::move(screen));
    compare(screens);
}

TEST_P(StyleSwitchTest, GameAndChallengeScreensRestyleAsAFreshStartDraws) {
    Screens screens = gameScreensPanelsAndAlerts();
    for (int level : {0, CHALLENGES::kLevelCount - 1})
        screens.emplace_back("challenge" + std::to_string(level), [level](MainScene& m) {
            m.startHighscoreChallengeGame(level);
            ASSERT_NE(m.getChallengeLayer(), nullptr) << "the challenge did not open";
        });
    compare(screens);
}

TEST_P(StyleSwitchTest, TutorialTournamentScreensLobbiesAndToastsRestyleAsAFreshStartDraws) {
    Screens screens = tutorialSteps();
    for (Screens more : {tournamentScreens(), lobbies(), toastsAndServiceScreens()})
        for (auto& screen : more)
            screens.push_back(std::move(screen));
    compare(screens);
}

// One window of each posture: the switch is the same code in every size.
INSTANTIATE_TEST_SUITE_P(Windows, StyleSwitchTest,
                         ::testing::Values(WindowSize{540.f, 960.f}, WindowSize{1280.f, 720.f}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

// The Orientation setting Portrait keeps the portrait game screen, upright and whole, in a window
// of any shape.
TEST_P(ScreenLayoutTest, PortraitSettingKeepsTheGameScreenWholeInAnyWindow) {
    checkScreens({{"portraitsetting", [](MainScene& m) {
                       GlobalSettings::getInstance()->setGameOrientationSupportType(
                           GAME_SETTINGS::ORIENTATION_PORTRAIT);
                       m.setOrientation(GAME::GO_PORTRAIT);
                       m.setGameLayer(GAME::SURVIVAL_4X4);
                   }}});
}

// The Orientation setting Landscape in a window taller than wide lays every mode's game screen and
// the challenge screen out upright, the board beside its column, the pair centred in the window.
class LandscapeSettingLayoutTest : public ScreenLayoutTest {
protected:
    // The setting as the settings page applies it on a device held upright.
    static void forceLandscape(MainScene& m) {
        GlobalSettings::getInstance()->setGameOrientationSupportType(GAME_SETTINGS::ORIENTATION_LANDSCAPE);
        m.setOrientation(GAME::GO_LANDSCAPE);
        m.setOrientation(GAME::GO_LANDSCAPE_FLIPPED);
    }
    // Upright, the board wholly left of the header and the restart button, both within the window.
    static void expectSideBySide(const MainScene& m, const Playground* board, const engine::Node* header,
                                 const engine::Node* restart) {
        EXPECT_EQ(m.getRotation(), 0.f) << "the window is not turned over";
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->getTileRotation(), 0.f);
        EXPECT_EQ(restart->getRotation(), 0.f);
        const float boardRight = board->getPositionX() + board->getPlaygroundSize().width / 2.f;
        EXPECT_LT(boardRight, header->getPositionX()) << "header beside the board";
        EXPECT_LT(boardRight, restart->getPositionX()) << "restart beside the board";
        const float width = engine::Director::getInstance()->getVisibleSize().width;
        const float boardLeft = board->getPositionX() - board->getPlaygroundSize().width / 2.f;
        // Centred: as much room left of the board as right of the column (as wide as the board).
        const float column = boardRight + board->getPlaygroundSize().width * 1.1f;
        EXPECT_NEAR(boardLeft, width - column, 2.f);
    }
};

TEST_P(LandscapeSettingLayoutTest, GameAndChallengeScreensStandUprightSideBySide) {
    std::vector<std::pair<std::string, Opener>> screens;
    for (int name = 0; name < GAME::kGameLayerCount; ++name)
        screens.emplace_back(
            std::string("landscapesetting") + GAME::getGameLayerKey(name), [name](MainScene& m) {
                forceLandscape(m);
                m.setGameLayer(static_cast<GAME::GameLayerNames>(name));
                auto* game = dynamic_cast<GameClassicLayer*>(m.getGameLayer());
                ASSERT_NE(game, nullptr);
                expectSideBySide(m, game->getPlayground(), game->getUpperLayer(), game->getRestartButton());
            });
    screens.emplace_back("landscapesettingchallenge", [](MainScene& m) {
        forceLandscape(m);
        m.startHighscoreChallengeGame(0);
        auto* challenge = dynamic_cast<ChallengeHighscoreLayer*>(m.getChallengeLayer());
        ASSERT_NE(challenge, nullptr);
        expectSideBySide(m, challenge->getPlayground(), challenge->getUpperLayer(),
                         challenge->getRestartButton());
    });
    checkScreens(screens);
}

// Under the same setting the tournament screens stand upright too: the board on the left, the
// bar and every player's box in the column beside it, all within the window.
TEST_P(LandscapeSettingLayoutTest, TournamentScreensStandUprightSideBySide) {
    std::vector<std::pair<std::string, Opener>> screens;
    for (const TournamentCase& c : tournamentCases())
        screens.emplace_back("landscapesettingtournament" + c.name(), [c](MainScene& m) {
            forceLandscape(m);
            MultiplayerClassicLayer* screen = startTournament(m, c.survival, c.opponents);
            ASSERT_NE(screen, nullptr);
            MultiplayerUpperLayer* header = screen->getUpperLayer();
            expectSideBySide(m, screen->getPlayground(), header, screen->getButtonsLayer());
            EXPECT_EQ(header->getRotation(), 0.f);
            EXPECT_EQ(screen->getTitle()->getRotation(), 0.f);
            // Each box in the screen's coordinates (the header is scaled, never turned here).
            const Playground* board = screen->getPlayground();
            const float boardRight = board->getPositionX() + board->getPlaygroundSize().width / 2.f;
            const float boardBottom = board->getPositionY() - board->getPlaygroundSize().height / 2.f;
            const engine::Size window = engine::Director::getInstance()->getVisibleSize();
            const float s = header->getScale();
            float lastRight = boardRight;
            for (const auto& box : header->getBoards()) {
                const engine::Vec2 centre = header->getPosition() + box->getPosition() * s;
                const engine::Size size(box->getBoardSize().width * s, box->getBoardSize().height * s);
                EXPECT_EQ(box->getRotation(), 0.f) << box->getPlayerName();
                EXPECT_GE(centre.x - size.width / 2.f, lastRight) << box->getPlayerName() << " overlaps";
                EXPECT_LE(centre.x + size.width / 2.f, window.width) << box->getPlayerName();
                EXPECT_GE(centre.y - size.height / 2.f, boardBottom) << box->getPlayerName();
                EXPECT_LE(centre.y + size.height / 2.f, screen->getButtonsLayer()->getPositionY())
                    << box->getPlayerName() << " under the bar";
                lastRight = centre.x + size.width / 2.f;
            }
            if (auto* survival = dynamic_cast<MultiplayerSurvivalLayer*>(screen)) {
                const SurvivalTimer* timer = survival->getTimer();
                EXPECT_EQ(timer->getRotation(), 0.f);
                EXPECT_GT(timer->getPositionX(), boardRight) << "timer in the column";
                EXPECT_LT(timer->getPositionX(), window.width);
                EXPECT_GE(timer->getPositionY(), boardBottom);
            }
        });
    checkScreens(screens);
}

INSTANTIATE_TEST_SUITE_P(TallWindows, LandscapeSettingLayoutTest, ::testing::ValuesIn(kTallWindowSizes),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

// Winter draws a pill behind every toggle row: on one page they share one length, stay on the
// card and keep the knob clear of the option shown.
TEST_P(ScreenLayoutTest, WinterPillsLineUpOnTheCardWithTheKnobAfterTheOption) {
    {
        const WindowSize& size = GetParam();
        start(size, Styles::WINTER);
        ASSERT_NE(main, nullptr);
        main->getMenu()->openMenu();
        main->getMenu()->showSettings(nullptr);
        frames(30);
        MMSettings* page = main->getMenu()->getSettingsPage();
        ASSERT_NE(page, nullptr);
        // Boxes in window points: the menu is drawn scaled in some windows, so both corners of a
        // box go through its parent's transform.
        const auto world = [](const engine::Node* node) {
            const engine::Rect box = node->getBoundingBox();
            const engine::Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
            const engine::Vec2 high = node->getParent()->convertToWorldSpace(
                engine::Vec2(box.origin.x + box.size.width, box.origin.y + box.size.height));
            return engine::Rect(low, engine::Size(high.x - low.x, high.y - low.y));
        };
        const engine::Rect cardInWorld = world(page);
        std::vector<float> lefts;
        std::vector<float> rights;
        for (MenuToggle* row :
             {page->getStyleToggle(), page->getSoundsToggle(), page->getMusicToggle(),
              page->getAnimationToggle(), page->getSwipeToggle(), page->getOrientationToggle()}) {
            ASSERT_NE(row->getBackSprite(), nullptr);
            ASSERT_NE(row->getBackKnob(), nullptr);
            const engine::Rect body = world(row->getBackSprite());
            const engine::Rect knob = world(row->getBackKnob());
            const float knobStart = knob.getMinX();
            const float knobEnd = knob.getMaxX();
            lefts.push_back(body.getMinX());
            rights.push_back(knobEnd);
            EXPECT_GE(body.getMinX(), cardInWorld.getMinX() - 0.5f);
            EXPECT_LE(knobEnd, cardInWorld.getMaxX() + 0.5f);
            // The body reaches under the knob's piece: one pill, no gap.
            EXPECT_GE(body.getMaxX(), knobStart);
            EXPECT_LE(body.getMaxX(), knobStart + 2.f);
            for (int option = 0; option < row->getItemsCount(); ++option) {
                const LabelButton* button = row->getButton(option);
                // A button's origin is the centre of its text; its half width in window points.
                const engine::Node* parent = button->getParent();
                const engine::Vec2 centre = parent->convertToWorldSpace(button->getPosition());
                const float pointsPerUnit = parent->convertToWorldSpace(engine::Vec2(1.f, 0.f)).x -
                                            parent->convertToWorldSpace(engine::Vec2(0.f, 0.f)).x;
                const float optionEnd = centre.x + button->getContentSize().width / 2.f * pointsPerUnit;
                EXPECT_LT(optionEnd, knobStart + knob.size.width * 0.45f) << button->getString();
                EXPECT_EQ(button->getBackSprite(), nullptr) << button->getString();
            }
        }
        for (std::size_t i = 1; i < lefts.size(); ++i) {
            EXPECT_NEAR(lefts[i], lefts[0], 0.5f);
            EXPECT_NEAR(rights[i], rights[0], 0.5f);
        }
    }
}

// The board takes the room the window gives: its side at least kBoardShare of the window's
// shorter side in every mode's game screen, in every window however square.
TEST_P(ScreenLayoutTest, TheBoardTakesAFairShareOfTheWindow) {
    const WindowSize& size = GetParam();
    for (const GAME::GameLayerNames name : {GAME::CLASSIC_4X4, GAME::CLASSIC_5X5, GAME::SURVIVAL_4X4}) {
        SCOPED_TRACE(GAME::getGameLayerKey(name));
        start(size, Styles::DAY);
        ASSERT_NE(main, nullptr);
        main->setGameLayer(name);
        frames(90);
        auto* game = dynamic_cast<GameClassicLayer*>(main->getGameLayer());
        ASSERT_NE(game, nullptr);
        const Playground* board = game->getPlayground();
        const engine::Size drawn = board->getPlaygroundSize();
        const engine::Vec2 low = board->getParent()->convertToWorldSpace(
            board->getPosition() - engine::Vec2(drawn.width / 2.f, drawn.height / 2.f));
        const engine::Vec2 high = board->getParent()->convertToWorldSpace(
            board->getPosition() + engine::Vec2(drawn.width / 2.f, drawn.height / 2.f));
        const float side = std::min(std::abs(high.x - low.x), std::abs(high.y - low.y));
        const float shorter = std::min(size.width, size.height);
        EXPECT_GE(side, kBoardShare * shorter) << "the board is " << side << " points across";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayoutTest, ::testing::ValuesIn(kWindowSizes),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
