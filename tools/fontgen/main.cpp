// quadrim_fontgen: renders a font face at one pixel size into an AngelCode BMFont text file and
// PNG pages. Usage:
//   quadrim_fontgen --font FILE [--fallback FILE]... --size PX [--charset UTF8FILE] --out PATH
// writes PATH.fnt and PATH_0.png, PATH_1.png, ... Glyphs missing from the main face are taken from
// the fallback faces in order; printable ASCII must be in one of them.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "PngPage.h"
#include "engine/fonts/BitmapFontMaker.h"
#include "engine/fonts/GlyphSet.h"

namespace {

struct Options {
    std::string font;
    std::vector<std::string> fallbacks;
    int size = 0;
    std::string charset;
    std::string out;
};

// Reads the arguments as option and value pairs, so every option needs a value. A repeated option
// overwrites the earlier one, except --fallback, which adds to the list in the order given.
// Nothing is checked for existence here; the files are opened later in main.
bool parseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "fontgen: " << arg << " needs a value\n";
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--font") {
            options.font = value;
        } else if (arg == "--fallback") {
            options.fallbacks.push_back(value);
        } else if (arg == "--size") {
            try {
                options.size = std::stoi(value);
            } catch (const std::exception&) {
                // std::stoi throws on text without a leading number and on values too large for
                // int. Zero lies below the minimum of 4, so the range check below turns both cases
                // into the usage message.
                options.size = 0;
            }
        } else if (arg == "--charset") {
            options.charset = value;
        } else if (arg == "--out") {
            options.out = value;
        } else {
            std::cerr << "fontgen: unknown option " << arg << "\n";
            return false;
        }
    }
    if (options.font.empty() || options.out.empty() || options.size < 4 || options.size > 1000) {
        std::cerr << "usage: quadrim_fontgen --font FILE [--fallback FILE]... --size PX(4-1000) "
                     "[--charset UTF8FILE] --out PATH\n";
        return false;
    }
    return true;
}

// Reads the whole file unchanged; binary mode prevents newline translation. When the file cannot
// be opened, text keeps its old value. An empty file counts as success and gives an empty string.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, options)) {
        // Exit code 2 means bad arguments; later failures return 1.
        return 2;
    }
    engine::GlyphSet glyphSet;
    if (!options.charset.empty()) {
        std::string text;
        if (!readFile(options.charset, text)) {
            std::cerr << "fontgen: cannot read " << options.charset << "\n";
            return 1;
        }
        if (!glyphSet.addUtf8(text)) {
            std::cerr << "fontgen: " << options.charset << " is not valid UTF-8\n";
            return 1;
        }
    }

    // The main face goes first and the fallbacks follow in command-line order, because that order
    // decides which face supplies a glyph.
    std::vector<std::string> files{options.font};
    files.insert(files.end(), options.fallbacks.begin(), options.fallbacks.end());
    // Sized once before the loop, so no string moves after a face has been made from it.
    std::vector<std::string> data(files.size());
    std::vector<engine::BitmapFontMaker::Face> faces;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!readFile(files[i], data[i])) {
            std::cerr << "fontgen: cannot open font " << files[i] << "\n";
            return 1;
        }
        faces.push_back({data[i], files[i]});
    }
    const std::filesystem::path outPath(options.out);
    engine::BitmapFont font;
    std::string error;
    // Only the last part of the path goes to the maker, while the files are written under the full
    // path. For --out build/menu the maker gets "menu" and the first page goes to
    // build/menu_0.png.
    if (!engine::BitmapFontMaker::make(faces, options.size, glyphSet, outPath.filename().string(), font,
                                       error)) {
        std::cerr << "fontgen: " << error << "\n";
        return 1;
    }
    // Skipped characters only produce a warning and do not change the exit code. The cast makes
    // the code point print as a number, and std::dec undoes std::hex, which would otherwise stay
    // set on the stream.
    for (char32_t cp : font.skipped) {
        std::cerr << "fontgen: warning: U+" << std::hex << static_cast<unsigned>(cp) << std::dec
                  << " missing from every face, skipped\n";
    }
    for (size_t p = 0; p < font.pages.size(); ++p) {
        engine::BitmapFont::Page& page = font.pages[p];
        const std::string file = options.out + "_" + std::to_string(p) + ".png";
        // The pixels are moved out rather than copied, so page.alpha must not be used after this
        // line.
        if (!fontgen::PngPage(page.width, page.height, std::move(page.alpha)).write(file, error)) {
            std::cerr << "fontgen: " << error << "\n";
            return 1;
        }
    }

    // Write the .fnt last and atomically: its presence means the pages are complete.
    const std::string fntPath = options.out + ".fnt";
    // The temporary file sits beside its target, which keeps the rename within one directory.
    const std::string tmpPath = fntPath + ".tmp";
    {
        std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
        out << font.fnt;
        // Flushing before the test brings buffered write errors to light. The enclosing block then
        // closes the stream before the rename.
        out.flush();
        if (!out) {
            std::cerr << "fontgen: cannot write " << tmpPath << "\n";
            return 1;
        }
    }
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing.
    std::filesystem::rename(tmpPath, fntPath, ec);
    if (ec) {
        std::cerr << "fontgen: cannot rename " << tmpPath << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
