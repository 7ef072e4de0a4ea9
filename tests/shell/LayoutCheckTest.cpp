// The layout walk's reader of scene dumps: it must call a blank or unopened screen a fault as
// surely as a text out of place, or every screen check above it could pass without looking.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LayoutCheck.h"

namespace {

// A node of a scene dump as engine::SceneDump writes it, with only what the check reads.
std::string node(const std::string& cls, float x, float y, float w, float h, const std::string& text = "",
                 const std::vector<std::string>& children = {}) {
    std::string json = "{\"class\":\"" + cls +
                       "\",\"visible\":true,\"displayedOpacity\":255,\"boundingBox\":[" + std::to_string(x) +
                       "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) + "]";
    if (!text.empty())
        json += ",\"text\":\"" + text + "\"";
    json += ",\"children\":[";
    for (std::size_t i = 0; i < children.size(); ++i)
        json += (i > 0 ? "," : "") + children[i];
    return json + "]}";
}

// A text whose dump gives its tallest glyph and its font's capitals.
std::string sized(const std::string& text, float glyph, float capital) {
    std::string json = node("ColorLabel", 100, 100, 200, 40, text);
    json.insert(
        json.size() - std::string(",\"children\":[]}").size(),
        ",\"glyphHeight\":" + std::to_string(glyph) + ",\"capitalHeight\":" + std::to_string(capital));
    return json;
}

std::string dump(const std::vector<std::string>& children) {
    return "{\"winSize\":[540,960],\"scene\":" + node("Scene", 0, 0, 540, 960, "", children) + "}";
}

TEST(LayoutCheckTest, ListsBlankScreensAndTextsOutOfPlace) {
    const struct {
        const char* what;
        std::string json;
        const char* fault;  // a part of the one fault expected; null when the screen is clean
    } cases[] = {
        {"one text in the window", dump({node("ColorLabel", 100, 100, 200, 40, "Score")}), nullptr},
        {"nothing drawn", dump({}), "no text on show"},
        {"only blank texts", dump({node("ColorLabel", 100, 100, 200, 40, "  ")}), "no text on show"},
        {"a text slid wholly out of the window", dump({node("ColorLabel", 600, 100, 200, 40, "Score")}),
         "no text on show"},
        {"a text cut by the window's edge", dump({node("ColorLabel", 400, 100, 200, 40, "Score")}),
         "outside the window"},
        {"two texts over each other",
         dump(
             {node("ColorLabel", 100, 100, 200, 40, "Score"), node("ColorLabel", 150, 110, 200, 40, "Best")}),
         "over"},
        {"not a dump", "{\"winSize\":", "not JSON"},
        // Type sizes: the tallest glyph, or the font's capitals for a line of small letters.
        {"a legible text", dump({sized("Score", 9.f, 9.f)}), nullptr},
        {"a line of small letters in a legible font", dump({sized("move.", 6.f, 9.f)}), nullptr},
        {"a text too small", dump({sized("Score", 7.f, 7.f)}), "too small to read"},
        {"small letters in a font too small", dump({sized("move.", 5.f, 7.f)}), "too small to read"},
        // A list's clip: rows scrolled past its top or bottom are not on show, one sticking out of
        // its side is out of place.
        {"a row scrolled out of its list",
         dump({node("ColorLabel", 100, 100, 200, 40, "Score"),
               node("ClippingNode", 0, 300, 540, 200, "", {node("ColorLabel", 100, 480, 200, 40, "Row")})}),
         nullptr},
        {"a row sticking out of its list's side",
         dump({node("ClippingNode", 0, 300, 300, 200, "", {node("ColorLabel", 100, 350, 250, 40, "Row")})}),
         "outside its list"},
    };
    test_support::LayoutRules rules = test_support::gameLayoutRules();
    rules.minGlyphHeight = 8.f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> found = test_support::LayoutCheck::faults(c.json, "screen", rules);
        if (c.fault == nullptr) {
            EXPECT_TRUE(found.empty()) << found.front();
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NE(found.front().find(c.fault), std::string::npos) << found.front();
        EXPECT_EQ(found.front().rfind("screen: ", 0), 0u) << found.front();
    }
}

}  // namespace
