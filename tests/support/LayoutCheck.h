#pragma once
// Reads a scene dump (engine::SceneDump's JSON) and lists what a player would see as broken: a
// shown text outside the window, outside the card or box it belongs to, over another text, or
// touching a mark that stands beside texts (a challenge row's stars).
// Shared by every suite that lays screens out; the faults come back as readable lines.
//
// A text belongs to the nearest frame above it: an ancestor whose class is one of `cardClasses`
// (a menu page), or a sprite next to one of its ancestors whose texture is one of `cardTextures`
// (an alert's or panel's card) or `boxTextures` (a tile's or a score box's ground). Texts inside a clipping
// node (a scrolled list) are only checked while the whole text lies inside the clip. A text's box is the box
// around its glyphs ("inkBox") where the dump has it; glyph boxes carry the font's padding, so lines of one
// text may touch by two points. Texts drawn before a card and under it (the board under an open
// menu) are hidden by the card and not checked.

#include "engine/base/RapidJson.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

struct LayoutRules {
    std::vector<std::string> cardClasses;
    std::vector<std::string> cardTextures;  // picture names without ".png", matched at the file's start
    std::vector<std::string> boxTextures;
    // Cards that float over the screen (toasts): they frame their texts, and must not lie over
    // another card or a text drawn before them.
    std::vector<std::string> floatingClasses;
    // Pictures set beside texts (a row's stars): no text may touch one, nor come nearer than
    // `markGap` points.
    std::vector<std::string> markTextures;
    float markGap = 2.f;
    // The least height of a text's tallest glyph (or its font's capitals), in window points (0: not checked).
    float minGlyphHeight = 0.f;
    float slack = 0.5f;  // points a box may stick out before it counts
};

// The frames the game's screens put their texts in.
inline LayoutRules gameLayoutRules() {
    LayoutRules rules;
    rules.cardClasses = {"MMMain",       "MMModes",           "MMSettings",  "MMStatistics",
                         "MMChallenges", "GameServiceScreen", "ToastOverlay"};
    rules.floatingClasses = {"ToastOverlay"};
    rules.cardTextures = {"playgroundBackground"};
    // Button backs too: a button's text must lie on its picture.
    rules.boxTextures = {"tileBackground",   "scoreBackground",   "small_button_back",
                         "long_button_back", "short_button_back", "menuButtonsBack"};
    rules.markTextures = {"star_", "big_star_"};
    return rules;
}

class LayoutCheck final {
public:
    struct Box {
        float x = 0, y = 0, w = 0, h = 0;
        bool inside(const Box& outer, float slack) const {
            return x >= outer.x - slack && y >= outer.y - slack && x + w <= outer.x + outer.w + slack &&
                   y + h <= outer.y + outer.h + slack;
        }
        bool overlaps(const Box& other, float slack) const {
            const float across = std::min(x + w, other.x + other.w) - std::max(x, other.x);
            const float up = std::min(y + h, other.y + other.h) - std::max(y, other.y);
            return across > slack && up > slack;
        }
        std::string text() const {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "[%.0f %.0f %.0f %.0f]", x, y, w, h);
            return buffer;
        }
    };
    struct Text {
        std::string text;
        Box box;
        bool hasFrame = false;
        Box frame;
        std::string frameName;
        int order = 0;  // place in drawing order
        float glyphHeight =
            0.f;  // the tallest glyph's ink or the font's capitals; 0 when the dump does not say
    };

    // The faults of one dump, each "what: where"; empty when the screen is clean. `screen` starts
    // every line. A screen that shows no text at all is a fault.
    static std::vector<std::string> faults(const std::string& json, const std::string& screen,
                                           const LayoutRules& rules = gameLayoutRules()) {
        rapidjson::Document document;
        document.Parse(json.c_str(), json.size());
        if (document.HasParseError() || !document.IsObject())
            return {screen + ": the dump is not JSON"};
        const Box window{0, 0, static_cast<float>(document["winSize"][0].GetDouble()),
                         static_cast<float>(document["winSize"][1].GetDouble())};
        Walk walk;
        // A screen slid wholly out of the window (the game while the tutorial shows) is not on
        // show: only texts the window holds or cuts count.
        std::vector<Text> texts;
        for (const Text& t : shown(document, rules, &walk))
            if (t.box.overlaps(window, 0.f))
                texts.push_back(t);
        std::vector<std::string> found;
        // Every screen the game shows carries a text: none means it did not open, or drew blank.
        if (texts.empty())
            found.push_back(screen + ": no text on show");
        for (const Card& floating : walk.cards) {
            if (!floating.floating)
                continue;
            if (!floating.box.inside(window, rules.slack))
                found.push_back(screen + ": " + floating.name + " " + floating.box.text() +
                                " outside the window");
            for (const Card& card : walk.cards)
                if (!card.floating && card.first < floating.first && card.box.overlaps(floating.box, 0.f))
                    found.push_back(screen + ": " + floating.name + " " + floating.box.text() + " over the " +
                                    card.name + " " + card.box.text());
            for (const Text& text : walk.texts)
                if (text.order < floating.first && text.box.overlaps(floating.box, 0.f))
                    found.push_back(screen + ": " + floating.name + " " + floating.box.text() + " over \"" +
                                    text.text + "\"");
        }
        for (const Text& t : texts) {
            if (!t.box.inside(window, rules.slack))
                found.push_back(screen + ": \"" + t.text + "\" " + t.box.text() + " outside the window " +
                                window.text());
            if (t.hasFrame && !t.box.inside(t.frame, rules.slack))
                found.push_back(screen + ": \"" + t.text + "\" " + t.box.text() + " outside its " +
                                t.frameName + " " + t.frame.text());
        }
        if (rules.minGlyphHeight > 0.f)
            for (const Text& t : texts)
                if (t.glyphHeight > 0.f && t.glyphHeight < rules.minGlyphHeight)
                    found.push_back(screen + ": \"" + t.text + "\" " + t.box.text() + " too small to read (" +
                                    std::to_string(t.glyphHeight) + " points tall)");
        for (const Mark& mark : walk.marks)
            for (const Text& t : texts)
                if (t.box.overlaps(mark.box, -rules.markGap))
                    found.push_back(screen + ": \"" + t.text + "\" " + t.box.text() + " touches " +
                                    mark.name + " " + mark.box.text());
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (texts[i].box.overlaps(texts[j].box, 2.f))
                    found.push_back(screen + ": \"" + texts[i].text + "\" " + texts[i].box.text() +
                                    " over \"" + texts[j].text + "\" " + texts[j].box.text());
        return found;
    }

    // The shown texts of a dump with their frames, for tests that look closer.
    static std::vector<Text> texts(const std::string& json, const LayoutRules& rules = gameLayoutRules()) {
        rapidjson::Document document;
        document.Parse(json.c_str(), json.size());
        if (document.HasParseError() || !document.IsObject())
            return {};
        return shown(document, rules);
    }

private:
    struct Card {
        Box box;
        int first = 0;  // drawing order of the card and of the last node inside it
        int last = 0;
        std::string name;
        bool floating = false;
    };
    struct Mark {
        Box box;
        std::string name;
    };
    struct Walk {
        std::vector<const rapidjson::Value*> path;
        std::vector<Text> texts;
        std::vector<Card> cards;
        std::vector<Mark> marks;
        int order = 0;
    };

    static std::vector<Text> shown(const rapidjson::Document& document, const LayoutRules& rules,
                                   Walk* keep = nullptr) {
        Walk own;
        Walk& walk = keep != nullptr ? *keep : own;
        for (const char* root : {"scene", "overlay"})
            if (document.HasMember(root) && document[root].IsObject())
                collect(document[root], rules, walk);
        std::vector<Text> visible;
        for (const Text& text : walk.texts) {
            const bool hidden = std::any_of(walk.cards.begin(), walk.cards.end(), [&](const Card& card) {
                return card.first > text.order && text.box.overlaps(card.box, 0.f);
            });
            if (!hidden)
                visible.push_back(text);
        }
        return visible;
    }
    static Box boxOf(const rapidjson::Value& node, const char* key = "boundingBox") {
        const auto& b = node[key];
        return {static_cast<float>(b[0].GetDouble()), static_cast<float>(b[1].GetDouble()),
                static_cast<float>(b[2].GetDouble()), static_cast<float>(b[3].GetDouble())};
    }
    static std::string fileName(const rapidjson::Value& node) {
        if (!node.HasMember("texture"))
            return {};
        const std::string texture = node["texture"].GetString();
        return texture.substr(texture.find_last_of('/') + 1);
    }
    static bool isOneOf(const rapidjson::Value& node, const std::vector<std::string>& textures) {
        if (!node.HasMember("texture"))
            return false;
        // A style's own variant of a picture ("tileBackground_RDStyle.png") counts as the picture.
        const std::string file = fileName(node);
        for (const std::string& name : textures)
            if (file.rfind(name, 0) == 0)
                return true;
        return false;
    }
    static bool isBlank(const std::string& text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; });
    }
    // The box sprite among `node`'s children that is not on the way down to the text.
    static const rapidjson::Value* boxChild(const rapidjson::Value& node, const rapidjson::Value* onPath,
                                            const LayoutRules& rules) {
        for (const auto& child : node["children"].GetArray()) {
            if (&child == onPath || !child.HasMember("texture") || !child["visible"].GetBool())
                continue;
            if (isOneOf(child, rules.cardTextures) || isOneOf(child, rules.boxTextures))
                return &child;
        }
        return nullptr;
    }

    static void collect(const rapidjson::Value& node, const LayoutRules& rules, Walk& walk) {
        if (!node["visible"].GetBool() || node["displayedOpacity"].GetUint() == 0)
            return;
        const int first = ++walk.order;
        walk.path.push_back(&node);
        if (node.HasMember("text") && !isBlank(node["text"].GetString()))
            add(node, rules, walk.path, walk.texts, first);
        if (isOneOf(node, rules.markTextures) && !cutByClip(boxOf(node), walk.path, rules))
            walk.marks.push_back({boxOf(node), fileName(node)});
        for (const auto& child : node["children"].GetArray())
            collect(child, rules, walk);
        walk.path.pop_back();
        const std::string cls = node["class"].GetString();
        if (std::find(rules.cardClasses.begin(), rules.cardClasses.end(), cls) != rules.cardClasses.end() ||
            isOneOf(node, rules.cardTextures))
            walk.cards.push_back({boxOf(node), first, walk.order, cls + " " + fileName(node),
                                  std::find(rules.floatingClasses.begin(), rules.floatingClasses.end(),
                                            cls) != rules.floatingClasses.end()});
    }

    static bool cutByClip(const Box& box, const std::vector<const rapidjson::Value*>& path,
                          const LayoutRules& rules) {
        for (const rapidjson::Value* above : path)
            if (std::string(above->operator[]("class").GetString()) == "ClippingNode" &&
                !box.inside(boxOf(*above), rules.slack))
                return true;
        return false;
    }

    // How tall the text's type stands: its tallest glyph, or its font's capitals where the dump
    // says and they are taller (a line of small letters reads as large as its capitals would).
    static float typeHeight(const rapidjson::Value& node) {
        float tallest = 0.f;
        for (const char* key : {"capitalHeight", "glyphHeight"})
            if (node.HasMember(key))
                tallest = std::max(tallest, static_cast<float>(node[key].GetDouble()));
        return tallest;
    }

    static void add(const rapidjson::Value& node, const LayoutRules& rules,
                    const std::vector<const rapidjson::Value*>& path, std::vector<Text>& out, int order) {
        Text text{node["text"].GetString(),
                  boxOf(node, node.HasMember("inkBox") ? "inkBox" : "boundingBox"),
                  false,
                  {},
                  {},
                  order,
                  typeHeight(node)};
        // A text cut by a clip's top or bottom is a list scrolled past it: not on show as a
        // whole. One cut by its side sticks out of the list: that is out of place.
        if (cutByClip(text.box, path, rules)) {
            for (const rapidjson::Value* above : path)
                if (std::string(above->operator[]("class").GetString()) == "ClippingNode") {
                    const Box clip = boxOf(*above);
                    const bool across = text.box.y >= clip.y - rules.slack &&
                                        text.box.y + text.box.h <= clip.y + clip.h + rules.slack;
                    if (across && !text.box.inside(clip, rules.slack)) {
                        text.hasFrame = true;
                        text.frame = clip;
                        text.frameName = "list";
                        out.push_back(text);
                    }
                }
            return;
        }
        for (std::size_t i = path.size() - 1; i-- > 0;) {
            const rapidjson::Value& above = *path[i];
            const std::string cls = above["class"].GetString();
            if (std::find(rules.cardClasses.begin(), rules.cardClasses.end(), cls) !=
                rules.cardClasses.end()) {
                text.hasFrame = true;
                text.frame = boxOf(above);
                text.frameName = cls;
                break;
            }
            if (const rapidjson::Value* box = boxChild(above, path[i + 1], rules)) {
                text.hasFrame = true;
                text.frame = boxOf(*box);
                const std::string texture = (*box)["texture"].GetString();
                text.frameName = texture.substr(texture.find_last_of('/') + 1);
                break;
            }
        }
        out.push_back(text);
    }
};

}  // namespace test_support
