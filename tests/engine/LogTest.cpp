/*
 * Checks how log lines are formatted, escaped, filtered by level and handed to a replaceable sink.
 * The format tests compare exact strings, both from the formatting calls and from lines that went
 * through Log::write into a LogCapture. Sink and minimum level are shared by all callers, so each
 * change has to be undone: a LogCapture gives the level back when its scope ends, and tests that
 * call setSink put the earlier sink back themselves. The last test writes from several threads at
 * once into a sink without a lock of its own.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/LogCapture.h"

namespace engine {
namespace {

using Level = Log::Level;
using test_support::LogCapture;

TEST(LogFormatTest, OneLetterPerLevelThenTagAndText) {
    struct Case {
        Level level;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {Level::Debug, "D/save: wrote 3 files"},
        {Level::Info, "I/save: wrote 3 files"},
        {Level::Warning, "W/save: wrote 3 files"},
        {Level::Error, "E/save: wrote 3 files"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Log::format(c.level, "save", "wrote 3 files"), c.expected);
        // Made anew for each row, so it holds that row's line alone. A capture without an argument
        // also lets Debug through, although the usual minimum is Info.
        LogCapture capture;
        Log::write(c.level, "save", "wrote 3 files");
        EXPECT_EQ(capture.lines(), std::vector<std::string>{c.expected});
    }
}

TEST(LogFormatTest, ControlBytesAreWrittenAsEscapes) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\x9b2J"
    // would read the 2 as part of the number. The NUL row passes its length, as the string would
    // otherwise end after "a". Doubling the backslash keeps a typed "\x41" distinct from an escape
    // the logger wrote. Of the two-byte sequences, c2 9b is escaped byte by byte while c2 a0, just
    // past the C1 range, is kept.
    const std::vector<Case> cases = {
        {"plain", "score 2048, 4x4", "score 2048, 4x4"},
        {"newline forges no line", "done\nE/save: fake", "done\\x0aE/save: fake"},
        {"carriage return", "a\rb", "a\\x0db"},
        {"terminal escape", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"tab", "a\tb", "a\\x09b"},
        {"embedded NUL", std::string("a\0b", 3), "a\\x00b"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"backslash is doubled", "C:\\x41", "C:\\\\x41"},
        {"UTF-8 is kept", "caf\xc3\xa9 \xe2\x86\x90 \xf0\x9f\x8e\xae",
         "caf\xc3\xa9 \xe2\x86\x90 \xf0\x9f\x8e\xae"},
        {"C1 control in UTF-8",
         "a\xc2\x9b"
         "2J",
         "a\\xc2\\x9b2J"},
        {"NEL in UTF-8", "a\xc2\x85", "a\\xc2\\x85"},
        {"first printable after C1", "\xc2\xa0", "\xc2\xa0"},
        {"lone C1 byte",
         "a\x9b"
         "2J",
         "a\\x9b2J"},
        {"cut-off sequence", "ab\xe2\x86", "ab\\xe2\\x86"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Log::printable(c.text), c.expected);
        // The same expected text behind the prefix shows that format escapes exactly once; a
        // second pass would double the backslashes.
        EXPECT_EQ(Log::format(Level::Info, "t", c.text), "I/t: " + c.expected);
    }
}

TEST(LogFormatTest, TagIsEscapedToo) {
    // Left as it is, the line break in this tag would produce a second line reading "E/b: x",
    // which looks like a genuine error entry.
    EXPECT_EQ(Log::format(Level::Warning, "a\nE/b", "x"), "W/a\\x0aE/b: x");
}

TEST(LogLevelTest, LinesBelowTheMinimumAreDropped) {
    const std::vector<Level> levels = {Level::Debug, Level::Info, Level::Warning, Level::Error};
    for (Level minimum : levels) {
        LogCapture capture(minimum);
        for (Level level : levels)
            Log::write(level, "t", "x");
        std::vector<std::string> expected;
        for (Level level : levels) {
            // The minimum itself passes, and the comparison relies on the levels being declared in
            // rising order. For Warning the expected lines are "W/t: x" and "E/t: x".
            if (level >= minimum)
                expected.push_back(std::string(1, Log::levelLetter(level)) + "/t: x");
        }
        EXPECT_EQ(capture.lines(), expected) << "minimum " << Log::levelLetter(minimum);
    }
}

TEST(LogLevelTest, InfoIsTheMinimumUntilChanged) {
    // Holds only while every earlier test has restored the level it changed.
    EXPECT_EQ(Log::getMinimumLevel(), Level::Info);
    {
        LogCapture capture(Level::Error);
        EXPECT_EQ(Log::getMinimumLevel(), Level::Error);
    }
    EXPECT_EQ(Log::getMinimumLevel(), Level::Info);  // the capture gave it back
}

TEST(LogSinkTest, NamedCallsReachTheSinkWithTheirLevel) {
    LogCapture capture;
    Log::debug("a", "1");
    Log::info("b", "2");
    Log::warning("c", "3");
    Log::error("d", "4");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"D/a: 1", "I/b: 2", "W/c: 3", "E/d: 4"}));
    EXPECT_TRUE(capture.containsAt(Level::Warning, "c: 3"));
    // The text is present but was logged as a warning, so the level must match as well.
    EXPECT_FALSE(capture.containsAt(Level::Error, "c: 3"));
}

TEST(LogSinkTest, ReplacingTheSinkHandsBackThePreviousOne) {
    std::vector<std::string> first, second;
    // Both sinks refer to local vectors, so the original has to be back in place before this
    // function returns.
    const Log::Sink original = Log::setSink([&](Level, const std::string& line) { first.push_back(line); });
    Log::info("t", "one");
    const Log::Sink previous = Log::setSink([&](Level, const std::string& line) { second.push_back(line); });
    Log::info("t", "two");
    Log::setSink(previous);
    Log::info("t", "three");
    Log::setSink(original);
    EXPECT_FALSE(original);  // no test left a sink behind
    EXPECT_EQ(first, (std::vector<std::string>{"I/t: one", "I/t: three"}));
    EXPECT_EQ(second, std::vector<std::string>{"I/t: two"});
}

TEST(LogSinkTest, WithoutASinkLinesGoToStandardError) {
    testing::internal::CaptureStderr();
    Log::warning("texture-cache", "cannot load \"a\nb.png\"");
    // Debug lies below the Info minimum, so the captured output is the warning alone.
    Log::debug("texture-cache", "dropped below the minimum");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "W/texture-cache: cannot load \"a\\x0ab.png\"\n");
}

// The sink below is not thread-safe on purpose: it copies each line byte by byte into one shared
// string, so lines that reached it together would come out mixed.
TEST(LogSinkTest, LinesFromSeveralThreadsArriveWhole) {
    constexpr int kThreads = 6;
    constexpr int kLines = 200;
    std::string written;
    int calls = 0;
    const Log::Sink previous = Log::setSink([&](Level, const std::string& line) {
        // A plain int is enough only if calls to the sink never overlap. The yield after the colon
        // invites a thread switch in the middle of a line.
        ++calls;
        for (char c : line) {
            written += c;
            if (c == ':')
                std::this_thread::yield();
        }
        written += '\n';
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop changes t while the threads
        // run.
        threads.emplace_back([t] {
            const std::string tag = "thread" + std::to_string(t);
            for (int i = 0; i < kLines; ++i)
                Log::info(tag, "line " + std::to_string(i) + " of a text long enough to be cut");
        });
    }
    // All threads must finish before the sink is replaced and the locals it writes to are read.
    for (std::thread& thread : threads)
        thread.join();
    Log::setSink(previous);

    EXPECT_EQ(calls, kThreads * kLines);
    // Threads finish in no fixed order, so lines are compared as sets. With 6 x 200 = 1200
    // distinct lines and exactly 1200 calls, equal sets mean that none was lost or repeated.
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i)
            expected.insert("I/thread" + std::to_string(t) + ": line " + std::to_string(i) +
                            " of a text long enough to be cut");
    }
    std::istringstream in(written);
    std::set<std::string> seen;
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(expected.count(line), 1u) << line;
        seen.insert(line);
    }
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace engine
