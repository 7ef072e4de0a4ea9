#include "ReviewSheets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture2D.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace {

constexpr const char* kTag = "sheets";
// A mid grey that favours neither the light nor the dark styles.
constexpr engine::Color3B kBackground{72, 72, 76};
constexpr engine::Color3B kCaption{235, 235, 235};

struct Shot {
    std::string screen;
    std::filesystem::path path;
};
// Sorted by style, then width, then height; the screens of a group by name.
using GroupKey = std::tuple<std::string, int, int>;

struct Tap {
    int index = 0;
    float weight = 0.f;  // the share of the output pixel this source pixel covers
};

// For each of `to` output pixels, the `from` source pixels it covers and by how much.
std::vector<std::vector<Tap>> tapsFor(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int out = 0; out < to; ++out) {
        const double start = out * step;
        const double end = (out + 1) * step;
        for (int in = static_cast<int>(std::floor(start)); in < from && in < end; ++in) {
            const double covered = std::min(end, in + 1.0) - std::max(start, static_cast<double>(in));
            if (covered > 0.0)
                taps[static_cast<std::size_t>(out)].push_back({in, static_cast<float>(covered / step)});
        }
    }
    return taps;
}

engine::Image thumbnailOf(const engine::Image& image) {
    const int width =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(image.getWidth()) *
                                                 ReviewSheets::kThumbnailHeight / image.getHeight())));
    return ReviewSheets::downscale(image, width, ReviewSheets::kThumbnailHeight);
}

// The screen_*.png files of `folder` by group; false with `error` set when it cannot be listed.
bool listShots(const std::string& folder, std::map<GroupKey, std::vector<Shot>>& groups, std::string& error) {
    static const std::regex name(R"(screen_(.+)_([a-z]+)_([0-9]+)x([0-9]+)\.png)");
    std::error_code code;
    std::filesystem::directory_iterator entries(folder, code);
    if (code) {
        error = "cannot read the folder " + folder + ": " + code.message();
        return false;
    }
    for (const auto& entry : entries) {
        const std::string file = entry.path().filename().string();
        std::smatch parts;
        if (!std::regex_match(file, parts, name))
            continue;
        groups[{parts[2].str(), std::stoi(parts[3].str()), std::stoi(parts[4].str())}].push_back(
            {parts[1].str(), entry.path()});
    }
    return true;
}

struct Thumbnail {
    std::string screen;
    const engine::Image* image = nullptr;  // owned by the caller, never null
};

// The thumbnail of each shot, in order; an empty image where a file could not be read or decoded.
// Only files and pixels are touched here (no engine singletons), so the threads share nothing but
// the index of the next shot.
std::vector<engine::Image> thumbnailsOf(const std::vector<Shot>& shots) {
    std::vector<engine::Image> thumbnails(shots.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t index = next++; index < shots.size(); index = next++) {
            std::ifstream in(shots[index].path, std::ios::binary);
            const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                                 std::istreambuf_iterator<char>());
            engine::Image image;
            if (image.initWithPngData(data.data(), data.size()))
                thumbnails[index] = thumbnailOf(image);
        }
    };
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> threads;
    for (unsigned thread = 1; thread < count; ++thread)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    return thumbnails;
}

// Draws one sheet and writes it; false when it cannot be drawn or written.
bool drawSheet(const std::vector<Thumbnail>& thumbnails, const std::string& fontFile,
               const std::string& file) {
    // The sheet's textures and nodes go when it is written, not at the end of the run.
    engine::AutoreleasePool pool;
    int widest = 1;
    for (const Thumbnail& thumbnail : thumbnails)
        widest = std::max(widest, thumbnail.image->getWidth());
    const ReviewSheets::Grid grid = ReviewSheets::gridFor(static_cast<int>(thumbnails.size()), widest);
    engine::RefPtr<engine::Node> sheet(engine::Node::create());
    if (!sheet)
        return false;
    for (std::size_t index = 0; index < thumbnails.size(); ++index) {
        const Thumbnail& thumbnail = thumbnails[index];
        const int column = static_cast<int>(index) % grid.columns;
        const int row = static_cast<int>(index) / grid.columns;
        // Points are pixels here, the origin bottom-left: a cell's top is at the sheet's height
        // less the rows above it.
        const float centreX = static_cast<float>(column * grid.cellWidth) + grid.cellWidth / 2.f;
        const float cellTop = static_cast<float>(grid.height - row * grid.cellHeight);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(
            thumbnail.image->getWidth(), thumbnail.image->getHeight(), thumbnail.image->getData());
        engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
        if (!sprite)
            return false;
        sprite->setAnchorPoint({0.5f, 1.f});
        sprite->setPosition(centreX, cellTop - ReviewSheets::kPadding);
        sheet->addChild(sprite);
        engine::LabelBMFont* caption = engine::LabelBMFont::create(thumbnail.screen, fontFile);
        if (!caption)
            return false;
        caption->setColor(kCaption);
        caption->setAnchorPoint({0.5f, 0.5f});
        const engine::Size size = caption->getContentSize();
        const float room = static_cast<float>(grid.cellWidth - 2 * ReviewSheets::kPadding);
        if (size.width > room)
            caption->setScale(room / size.width);
        caption->setPosition(centreX, cellTop - ReviewSheets::kPadding - ReviewSheets::kThumbnailHeight -
                                          ReviewSheets::kCaptionHeight / 2.f);
        sheet->addChild(caption);
    }
    auto canvas = engine::SoftwareCanvas::create(grid.width, grid.height);
    if (!canvas)
        return false;
    canvas->setClearColor(kBackground);
    engine::RenderQueue queue;
    sheet->visit(queue, engine::AffineTransform(), 255, engine::Color3B::white());
    canvas->drawFrame(queue, engine::Size(static_cast<float>(grid.width), static_cast<float>(grid.height)),
                      1.f);
    engine::Image image;
    return image.initWithRawData(canvas->width(), canvas->height(), canvas->readPixels()) &&
           image.saveToFile(file);
}

}  // namespace

ReviewSheets::Grid ReviewSheets::gridFor(int count, int thumbnailWidth) {
    Grid grid;
    if (count <= 0)
        return grid;
    grid.cellWidth = std::max(kMinCellWidth, thumbnailWidth) + 2 * kPadding;
    grid.cellHeight = kPadding + kThumbnailHeight + kCaptionHeight + kPadding;
    // Columns for a sheet about as wide as it is high.
    const double square = std::sqrt(static_cast<double>(count) * grid.cellHeight / grid.cellWidth);
    grid.columns = std::clamp(static_cast<int>(std::lround(square)), 1, count);
    grid.rows = (count + grid.columns - 1) / grid.columns;
    grid.width = grid.columns * grid.cellWidth;
    grid.height = grid.rows * grid.cellHeight;
    return grid;
}

engine::Image ReviewSheets::downscale(const engine::Image& image, int width, int height) {
    engine::Image result;
    if (image.isEmpty() || width <= 0 || height <= 0)
        return result;
    const int sourceWidth = image.getWidth();
    const std::vector<std::uint8_t>& source = image.getData();
    const auto across = tapsFor(sourceWidth, width);
    const auto down = tapsFor(image.getHeight(), height);
    // Premultiplied so that the colour of clear pixels does not bleed into visible ones.
    std::vector<float> rows(static_cast<std::size_t>(image.getHeight()) * width * 4, 0.f);
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < width; ++x) {
            float* out = &rows[(static_cast<std::size_t>(y) * width + x) * 4];
            for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
                const std::uint8_t* in = &source[(static_cast<std::size_t>(y) * sourceWidth + tap.index) * 4];
                const float alpha = in[3] * tap.weight;
                out[0] += in[0] * alpha;
                out[1] += in[1] * alpha;
                out[2] += in[2] * alpha;
                out[3] += alpha;
            }
        }
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0.f, 0.f, 0.f, 0.f};
            for (const Tap& tap : down[static_cast<std::size_t>(y)]) {
                const float* in = &rows[(static_cast<std::size_t>(tap.index) * width + x) * 4];
                for (int channel = 0; channel < 4; ++channel)
                    sum[channel] += in[channel] * tap.weight;
            }
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int channel = 0; channel < 3; ++channel)
                out[channel] =
                    sum[3] > 0.f
                        ? static_cast<std::uint8_t>(std::clamp(std::lround(sum[channel] / sum[3]), 0L, 255L))
                        : 0;
            out[3] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[3]), 0L, 255L));
        }
    }
    result.initWithRawData(width, height, std::move(pixels));
    return result;
}

ReviewSheets::Result ReviewSheets::writeAll(const std::string& folder, const std::string& fontFile) {
    Result result;
    std::map<GroupKey, std::vector<Shot>> groups;
    if (!listShots(folder, groups, result.error))
        return result;
    if (groups.empty()) {
        result.error = "no screen_<screen>_<style>_<W>x<H>.png screenshots in " + folder;
        return result;
    }
    for (auto& [key, shots] : groups) {
        std::sort(shots.begin(), shots.end(),
                  [](const Shot& a, const Shot& b) { return a.screen < b.screen; });
        // Decoding and shrinking the screenshots is most of the work, and each is on its own: they
        // are shared out between threads. The sheet is then drawn on this one, which the engine's
        // nodes belong to.
        const std::vector<engine::Image> thumbnails = thumbnailsOf(shots);
        std::vector<Thumbnail> sheetThumbnails;
        for (std::size_t index = 0; index < shots.size(); ++index) {
            if (thumbnails[index].isEmpty()) {
                engine::Log::warning(kTag, "skipped " + shots[index].path.string() + ": not a readable PNG");
                ++result.skipped;
                continue;
            }
            sheetThumbnails.push_back({shots[index].screen, &thumbnails[index]});
        }
        if (sheetThumbnails.empty())
            continue;
        const auto& [style, width, height] = key;
        const std::string file =
            (std::filesystem::path(folder) /
             ("sheet_" + style + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png"))
                .string();
        if (!drawSheet(sheetThumbnails, fontFile, file)) {
            result.error = "cannot draw or write " + file;
            return result;
        }
        result.sheets.push_back(file);
    }
    std::sort(result.sheets.begin(), result.sheets.end());
    return result;
}
