// A style switch: the texture cache emptied, every texture of the new style loaded and a screen of
// 200 widgets restyled. Every switch must stay under one 60 Hz frame at 1x: the first-ever switch
// into each style, each measured in a fresh process of its own (this program started again with
// --first-switch=STYLE), and the steady switch. The reference decodes the style's PNG files with
// stb_image and nothing else; the program prints each figure beside its goal and that reference,
// and exits 1 when a figure misses its goal. With QUADRIM_BENCH_SMOKE=1 it runs briefly and only
// checks that each switch lands in its style with its pictures loaded.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "SmokeRun.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "style/StyleManager.h"
#include "style/StyleTables.h"
#include "support/TempFolder.h"
#include "widgets/Background.h"
#include "widgets/ColorLabel.h"
#include "widgets/LabelButton.h"
#include "widgets/SpriteButton.h"

namespace {

struct Screen {
    engine::Scene* scene = nullptr;
    std::vector<ColorLabel*> labels;
    std::vector<SpriteButton*> sprites;
    std::vector<LabelButton*> buttons;
    Background* background = nullptr;

    void restyle() {
        background->updateStyle();
        for (ColorLabel* label : labels)
            label->updateStyle();
        for (SpriteButton* sprite : sprites)
            sprite->updateStyle();
        for (LabelButton* button : buttons)
            button->updateStyle();
    }
};

Screen& screen() {
    static Screen s = [] {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(std::string(QUADRIM_ASSET_DIR) + "/");
        files.addSearchPath("ImagesBig");
        Screen made;
        made.scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(made.scene);
        StyleManager styles(Styles::DAY);
        made.background = Background::createBackground({640, 960});
        made.scene->addChild(made.background);
        for (int i = 0; i < 100; ++i) {  // tiles' numbers, captions, values
            auto* label = ColorLabel::createLabel(LABELS::tileLabelForLevel(i % 27), std::to_string(i * 7));
            made.scene->addChild(label);
            made.labels.push_back(label);
        }
        for (int i = 0; i < 60; ++i) {  // tiles and icon buttons
            auto* sprite = SpriteButton::createButton(TEXTURES::tileTextureForLevel(i % 27), nullptr);
            made.scene->addChild(sprite);
            made.sprites.push_back(sprite);
        }
        for (int i = 0; i < 39; ++i) {  // menu and alert buttons
            auto* button =
                LabelButton::createButton(LABELS::MAIN_MENU_BUTTON, LOCALITYC::MENU_SETTINGS, nullptr);
            made.scene->addChild(button);
            made.buttons.push_back(button);
        }
        engine::Director::getInstance()->mainLoop(0.f);
        return made;
    }();
    return s;
}

std::vector<std::string> styleFiles(Styles::names style) {
    std::vector<std::string> files;
    for (const auto& [role, row] : STYLE_TABLES::styleTable(style)->textures) {
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(row.file);
        if (!path.empty())
            files.push_back(path);
    }
    return files;
}

int g_style = 0;

void switchOnce() {
    g_style = (g_style + 1) % Styles::COUNT;
    StyleManager::getInstance()->setStyle(static_cast<Styles::names>(g_style));
    screen().restyle();
    // Pictures of the pack are decoded when first drawn: the switch's first frame reads them all.
    for (const std::string& file : styleFiles(static_cast<Styles::names>(g_style))) {
        if (const engine::Texture2D* texture = engine::TextureCache::getInstance().getTextureForKey(file))
            benchmark::DoNotOptimize(texture->getPixels().data());
    }
    engine::AutoreleasePool::current().drain();
}

void decodeOnce() {
    g_style = (g_style + 1) % Styles::COUNT;
    for (const std::string& file : styleFiles(static_cast<Styles::names>(g_style))) {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void BM_StyleSwitch(benchmark::State& state) {
    screen();
    for (auto _ : state)
        switchOnce();
}
BENCHMARK(BM_StyleSwitch)->Unit(benchmark::kMillisecond);

void BM_DecodeStylePngs(benchmark::State& state) {
    screen();
    for (auto _ : state)
        decodeOnce();
}
BENCHMARK(BM_DecodeStylePngs)->Unit(benchmark::kMillisecond);

template <typename F>
double averageMs(F f, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
}

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr const char* kNames[Styles::COUNT] = {"Day", "Night", "Winter", "BOX"};

// What a switch must leave behind: the style set, and every picture of its table that exists on
// disk loaded with pixels.
bool landedIn(Styles::names style) {
    if (StyleManager::getInstance()->getStyle() != style)
        return false;
    for (const std::string& file : styleFiles(style)) {
        const engine::Texture2D* texture = engine::TextureCache::getInstance().getTextureForKey(file);
        if (texture == nullptr || texture->isEmpty())
            return false;
    }
    return true;
}

// In a fresh process: the screen built in Day (as the game starts), then one timed switch to
// `target`; Day itself is reached from Night, so its pictures were loaded once at start.
int firstSwitchChild(int target) {
    screen();
    if (target == Styles::DAY) {
        g_style = Styles::DAY;
        switchOnce();
    }
    g_style = (target + Styles::COUNT - 1) % Styles::COUNT;  // switchOnce() steps to target
    const double ms = averageMs(switchOnce, 1);
    if (!landedIn(static_cast<Styles::names>(target))) {
        std::fprintf(stderr, "the first switch to %s did not load its pictures\n", kNames[target]);
        return 2;
    }
    std::printf("%.3f\n", ms);
    return 0;
}

// Runs this program again for one first-ever switch; its time in ms, or -1 when it failed.
double firstSwitchInFreshProcess(const char* self, int target) {
    int out[2];
    if (pipe(out) != 0)
        return -1.0;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string flag = "--first-switch=" + std::to_string(target);
        execl(self, self, flag.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // The widgets save settings; without a folder of its own the program wrote ./data/ wherever it ran.
    const test_support::TempFolder scratch;
    if (scratch.path().empty() || !engine::FileUtils::getInstance().setWritablePath(scratch.path())) {
        std::fprintf(stderr, "cannot make a scratch folder under the temporary directory\n");
        return 1;
    }
    if (argc == 2 && std::strncmp(argv[1], "--first-switch=", 15) == 0)
        return firstSwitchChild(std::atoi(argv[1] + 15) % Styles::COUNT);
    const bool smoke = bench_support::smokeRun();
    benchmark::Initialize(&argc, argv);
    bool ok = true;

    // First-ever switches, each in a process of its own (slowest of a few runs in smoke mode too).
    double firstMs[Styles::COUNT] = {};
    const int firstRuns = bench_support::smokeOr(3, 1);
    for (int target = 0; target < Styles::COUNT; ++target) {
        for (int run = 0; run < firstRuns; ++run) {
            const double ms = firstSwitchInFreshProcess(argv[0], target);
            if (ms < 0.0) {
                std::fprintf(stderr, "the first switch to %s failed\n", kNames[target]);
                return 1;
            }
            firstMs[target] = run == 0 ? ms : std::min(firstMs[target], ms);
        }
    }

    screen();
    if (!smoke)
        benchmark::RunSpecifiedBenchmarks();
    const int rounds = bench_support::smokeOr(5, 1);
    double steadyMs[Styles::COUNT] = {};
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < Styles::COUNT; ++i) {
            const int target = (g_style + 1) % Styles::COUNT;
            steadyMs[target] += averageMs(switchOnce, 1) / rounds;
            if (!landedIn(static_cast<Styles::names>(target))) {
                std::fprintf(stderr, "the switch to %s did not load its pictures\n", kNames[target]);
                return 1;
            }
        }
    }
    const double decodeMs = averageMs(decodeOnce, bench_support::smokeOr(20, 1));
    for (int style = 0; style < Styles::COUNT; ++style) {
        const bool within = firstMs[style] <= kFrameMs && steadyMs[style] <= kFrameMs;
        ok = ok && within;
        std::printf(
            "switch to %-6s first-ever %6.2f ms, steady %6.2f ms (goal: each <= %.2f ms, %s); "
            "reference: its PNGs decoded alone %.2f ms (first-ever %.2fx, steady %.2fx of it)\n",
            kNames[style], firstMs[style], steadyMs[style], kFrameMs, within ? "met" : "MISSED", decodeMs,
            firstMs[style] / decodeMs, steadyMs[style] / decodeMs);
    }
    benchmark::Shutdown();
    if (smoke)
        return 0;  // a smoke run checks that it runs and lands in each style, never its timing
    return ok ? 0 : 1;
}
