#pragma once
// Runs the built quadrim program headless on a scenario script of tests/scenarios (its @OUT@
// replaced by the test's output folder) and reads the scene dumps it writes.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/RapidJson.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace scenario_testing {

inline std::string programPath() {
    return std::string(QUADRIM_BUILD_DIR) + "/apps/quadrim/quadrim";
}

inline std::string scenarioPath(const std::string& name) {
    return (std::filesystem::path(QUADRIM_TEST_DATA) / ".." / "scenarios" / name).string();
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit status of `quadrim --headless --data-dir DATA --script SCRIPT ARGS...`, or -1 when it
// could not be started or did not exit normally. Its output goes to OUT/<script>.log.
inline int runScenario(const std::string& scriptName, const std::string& dataDir, const std::string& outDir,
                       const std::vector<std::string>& extraArgs = {}) {
    std::string script = readText(scenarioPath(scriptName));
    for (std::size_t at = script.find("@OUT@"); at != std::string::npos; at = script.find("@OUT@"))
        script.replace(at, 5, outDir);
    const std::string scriptFile = outDir + "/" + scriptName;
    std::ofstream(scriptFile, std::ios::binary) << script;

    std::vector<std::string> args = {programPath(), "--headless", "--data-dir",
                                     dataDir,       "--script",   scriptFile};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string logFile = outDir + "/" + scriptName + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// One scene dump, with the questions the scenarios ask of it.
class Dump {
public:
    explicit Dump(const std::string& path) {
        const std::string text = readText(path);
        m_document.Parse(text.c_str(), text.size());
        m_ok = !m_document.HasParseError() && m_document.IsObject() && m_document.HasMember("scene");
    }
    bool ok() const { return m_ok; }
    const rapidjson::Value& scene() const { return m_document["scene"]; }
    // The frame loop needs no next frame and has no timer due: a window would sleep.
    bool loopIsIdle() const {
        if (!m_document.HasMember("loop"))
            return false;
        const rapidjson::Value& loop = m_document["loop"];
        return !loop["needsNextFrame"].GetBool() && loop["secondsUntilNextTimer"].IsNull();
    }

    // Class names of the main layer's children, in draw order, with their visibility.
    std::vector<std::string> mainChildren() const {
        std::vector<std::string> names;
        if (const rapidjson::Value* main = find(scene(), "MainScene"))
            for (const auto& child : (*main)["children"].GetArray())
                names.push_back(std::string(child["class"].GetString()) +
                                (child["visible"].GetBool() ? "" : "(hidden)"));
        return names;
    }
    // Every label text on screen.
    std::vector<std::string> visibleTexts() const {
        std::vector<std::string> texts;
        collectTexts(scene(), texts, true);
        return texts;
    }
    bool showsText(const std::string& text) const {
        for (const std::string& shown : visibleTexts())
            if (shown == text)
                return true;
        return false;
    }
    // The value under the "SCORE" title; -1 when none is shown.
    int score() const {
        std::vector<const rapidjson::Value*> layers;
        findAll(scene(), "GameScoreLayer", layers);
        for (const rapidjson::Value* layer : layers) {
            std::vector<std::string> texts;
            collectTexts(*layer, texts, true);
            for (std::size_t i = 0; i + 1 < texts.size(); ++i)
                if (texts[i] == "SCORE" || texts[i + 1] == "SCORE")
                    return std::stoi(texts[i] == "SCORE" ? texts[i + 1] : texts[i]);
        }
        return -1;
    }
    // "value@x,y" of every tile number on the board, in draw order.
    std::vector<std::string> tiles() const {
        std::vector<const rapidjson::Value*> found;
        findAll(scene(), "PlaygroundTile", found);
        std::vector<std::string> tiles;
        for (const rapidjson::Value* tile : found) {
            if (!(*tile)["visible"].GetBool())
                continue;
            std::vector<std::string> texts;
            collectTexts(*tile, texts, true);
            if (texts.empty())
                continue;
            const auto& position = (*tile)["position"];
            tiles.push_back(texts.front() + "@" + std::to_string(static_cast<int>(position[0].GetDouble())) +
                            "," + std::to_string(static_cast<int>(position[1].GetDouble())));
        }
        return tiles;
    }
    // The texts of the buttons that show a focus mark (the keyboard's or a gamepad's focus).
    std::vector<std::string> focusedTexts() const {
        std::vector<std::string> texts;
        collectFocused(scene(), texts);
        return texts;
    }
    // "value@cell" of every numbered tile on the board under the first node of class `owner`,
    // sorted; cells are numbered row * size + column from the bottom-left, read from where the
    // board's empty-cell tiles stand on screen (an upright board).
    std::vector<std::string> boardCells(const std::string& owner) const {
        std::vector<std::string> cells;
        const rapidjson::Value* under = find(scene(), owner);
        const rapidjson::Value* board = under != nullptr ? find(*under, "Playground") : nullptr;
        if (board == nullptr)
            return cells;
        std::vector<const rapidjson::Value*> found;
        findAll(*board, "PlaygroundTile", found);
        std::vector<int> xs;
        std::vector<int> ys;
        auto at = [](const rapidjson::Value& tile, int axis) {
            return static_cast<int>(std::lround(tile["position"][axis].GetDouble()));
        };
        for (const rapidjson::Value* tile : found) {
            if (hasText(*tile))
                continue;
            xs.push_back(at(*tile, 0));
            ys.push_back(at(*tile, 1));
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        auto nearest = [](const std::vector<int>& lines, int value) {
            std::size_t best = 0;
            for (std::size_t i = 1; i < lines.size(); ++i)
                if (std::abs(lines[i] - value) < std::abs(lines[best] - value))
                    best = i;
            return best;
        };
        for (const rapidjson::Value* tile : found) {
            if (!(*tile)["visible"].GetBool() || !hasText(*tile) || xs.empty() || ys.empty())
                continue;
            std::vector<std::string> texts;
            collectTexts(*tile, texts, true);
            if (texts.empty())
                continue;
            const std::size_t cell = nearest(ys, at(*tile, 1)) * xs.size() + nearest(xs, at(*tile, 0));
            cells.push_back(texts.front() + "@" + std::to_string(cell));
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    // Every shown text under the first node of class `owner`, joined in draw order (a text box's
    // lines come back as one text).
    std::string joinedTextsOf(const std::string& owner) const {
        std::string joined;
        std::vector<std::string> texts;
        if (const rapidjson::Value* under = find(scene(), owner))
            collectTexts(*under, texts, true);
        for (const std::string& text : texts)
            joined += text;
        return joined;
    }
    // Every shown text under the first node of class `owner`, one by one in draw order.
    std::vector<std::string> textsUnder(const std::string& owner) const {
        std::vector<std::string> texts;
        if (const rapidjson::Value* under = find(scene(), owner))
            collectTexts(*under, texts, true);
        return texts;
    }
    int countClass(const std::string& name) const {
        std::vector<const rapidjson::Value*> found;
        findAll(scene(), name, found);
        return static_cast<int>(found.size());
    }
    // The number of board cells: every cell has an empty-cell tile under the numbered ones.
    int cells() const {
        std::vector<const rapidjson::Value*> found;
        findAll(scene(), "PlaygroundTile", found);
        int empty = 0;
        for (const rapidjson::Value* tile : found)
            empty += hasText(*tile) ? 0 : 1;
        return empty;
    }
    // Every node of the class, in draw order.
    std::vector<const rapidjson::Value*> nodesOf(const std::string& name) const {
        std::vector<const rapidjson::Value*> found;
        findAll(scene(), name, found);
        return found;
    }
    // The colour of the first node of the class, as "r,g,b"; "" when there is none.
    std::string colorOf(const std::string& name) const {
        const rapidjson::Value* node = find(scene(), name);
        if (node == nullptr)
            return "";
        const auto& c = (*node)["color"];
        return std::to_string(c[0].GetInt()) + "," + std::to_string(c[1].GetInt()) + "," +
               std::to_string(c[2].GetInt());
    }
    // The rotation of the first node of the class under the first node of `parent`.
    double rotationOf(const std::string& parent, const std::string& name) const {
        const rapidjson::Value* under = find(scene(), parent);
        const rapidjson::Value* node = under != nullptr ? find(*under, name) : nullptr;
        return node != nullptr ? (*node)["rotation"].GetDouble() : -1.0;
    }

    static const rapidjson::Value* find(const rapidjson::Value& node, const std::string& name) {
        if (name == node["class"].GetString())
            return &node;
        if (node.HasMember("children"))
            for (const auto& child : node["children"].GetArray())
                if (const rapidjson::Value* found = find(child, name))
                    return found;
        return nullptr;
    }

private:
    static void findAll(const rapidjson::Value& node, const std::string& name,
                        std::vector<const rapidjson::Value*>& out) {
        if (name == node["class"].GetString())
            out.push_back(&node);
        if (node.HasMember("children"))
            for (const auto& child : node["children"].GetArray())
                findAll(child, name, out);
    }
    // Whether the node or any node under it carries a text, shown or not.
    static bool hasText(const rapidjson::Value& node) {
        if (node.HasMember("text") && node["text"].IsString() && node["text"].GetStringLength() > 0)
            return true;
        if (node.HasMember("children"))
            for (const auto& child : node["children"].GetArray())
                if (hasText(child))
                    return true;
        return false;
    }
    static void collectFocused(const rapidjson::Value& node, std::vector<std::string>& out) {
        if (!node["visible"].GetBool() || !node.HasMember("children"))
            return;
        for (const auto& child : node["children"].GetArray()) {
            if (std::string("FocusMark") == child["class"].GetString() && child["visible"].GetBool())
                collectTexts(node, out, true);
            collectFocused(child, out);
        }
    }
    static void collectTexts(const rapidjson::Value& node, std::vector<std::string>& out, bool visible) {
        const bool shown = visible && node["visible"].GetBool();
        if (!shown)
            return;
        if (node.HasMember("text") && node["text"].IsString() && node["text"].GetStringLength() > 0)
            out.emplace_back(node["text"].GetString());
        if (node.HasMember("children"))
            for (const auto& child : node["children"].GetArray())
                collectTexts(child, out, shown);
    }

    rapidjson::Document m_document;
    bool m_ok = false;
};

}  // namespace scenario_testing
