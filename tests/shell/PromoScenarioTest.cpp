// The promotion of the day through the real program, headless, against a loopback server serving
// assets/promo-sample: it appears after start, a tap opens its link (recorded, never a browser),
// and a second start with the same promotion downloads no picture again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/RapidJson.h"
#include "promo/LoopbackHttpServer.h"
#include "shell/ScenarioSupport.h"
#include "support/TempFolder.h"

namespace {

using scenario_testing::readText;
using scenario_testing::runScenario;

// Searches depth first, the node itself before its children, and returns the first match or null.
// The pointer leads into the caller's document and is valid only as long as that is.
const rapidjson::Value* findClass(const rapidjson::Value& node, const char* name) {
    if (node.IsObject() && node.HasMember("class") && std::string(node["class"].GetString()) == name)
        return &node;
    if (node.IsObject() && node.HasMember("children"))
        for (const auto& child : node["children"].GetArray())
            if (const rapidjson::Value* found = findClass(child, name))
                return found;
    return nullptr;
}

// Each test has its own folder and server, but all runs within a test share m_data. That is how a
// second start can find the pictures of the first, and why the hit counts add up over the runs.
class PromoScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        m_data = m_root.file("data");
        m_out = m_root.file("out");
        std::filesystem::create_directories(m_out);
        const std::filesystem::path sample =
            std::filesystem::path(QUADRIM_TEST_DATA) / ".." / ".." / "assets" / "promo-sample";
        for (const char* picture : {"promo.png", "confirm.png", "cancel.png"})
            m_server.serve(std::string("/") + picture, readText((sample / picture).string()), "image/png");
        // The answer is built for each request, so the server's address is asked for only once it
        // is running. `sample` is captured by value because SetUp has returned by then.
        m_server.server().Get(
            "/quadrim/", [this, sample](const httplib::Request&, httplib::Response& response) {
                std::string text = readText((sample / "promo.json").string());
                const std::string base = m_server.url("/");
                // 6 is the length of "@BASE@".
                for (std::size_t at = text.find("@BASE@"); at != std::string::npos; at = text.find("@BASE@"))
                    text.replace(at, 6, base);
                response.set_content(text, "application/json");
            });
        // The variable set next must be in this process's environment before run(), since
        // runScenario passes that environment on to the game.
        ASSERT_TRUE(m_server.start());
        ::setenv("QUADRIM_OPENED_LINKS", m_root.file("opened.txt").c_str(), 1);
    }
    // Takes the variable back so that later tests in this process do not hand it to their games.
    void TearDown() override {
        ::unsetenv("QUADRIM_OPENED_LINKS");
        m_server.stop();
    }
    int run(const std::string& script) {
        return runScenario(script, m_data, m_out, {"--config", "PROMO_URL=" + m_server.url("/")});
    }
    // The promotion layer of a dump, or null.
    const rapidjson::Value* promoIn(rapidjson::Document& document, const std::string& name) {
        // Null stands for an unreadable dump as well as for one without the layer. The result
        // points into `document`, so each dump needs a document of its own that outlives it.
        const std::string text = readText(m_out + "/" + name);
        document.Parse(text.c_str(), text.size());
        if (document.HasParseError() || !document.IsObject() || !document.HasMember("scene"))
            return nullptr;
        return findClass(document["scene"], "AppOfADayLayer");
    }

    test_support::TempFolder m_root;
    promo_test::LoopbackHttpServer m_server;
    std::string m_data;
    std::string m_out;
};

TEST_F(PromoScenarioTest, ThePromotionAppearsAfterStartAndItsTapOpensTheLink) {
    // A first start shows the tutorial instead: it asks nothing of the promotion server.
    ASSERT_EQ(run("first_start.txt"), 0);
    EXPECT_EQ(m_server.hits("/quadrim/"), 0);

    ASSERT_EQ(run("promo_of_the_day.txt"), 0);
    // Must stay alive while `promo` and `picture` are in use.
    rapidjson::Document shown;
    const rapidjson::Value* promo = promoIn(shown, "promo-shown.json");
    ASSERT_NE(promo, nullptr) << readText(m_out + "/promo_of_the_day.txt.log");
    const rapidjson::Value* picture = findClass(*promo, "Sprite");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE((*picture)["visible"].GetBool());
    EXPECT_EQ((*picture)["opacity"].GetInt(), 255);
    rapidjson::Document closed;
    EXPECT_EQ(promoIn(closed, "promo-closed.json"), nullptr);
    // The whole file is compared, so a link opened twice would fail here too.
    EXPECT_EQ(readText(m_root.file("opened.txt")), "https://example.org/quadrim/promotion\n");
    EXPECT_EQ(m_server.hits("/promo.png"), 1);
    EXPECT_EQ(m_server.hits("/confirm.png"), 1);
    EXPECT_EQ(m_server.hits("/cancel.png"), 1);

    // The same promotion again: shown from the pictures on disk.
    ASSERT_EQ(run("promo_of_the_day.txt"), 0);
    rapidjson::Document again;
    EXPECT_NE(promoIn(again, "promo-shown.json"), nullptr);
    // Counts since SetUp: none from the first start and one from each of the two promotion runs.
    // The promotion is asked for again, but the picture counts stay at 1 each, so confirm and
    // cancel together give 2.
    EXPECT_EQ(m_server.hits("/quadrim/"), 2);
    EXPECT_EQ(m_server.hits("/promo.png"), 1);
    EXPECT_EQ(m_server.hits("/confirm.png") + m_server.hits("/cancel.png"), 2);
}

}  // namespace
