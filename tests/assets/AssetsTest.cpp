// Checks the generated resource root: every picture, bitmap font and sound the game names exists
// in a usable form, so no style lookup or label ever falls back for want of a file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Only the root is fixed here. Each test joins it with a relative name from the tables below, so
// the tables hold forward-slash paths without a leading slash; an absolute name would replace the
// root in the join.
const fs::path kAssetRoot = fs::path(QUADRIM_BUILD_DIR) / "assets";

// Every picture file named by the Day, Night, Winter and BOX texture tables.
const std::vector<std::string> kTextureFiles = {
    "tutorialArrowMove.png",
    "tutorialArrowMove_RDStyle.png",
    "tutorialArrowPlus.png",
    "tutorialArrowPlus_RDStyle.png",
    "big_star_empty.png",
    "big_star_empty_Olded.png",
    "big_star_full.png",
    "big_star_full_RDStyle.png",
    "big_star_full_Olded.png",
    "star_empty.png",
    "star_empty_Olded.png",
    "star_full.png",
    "star_full_RDStyle.png",
    "star_full_Olded.png",
    "tileBackground.png",
    "tileBackground_RDStyle.png",
    "tileBackground_Olded.png",
    "playgroundTile_Olded.png",
    "playgroundBackground.png",
    "playgroundBackground_5x5_RDStyle.png",
    "playgroundBackground_RDStyle.png",
    "scoreBackground.png",
    "scoreBackground_RDStyle.png",
    "scoreBackground_Olded.png",
    "scoreChallenges.png",
    "scoreChallenges_RDStyle.png",
    "scoreChallenges_Olded.png",
    "multiplayer_border_Olded.png",
    "multiplayer_border_long_Olded.png",
    "menuButtonsBack_RDStyle.png",
    "menuButtonsBack_Olded.png",
    "small_button_back_RDStyle.png",
    "long_button_back_Olded.png",
    "short_button_back_RDStyle.png",
    "small_button_back_Olded.png",
    "menuToggle_RDStyle.png",
    "gameMenuButton.png",
    "gameMenuButton_RDStyle.png",
    "gameMenuButton_Olded.png",
    "gameTutorialButton.png",
    "gameTutorialButton_RDStyle.png",
    "gameTutorialButton_Olded.png",
    "gameExitButton.png",
    "gameExitButton_RDStyle.png",
    "gameExitButton_Olded.png",
    "game_max.png",
    "game_min.png",
    "Icon-100.png",
};

// scale is relative to ImagesBig: a picture 440 pixels wide there should be 220 wide in
// ImagesSmall and 880 wide in ImagesVeryBig.
struct PictureFolder {
    const char* name;
    double scale;  // pixels per design point
};
const std::array<PictureFolder, 3> kPictureFolders = {{
    {"ImagesSmall", 0.5},
    {"ImagesBig", 1.0},
    {"ImagesVeryBig", 2.0},
}};

// The 32 registered bitmap fonts: four families in eight sizes.
const std::vector<std::string> kFontFiles = {
    "fonts/mainFont_10.fnt",       "fonts/mainFont_20.fnt",       "fonts/mainFont_30.fnt",
    "fonts/mainFont_50.fnt",       "fonts/mainFont_110.fnt",      "fonts/mainFont_150.fnt",
    "fonts/mainFont_200.fnt",      "fonts/mainFont_300.fnt",      "fonts/mainFontLight_10.fnt",
    "fonts/mainFontLight_20.fnt",  "fonts/mainFontLight_30.fnt",  "fonts/mainFontLight_50.fnt",
    "fonts/mainFontLight_110.fnt", "fonts/mainFontLight_150.fnt", "fonts/mainFontLight_200.fnt",
    "fonts/mainFontLight_300.fnt", "fonts/rounded_10.fnt",        "fonts/rounded_20.fnt",
    "fonts/rounded_30.fnt",        "fonts/rounded_50.fnt",        "fonts/rounded_110.fnt",
    "fonts/rounded_150.fnt",       "fonts/rounded_200.fnt",       "fonts/rounded_300.fnt",
    "fonts/olded_10.fnt",          "fonts/olded_20.fnt",          "fonts/olded_30.fnt",
    "fonts/olded_50.fnt",          "fonts/olded_110.fnt",         "fonts/olded_150.fnt",
    "fonts/olded_200.fnt",         "fonts/olded_300.fnt",
};

// minSeconds is an inclusive lower bound. It is tiny for the effects, 0.02 s being 882 samples at
// 44100 Hz, and long for the music, so a short stub in its place fails.
struct SoundFile {
    const char* file;
    double minSeconds;
};
const std::array<SoundFile, 4> kSoundFiles = {{
    {"audio/moveSound.ogg", 0.02},
    {"audio/clockSound.ogg", 0.02},
    {"audio/menuSound.ogg", 0.02},
    {"audio/backgroundMusic.ogg", 20.0},
}};

// What is kept of a decoded file. The pixels themselves are freed before decodePng returns.
struct Picture {
    int width = 0;
    int height = 0;
    bool anyInk = false;  // at least one pixel that is not fully transparent
};

// Asks stb_image for four channels whatever the file stores, so the alpha scan can use a fixed
// stride of 4; a picture without alpha comes back opaque and counts as ink. The file's own channel
// count lands in channels and plays no part. Answers nullopt when the file is missing or cannot be
// decoded.
std::optional<Picture> decodePng(const fs::path& path) {
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        return std::nullopt;
    }
    Picture picture{w, h, false};
    // Alpha is the fourth byte of each pixel, so the scan starts at 3: a 2x1 picture has 8 bytes
    // and visits 3 and 7. The sides are widened before multiplying so that the product is not
    // computed in int.
    for (size_t i = 3; i < static_cast<size_t>(w) * static_cast<size_t>(h) * 4; i += 4) {
        if (pixels[i] != 0) {
            picture.anyInk = true;
            // Leaves the loop, not the function, so that the pixels are still freed below.
            break;
        }
    }
    stbi_image_free(pixels);
    return picture;
}

// A file that cannot be opened gives an empty vector, not an error, so callers must check the
// size. Stream buffer iterators are used because they skip no whitespace bytes.
std::vector<unsigned char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// key=value pairs of one BMFont text line; quoted values lose their quotes.
std::map<std::string, std::string> fields(const std::string& line) {
    // For example, page id=0 file="a b.png" becomes id -> 0 and file -> a b.png; the tag "page" is
    // read first and dropped.
    std::map<std::string, std::string> out;
    std::istringstream in(line);
    std::string word;
    in >> word;  // the line's tag
    while (in >> word) {
        // Splits at the first '=', so a value may itself contain one. Words without any '=' are
        // skipped.
        const auto eq = word.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string value = word.substr(eq + 1);
        if (!value.empty() && value.front() == '"') {
            // Words are joined until the closing quote turns up: "Main followed by Font" becomes
            // "Main Font". The size test is needed because a lone quote is both front and back of
            // its word and would otherwise pass as closed. A run of spaces inside the quotes
            // shrinks to one.
            while (value.size() < 2 || value.back() != '"') {  // a quoted value may hold spaces
                std::string more;
                // The line ended before a closing quote, so there is nothing left to join.
                if (!(in >> more)) {
                    break;
                }
                value += " " + more;
            }
            // Drops the first and last character. For an empty quoted value the length is 2 - 2 =
            // 0, which leaves an empty string; a single character also ends up empty instead of
            // wrapping the unsigned length.
            value = value.substr(1, value.size() >= 2 ? value.size() - 2 : 0);
        }
        out[word.substr(0, eq)] = value;
    }
    return out;
}

// Answers -1 for a missing key, for text that does not start with a number and for a number too
// big for int. A written -1 looks the same, so this suits only fields where a negative value is
// wrong anyway.
int intField(const std::map<std::string, std::string>& f, const std::string& key) {
    const auto it = f.find(key);
    if (it == f.end()) {
        return -1;
    }
    try {
        return std::stoi(it->second);
    } catch (const std::exception&) {
        return -1;
    }
}

// Minimal BMFont check; answers the first problem found, or an empty string.
std::string checkFnt(const fs::path& path, int expectedSize) {
    // Works in two passes: the loop collects all the lines, then the checks run from the header
    // down to single glyphs. The order matters, as the page and glyph checks rely on sizes and
    // counts that the earlier ones have accepted.
    std::ifstream in(path);
    if (!in) {
        return "cannot open " + path.string();
    }
    // These start at -1 so that a font lacking the info, common or chars line fails the checks
    // below as a bad value would.
    int lineHeight = -1;
    int scaleW = -1;
    int scaleH = -1;
    int pageCount = -1;
    int declaredChars = -1;
    int infoSize = -1;
    std::vector<std::string> pageFiles;
    // Kept beside the list of char lines to expose duplicates: a repeated id makes the set smaller
    // than the list.
    std::set<int> ids;
    std::vector<std::map<std::string, std::string>> chars;
    std::string line;
    while (std::getline(in, line)) {
        // A line without a space is its own tag, since find then gives npos and substr takes
        // everything.
        const std::string tag = line.substr(0, line.find(' '));
        const auto f = fields(line);
        if (tag == "info") {
            infoSize = intField(f, "size");
        } else if (tag == "common") {
            lineHeight = intField(f, "lineHeight");
            scaleW = intField(f, "scaleW");
            scaleH = intField(f, "scaleH");
            pageCount = intField(f, "pages");
        } else if (tag == "page") {
            const int id = intField(f, "id");
            // Page ids must run 0, 1, 2 and so on, because a page's place in pageFiles stands for
            // its id. A first page line with id=1 is refused while the list is still empty. The
            // test for "file" also keeps the at() below from throwing.
            if (id != static_cast<int>(pageFiles.size()) || !f.count("file")) {
                return "page line out of order: " + line;
            }
            pageFiles.push_back(f.at("file"));
        } else if (tag == "chars") {
            declaredChars = intField(f, "count");
        } else if (tag == "char") {
            ids.insert(intField(f, "id"));
            chars.push_back(f);
        }
    }
    if (infoSize != expectedSize) {
        return "info size " + std::to_string(infoSize) + ", file name says " + std::to_string(expectedSize);
    }
    if (lineHeight <= 0 || scaleW <= 0 || scaleH <= 0 || pageCount <= 0) {
        return "missing or bad common line";
    }
    if (static_cast<int>(pageFiles.size()) != pageCount) {
        return "common says " + std::to_string(pageCount) + " pages, found " +
               std::to_string(pageFiles.size());
    }
    // Two separate faults share this message: a declared count that differs from the char lines
    // read, and an id used twice.
    if (declaredChars != static_cast<int>(chars.size()) || ids.size() != chars.size()) {
        return "chars count " + std::to_string(declaredChars) + " but " + std::to_string(chars.size()) +
               " char lines (" + std::to_string(ids.size()) + " distinct)";
    }
    // Covers the printable ASCII range from space to tilde, both ends included. Glyph ids are
    // compared directly with character codes.
    for (int c = 0x20; c <= 0x7e; ++c) {
        if (!ids.count(c)) {
            return "no glyph for character " + std::to_string(c);
        }
    }
    for (const std::string& page : pageFiles) {
        // Page names are resolved beside the font file, not against the asset root, which lets
        // FontCheckTest check a copy in a temporary folder.
        const auto picture = decodePng(path.parent_path() / page);
        if (!picture) {
            return "page " + page + " missing or not a PNG";
        }
        // The real picture must have the declared size, since the glyph rectangles below are
        // compared with scaleW and scaleH only.
        if (picture->width != scaleW || picture->height != scaleH || !picture->anyInk) {
            return "page " + page + " does not match scaleW/scaleH or is blank";
        }
    }
    for (const auto& c : chars) {
        const int x = intField(c, "x");
        const int y = intField(c, "y");
        const int w = intField(c, "width");
        const int h = intField(c, "height");
        const int page = intField(c, "page");
        // A rectangle may touch the edge: x=500 with width=12 fits a 512 wide page. Zero width or
        // height is allowed, as for a space, while a missing field reads as -1 and is refused.
        // Page ids are zero-based, so page must stay below pageCount.
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > scaleW || y + h > scaleH || page < 0 ||
            page >= pageCount || intField(c, "xadvance") < 0) {
            return "char " + c.at("id") + " lies outside its page";
        }
    }
    return {};
}

// Duration of an Ogg Vorbis stream: the last page's granule position over the sample rate.
std::optional<double> oggVorbisSeconds(const std::vector<unsigned char>& bytes) {
    // Seven bytes: a packet type byte of 1, then the word. The hex escape ends before the v, which
    // is not a hex digit.
    static const std::string kVorbisId = "\x01vorbis";
    // Reads n bytes, lowest first, by starting at the highest one: 44 AC 00 00 in hex gives
    // 0xAC44, or 44100. It does no bounds check, so the lengths must be tested before it is
    // called.
    const auto little = [&](size_t at, int n) {
        std::uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i) {
            v = (v << 8) | bytes[at + static_cast<size_t>(i)];
        }
        return v;
    };
    // A copy as a string gives find and rfind; building it from a range keeps zero bytes.
    const std::string text(bytes.begin(), bytes.end());
    const size_t id = text.find(kVorbisId);
    const size_t last = text.rfind("OggS");
    // The sums match the furthest byte read below: the rate ends at id + 12 + 4 and the granule
    // position at last + 6 + 8. The npos tests come first so that no offset is added to npos.
    if (id == std::string::npos || last == std::string::npos || id + 16 > bytes.size() ||
        last + 14 > bytes.size()) {
        return std::nullopt;
    }
    // The rate follows seven identification bytes, a four-byte version and one channel byte, hence
    // offset 12.
    const auto rate = little(id + 12, 4);
    if (rate == 0) {
        return std::nullopt;
    }
    // A last granule position of 882000 at 44100 Hz gives 20.0 seconds, just enough for the
    // music's minimum.
    return static_cast<double>(little(last + 6, 8)) / static_cast<double>(rate);
}

// GoogleTest accepts only letters, digits and underscores in parameter names. Folder and extension
// stay in the result: fonts/olded_10.fnt becomes fonts_olded_10_fnt. The cast is there because
// isalnum is undefined for negative char values.
std::string fileStem(const std::string& name) {
    std::string out;
    for (char c : name) {
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return out;
}

// --- Pictures -----------------------------------------------------------------------------------

class PictureTest : public ::testing::TestWithParam<std::tuple<std::string, PictureFolder>> {};

// Runs once for each pairing of file and folder. The ASSERT lines stop a case before an empty
// optional is dereferenced.
TEST_P(PictureTest, ExistsDecodesAndMatchesItsFolderScale) {
    const auto& [file, folder] = GetParam();
    const fs::path path = kAssetRoot / folder.name / file;
    ASSERT_TRUE(fs::exists(path)) << path;
    const auto picture = decodePng(path);
    ASSERT_TRUE(picture) << path << " does not decode as PNG";
    EXPECT_TRUE(picture->anyInk) << path << " is fully transparent";

    // The same picture in the 1x folder fixes the design size the other folders scale.
    const auto design = decodePng(kAssetRoot / "ImagesBig" / file);
    ASSERT_TRUE(design);
    // One pixel of slack absorbs rounding: a design width of 45 halves to 22.5, so 22 and 23 both
    // pass. In the ImagesBig cases both sides come from the same file.
    EXPECT_NEAR(picture->width, design->width * folder.scale, 1.0) << path;
    EXPECT_NEAR(picture->height, design->height * folder.scale, 1.0) << path;
}

INSTANTIATE_TEST_SUITE_P(AllStylesAllFolders, PictureTest,
                         ::testing::Combine(::testing::ValuesIn(kTextureFiles),
                                            ::testing::ValuesIn(kPictureFolders)),
                         [](const auto& info) {
                             // The folder has to be part of the name, since the same file occurs
                             // once per folder: star_full_png_ImagesSmall.
                             return fileStem(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// The indent is 440 / 44 = 10, five indents take 50, and the remaining 390 split over four tiles
// gives 97.5. The 5x5 picture goes through the same sum because only its overall size matters
// here.
TEST(BoardPictureTest, BoardsAre440PointsSoA4x4TileIs97AndAHalf) {
    for (const char* file : {"playgroundBackground.png", "playgroundBackground_RDStyle.png",
                             "playgroundBackground_5x5_RDStyle.png"}) {
        const auto picture = decodePng(kAssetRoot / "ImagesBig" / file);
        ASSERT_TRUE(picture) << file;
        EXPECT_EQ(picture->width, 440) << file;
        EXPECT_EQ(picture->height, 440) << file;
        const double indent = picture->width / (4.0 * 11.0);
        EXPECT_DOUBLE_EQ((picture->width - 5 * indent) / 4.0, 97.5) << file;
    }
}

// --- Bitmap fonts -------------------------------------------------------------------------------

class FontTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FontTest, ParsesWithPagesAndEveryPrintableCharacter) {
    const std::string& file = GetParam();
    const std::string stem = fs::path(file).stem().string();
    const int size = std::stoi(stem.substr(stem.rfind('_') + 1));
    EXPECT_EQ(checkFnt(kAssetRoot / file, size), "");
}

INSTANTIATE_TEST_SUITE_P(AllFamiliesAllSizes, FontTest, ::testing::ValuesIn(kFontFiles),
                         [](const auto& info) { return fileStem(info.param); });

// The checker itself must notice broken fonts, or the suite above proves nothing.
TEST(FontCheckTest, RejectsCountMismatchMissingPagesAndWrongSize) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("quadrim_fnt_check_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path good = kAssetRoot / "fonts/mainFont_10.fnt";
    std::ifstream in(good);
    std::stringstream text;
    text << in.rdbuf();
    const std::string original = text.str();
    // checkFnt looks for the page beside the font, so the picture has to be copied too.
    // Overwriting allows for a folder left from an earlier run.
    fs::copy_file(kAssetRoot / "fonts/mainFont_10_0.png", dir / "mainFont_10_0.png",
                  fs::copy_options::overwrite_existing);

    // An empty from means the text is left alone and only size varies.
    struct Case {
        const char* what;
        std::string from;
        std::string to;
        int size;
    };
    const std::vector<Case> cases = {
        {"unchanged copy passes", "", "", 10},
        {"wrong size in name", "", "", 20},
        {"chars count off by one", "chars count=", "chars count=1", 10},
        {"missing page file", "file=\"mainFont_10_0.png\"", "file=\"nothere.png\"", 10},
        {"page count too high", "pages=1", "pages=2", 10},
        {"no common line", "common ", "uncommon ", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body = original;
        if (!c.from.empty()) {
            const auto at = body.find(c.from);
            // Without this stop, a pattern that no longer occurs in the font would leave nothing
            // to replace.
            ASSERT_NE(at, std::string::npos);
            body.replace(at, c.from.size(), c.to);
        }
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // checkFnt reads it. Opening it also truncates the previous case's file.
        std::ofstream(dir / "mainFont_10.fnt") << body;
        const std::string problem = checkFnt(dir / "mainFont_10.fnt", c.size);
        // Checks both directions at once: only the unchanged copy may pass and the others must
        // report something. That case is recognised by its text, so the two strings must be
        // changed together.
        EXPECT_EQ(problem.empty(), std::string(c.what) == "unchanged copy passes") << problem;
    }
    fs::remove_all(dir);
}

// --- Sounds and music ---------------------------------------------------------------------------

class SoundTest : public ::testing::TestWithParam<SoundFile> {};

TEST_P(SoundTest, IsAnOggVorbisFileOfUsefulLength) {
    const fs::path path = kAssetRoot / GetParam().file;
    const auto bytes = readBytes(path);
    // Guards the four-byte read on the next line, and also catches a missing file, which readBytes
    // returns as empty.
    ASSERT_GT(bytes.size(), 4u) << path;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS") << path;
    const auto seconds = oggVorbisSeconds(bytes);
    ASSERT_TRUE(seconds) << path << " holds no Vorbis stream";
    EXPECT_GE(*seconds, GetParam().minSeconds) << path;
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundTest, ::testing::ValuesIn(kSoundFiles),
                         [](const auto& info) { return fileStem(info.param.file); });

}  // namespace
