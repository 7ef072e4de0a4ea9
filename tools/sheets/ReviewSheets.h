#pragma once
// Review sheets of the layout screenshots: every screen_<screen>_<style>_<W>x<H>.png of a folder,
// grouped by style and window size, shrunk to one height and tiled with its screen name under it
// into sheet_<style>_<W>x<H>.png, drawn headless with the software renderer.

#include <string>
#include <vector>

#include "engine/platform/Image.h"

class ReviewSheets final {
public:
    // Thumbnails are this many pixels high; a cell is never narrower than kMinCellWidth, so that
    // the captions of tall, narrow screens stay readable.
    static constexpr int kThumbnailHeight = 240;
    static constexpr int kMinCellWidth = 220;
    static constexpr int kPadding = 8;
    static constexpr int kCaptionHeight = 28;

    // Where each thumbnail goes: `columns` x `rows` cells of one size, the sheet `width` x `height`
    // pixels.
    struct Grid {
        int columns = 0;
        int rows = 0;
        int cellWidth = 0;
        int cellHeight = 0;
        int width = 0;
        int height = 0;
    };
    // The grid for `count` thumbnails of at most `thumbnailWidth` pixels: about as wide as high.
    static Grid gridFor(int count, int thumbnailWidth);

    // `image` at `width` x `height` pixels, every output pixel the average of the source area it
    // covers (weighted by alpha), so thin lines and text stay visible instead of being dropped.
    static engine::Image downscale(const engine::Image& image, int width, int height);

    struct Result {
        std::vector<std::string> sheets;  // the files written, sorted
        int skipped = 0;                  // screenshots that could not be read
        std::string error;                // empty when every sheet was written
    };
    // Writes the sheets of `folder` into it, captions in the bitmap font `fontFile`. A screenshot
    // that cannot be decoded is skipped with one log line; a folder that cannot be listed, one with
    // no screenshots or a sheet that cannot be written sets `error`.
    static Result writeAll(const std::string& folder, const std::string& fontFile);
};
