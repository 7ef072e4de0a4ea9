// What the classic screen tells the host: full-screen ads, analytics events with the mode key,
// and the panel's social, share and rate buttons.

#include <string>
#include <vector>

#include "ModesFixture.h"
#include "core/Config.h"
#include "core/HostBridge.h"

namespace {

using modes_testing::ModesFixture;

// One call as the host received it. Handlers made by record() append these in order of arrival,
// and the tests then read calls by name, by joined event text or by index.
struct Call {
    std::string name;
    std::vector<std::string> texts;
};

class GameHostCallsTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        for (const char* name : {"showShareDisplay", "openUrl"})
            record(name, host::HostBridge::kOneText);
        record("showMoPubIntersitional", host::HostBridge::kNoTexts);
        record("googleAnalyticEvent", host::HostBridge::kThreeTexts);
        makeLayer(4, "classic host");  // a space, to see it replaced in labels
        // Drops anything that building the layer reported, so each test sees only the calls its
        // own actions cause.
        calls.clear();
    }
    void TearDown() override {
        // The bridge is a singleton and its handlers capture this fixture, so they have to go
        // before the fixture does; a later call would otherwise write into a destroyed calls
        // vector.
        host::HostBridge::getInstance().clear();
        ModesFixture::TearDown();
    }
    void record(const std::string& name, const char* signature) {
        host::HostBridge::getInstance().registerMethod(name, signature,
                                                       [this, name](const std::vector<std::string>& texts) {
                                                           calls.push_back({name, texts});
                                                       });
    }
    // Joins the three texts of each analytics call with slashes, such as
    // "BUTTON_CLICKED/CLICKED/RESTART_classic_host". A call with another number of texts is left
    // out, so it shows up as a missing event.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const Call& call : calls)
            if (call.name == "googleAnalyticEvent" && call.texts.size() == 3)
                out.push_back(call.texts[0] + "/" + call.texts[1] + "/" + call.texts[2]);
        return out;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const Call& call : calls)
            n += call.name == name ? 1 : 0;
        return n;
    }
    std::vector<Call> calls;
};

TEST_F(GameHostCallsTest, GameOverAsksForAnAdAndReportsTheMaxTile) {
    // The board is full and no two neighbours are equal, so moving left changes nothing and the
    // game is lost. The 32 in the corner is the largest tile and must appear in the label.
    setBoard({"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 32"});
    layer->moveLeft();  // no move left: the key reports the loss
    EXPECT_EQ(count("showMoPubIntersitional"), 1);
    const std::vector<std::string> expected = {"EVENT_HAPPENED/GAME_OVER/classic_host",
                                               "EVENT_HAPPENED/EVENT/GAMEOVER_WITH_MAX_TILE_32_classic_host"};
    EXPECT_EQ(events(), expected);

    // Without this the game-over ad and events would be counted again for the button.
    calls.clear();
    press(layer->getGameOverLayer()->getMainButton());  // "Try Again": no ad
    EXPECT_EQ(count("showMoPubIntersitional"), 0);
    EXPECT_EQ(events(), std::vector<std::string>{"BUTTON_CLICKED/CLICKED/GAMEOVER_RESTART_classic_host"});
}

TEST_F(GameHostCallsTest, RestartFromTheAlertShowsAnAdAndReportsIt) {
    layer->showRestartAlert();
    press(alert()->getConfirmButton());
    EXPECT_EQ(count("showMoPubIntersitional"), 1);
    EXPECT_EQ(events(), std::vector<std::string>{"BUTTON_CLICKED/CLICKED/RESTART_classic_host"});
}

TEST_F(GameHostCallsTest, WinIsReported) {
    // The two 1024 tiles merge into 2048. The other cells are empty, so this move can win but
    // cannot also end the game as a loss.
    setBoard({"1024 1024 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    layer->moveLeft();
    EXPECT_EQ(events(), std::vector<std::string>{"EVENT_HAPPENED/EVENT/GAMEWON_classic_host"});
}

TEST_F(GameHostCallsTest, PanelButtonsReachTheSocialPageTheStorePageAndTheRating) {
    GameOverLayer* panel = layer->getGameOverLayer();
    ASSERT_EQ(panel->getLowerCentralButtons().size(), 1u);
    // Activates the menu's first item directly, without a simulated touch. A failed ASSERT here
    // leaves only the lambda, not the test.
    const auto pressMenu = [](const engine::RefPtr<engine::Menu>& menu) {
        auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
        ASSERT_NE(item, nullptr);
        item->activate();
    };
    pressMenu(panel->getLowerCentralButtons().front());  // "Facebook"
    pressMenu(panel->getLowerLeftButtons().front());     // "Share"
    pressMenu(panel->getLowerRightButtons().front());    // "Rate"
    // Has to stop the test on a mismatch, because the lines below index calls[0] to calls[2].
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "openUrl");
    EXPECT_EQ(calls[0].texts, std::vector<std::string>{Config::getInstance().getSocialUrl()});
    EXPECT_EQ(calls[1].name, "showShareDisplay");
    EXPECT_EQ(calls[1].texts, std::vector<std::string>{Config::getInstance().getStoreUrl()});
    EXPECT_EQ(calls[2].name, "openUrl");
    // Rating opens the same address that sharing passes on; only the method name tells the two
    // calls apart.
    EXPECT_EQ(calls[2].texts, std::vector<std::string>{Config::getInstance().getStoreUrl()});
}

}  // namespace
