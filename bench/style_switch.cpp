// A style switch: the texture cache emptied, every texture of the new style loaded and a screen of
// 200 widgets restyled. Must stay under one 60 Hz frame at 1x. The reference decodes the same PNG
// files with stb_image and nothing else; the program prints the ratio of the two.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The widgets save settings; without a folder of its own the program wrote ./data/ wherever it ran.
    const test_support::TempFolder scratch;
    if (scratch.path().empty() || !engine::FileUtils::getInstance().setWritablePath(scratch.path())) {
        std::fprintf(stderr, "cannot make a scratch folder under the temporary directory\n");
        return 1;
    }
    screen();
    // The first round through the styles also decodes the font pages of the families not shown yet
    // (they are kept afterwards); later switches only load the style's own pictures.
    const double firstRoundMs = averageMs(switchOnce, Styles::COUNT);
    benchmark::RunSpecifiedBenchmarks();
    const double switchMs = averageMs(switchOnce, 20);
    const double decodeMs = averageMs(decodeOnce, 20);
    std::printf("style switch %.2f ms (frame budget 16.67 ms, %s); PNG decode alone %.2f ms; ratio %.2f\n",
                switchMs, switchMs < 1000.0 / 60.0 ? "within" : "OVER", decodeMs, switchMs / decodeMs);
    std::printf("first round through the styles, font pages decoded on first use: %.2f ms per switch\n",
                firstRoundMs);
    // Day and Night share their picture files, so a switch between them decodes almost nothing;
    // the switches into Winter and BOX decode that style's own files. The slowest target counts.
    double perTarget[Styles::COUNT] = {};
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < Styles::COUNT; ++i) {
            const int target = (g_style + 1) % Styles::COUNT;
            perTarget[target] += averageMs(switchOnce, 1) / kRounds;
        }
    }
    int slowest = 0;
    for (int style = 1; style < Styles::COUNT; ++style)
        slowest = perTarget[style] > perTarget[slowest] ? style : slowest;
    constexpr const char* kNames[Styles::COUNT] = {"Day", "Night", "Winter", "BOX"};
    std::printf(
        "per target: Day %.2f, Night %.2f, Winter %.2f, BOX %.2f ms; slowest (%s) %s the frame budget\n",
        perTarget[0], perTarget[1], perTarget[2], perTarget[3], kNames[slowest],
        perTarget[slowest] < 1000.0 / 60.0 ? "within" : "OVER");
    benchmark::Shutdown();
    return 0;
}
