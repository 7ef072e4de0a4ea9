// quadrim_sheets SCREENSHOT_FOLDER: writes sheet_<style>_<W>x<H>.png into the folder, one per style
// and window size of its screen_*.png screenshots. Exits non-zero when the folder cannot be read,
// holds no screenshots or a sheet cannot be written; damaged screenshots are only skipped.

#include <cstdio>
#include <string>

#include "ReviewSheets.h"
#include "engine/base/AutoreleasePool.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fprintf(stderr, "usage: quadrim_sheets SCREENSHOT_FOLDER\n");
        return argc == 2 ? 0 : 2;
    }
    engine::AutoreleasePool pool;
    const ReviewSheets::Result result = ReviewSheets::writeAll(argv[1], QUADRIM_SHEETS_FONT);
    for (const std::string& sheet : result.sheets)
        std::printf("%s\n", sheet.c_str());
    if (result.skipped > 0)
        std::fprintf(stderr, "quadrim_sheets: %d screenshots skipped\n", result.skipped);
    if (!result.error.empty()) {
        std::fprintf(stderr, "quadrim_sheets: %s\n", result.error.c_str());
        return 1;
    }
    return 0;
}
