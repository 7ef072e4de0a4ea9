/*
 * Checks the analytics log through the file it leaves on disk: each test appends to a log in its
 * own temporary folder, mostly with a fixed clock, then reads the lines back. Plain lines are
 * compared as text. Awkward ones go through a real JSON parser, so what counts is what a consumer
 * would read and not how the log chose to escape it. Rotation is checked by counting the lines in
 * both files after writes of one known length.
 */
#include "host/AnalyticsLog.h"

#include <gtest/gtest.h>
#include <rapidjson/reader.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace host {
namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The members of a flat JSON object of strings, in order; `ok` false unless the whole line is one
// such object. The reader parses in place, which keeps RapidJSON 1.1 off its (sanitizer-unfriendly)
// internal stack.
struct ParsedLine {
    bool ok = false;
    std::vector<std::pair<std::string, std::string>> members;
    // The first member of that name wins, and an absent one gives a marker text, so that a lost
    // field cannot pass for an empty one.
    std::string get(const std::string& name) const {
        for (const auto& [key, value] : members) {
            if (key == name)
                return value;
        }
        return "<missing>";
    }
};

// The line is taken by value because the in-place parser writes decoded text over its input; the
// handler copies each piece out before that buffer goes.
ParsedLine parse(std::string line) {
    struct Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
        ParsedLine* parsed = nullptr;
        int depth = 0;
        bool Default() { return false; }  // numbers, arrays, nulls: not what the log writes
        // The one outer object is depth 1. A nested object would make it 2, and a false result
        // stops the reader with an error.
        bool StartObject() { return ++depth == 1; }
        bool EndObject(rapidjson::SizeType) { return --depth == 0; }
        bool Key(const char* text, rapidjson::SizeType length, bool) {
            // A repeated key adds a second member instead of replacing the first, so a count of
            // the members shows it.
            parsed->members.emplace_back(std::string(text, length), std::string());
            return true;
        }
        bool String(const char* text, rapidjson::SizeType length, bool) {
            // A value belongs to the key pushed just before it; a line that is only a bare string
            // comes here with no key and is turned down.
            if (parsed->members.empty())
                return false;
            parsed->members.back().second.assign(text, length);
            return true;
        }
    };
    ParsedLine parsed;
    Handler handler;
    handler.parsed = &parsed;
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(line.data());
    // Without the validating flag the reader could let malformed UTF-8 through, and a bad byte
    // left in the log would go unnoticed.
    parsed.ok =
        !reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag>(stream, handler)
             .IsError();
    return parsed;
}

class AnalyticsLogTest : public ::testing::Test {
protected:
    test_support::TempFolder folder;
    AnalyticsLog::Clock clock = [] { return std::string("2026-05-01T10:00:00Z"); };
};

TEST_F(AnalyticsLogTest, OneJsonObjectPerLine) {
    ASSERT_FALSE(folder.path().empty());
    AnalyticsLog log(folder.path(), clock);
    EXPECT_EQ(log.getPath(), folder.path() + "analytics.log");
    ASSERT_TRUE(log.appendScreen("Classic_4x4"));
    ASSERT_TRUE(log.appendEvent("BUTTON_CLICKED", "CLICKED", "MENU"));

    // The log is still alive here, so each append must have reached the file by the time it
    // returned.
    const auto lines = readLines(log.getPath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"time":"2026-05-01T10:00:00Z","kind":"screen","name":"Classic_4x4"})");
    EXPECT_EQ(
        lines[1],
        R"({"time":"2026-05-01T10:00:00Z","kind":"event","category":"BUTTON_CLICKED","action":"CLICKED","label":"MENU"})");
    EXPECT_EQ(std::filesystem::status(log.getPath()).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
}

TEST_F(AnalyticsLogTest, AwkwardTextsStayInsideTheirField) {
    struct Case {
        std::string label;
        std::string expected;  // as read back by a JSON parser
    };
    // Bytes outside valid UTF-8 each read back as one U+FFFD (EF BF BD): the cut E2 82 gives two,
    // the surrogate ED A0 80 gives three. Valid multibyte text and control characters come back
    // unchanged.
    const std::vector<Case> cases = {
        {"", ""},
        {R"(quote " and backslash \)", R"(quote " and backslash \)"},
        {"two\nlines\r\tand\x01 control", "two\nlines\r\tand\x01 control"},
        {R"(","kind":"forged)", R"(","kind":"forged)"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    AnalyticsLog log(folder.path(), clock);
    for (const Case& c : cases)
        ASSERT_TRUE(log.appendEvent("ERROR", "FILE", c.label));

    const auto lines = readLines(log.getPath());
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const ParsedLine parsed = parse(lines[i]);
        ASSERT_TRUE(parsed.ok) << lines[i];
        // These are time, kind, category, action and label; one more would mean that a label
        // closed its string and added a field of its own.
        ASSERT_EQ(parsed.members.size(), 5u);
        EXPECT_EQ(parsed.members[1], (std::pair<std::string, std::string>{"kind", "event"}));
        EXPECT_EQ(parsed.get("label"), cases[i].expected);
    }
}

TEST_F(AnalyticsLogTest, RotatesBeforeTheLimitIsPassed) {
    const std::size_t limit = 300;
    AnalyticsLog log(folder.path(), clock, limit);
    const std::string lineText =
        AnalyticsLog::formatLine("2026-05-01T10:00:00Z", "screen", {{"name", "Survival_5x5"}}) + "\n";
    // A line is 70 bytes with its newline, so 300 / 70 lets 4 lines (280 bytes) in; a fifth would
    // make 350.
    const std::size_t perFile = limit / lineText.size();

    for (std::size_t i = 0; i < perFile; ++i)
        ASSERT_TRUE(log.appendScreen("Survival_5x5"));
    EXPECT_FALSE(std::filesystem::exists(log.getRotatedPath()));
    EXPECT_LE(std::filesystem::file_size(log.getPath()), limit);

    ASSERT_TRUE(log.appendScreen("Survival_5x5"));  // would pass the limit: rotate first
    EXPECT_EQ(readLines(log.getRotatedPath()).size(), perFile);
    EXPECT_EQ(readLines(log.getPath()).size(), 1u);

    for (std::size_t i = 0; i < perFile; ++i)  // the next rotation replaces the old ".1"
        ASSERT_TRUE(log.appendScreen("Survival_5x5"));
    // The file held one line already, so three more filled it and the fourth rotated: 4 lines in
    // the old file again, 1 in the new.
    EXPECT_EQ(readLines(log.getRotatedPath()).size(), perFile);
    EXPECT_EQ(readLines(log.getPath()).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(log.getPath() + ".2"));
}

TEST_F(AnalyticsLogTest, DefaultLimitIsOneMebibyteAndDefaultStampIsUtc) {
    EXPECT_EQ(AnalyticsLog::kDefaultMaxBytes, 1048576u);
    const std::string stamp = AnalyticsLog::utcNow();
    // The time is the real one here, so just the shape is checked: 4 is the index of the first
    // dash, 10 that of the T.
    ASSERT_EQ(stamp.size(), 20u);
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], 'T');
    EXPECT_EQ(stamp.back(), 'Z');
}

TEST_F(AnalyticsLogTest, UnwritableFolderFailsWithoutThrowing) {
    // A path below a plain file cannot be created by any user, while a folder without write
    // permission would not stop root.
    std::ofstream(folder.path() + "plain-file") << "x";
    AnalyticsLog log(folder.path() + "plain-file/inside", clock);
    EXPECT_FALSE(log.appendScreen("Classic_4x4"));
}

}  // namespace
}  // namespace host
