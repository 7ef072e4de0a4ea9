#include "engine/runtime/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Parses on a new default-constructed parser, so no option of an application is known here and
// nothing carries over between calls. An empty result means the line was refused and error holds
// the reason.
std::optional<CommandLineOptions> parseEngine(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
    if (!line.parse(args, error))
        return std::nullopt;
    return line.options();
}

// A command line with an application's options added, as a game adds its own: a number 0..3, a
// repeatable NAME=VALUE pair, a flag, and a check of the whole line that refuses the name "BAD".
class AppCommandLine {
public:
    // The handlers registered here capture this, so the object has to stay where it was built: a
    // copy's handlers would still write into the first object. They run during parse, not here, by
    // which time the members declared after line exist.
    AppCommandLine() : line(identity()) {
        line.addOption("--level", "N", "start at level N, 0..3",
                       [this](const std::string& value, std::string& error) {
                           // The second argument is the largest number accepted, itself included:
                           // "3" passes, while "4", "-1" and "high" come back empty.
                           const auto number = CommandLine::parseWholeNumber(value, 3);
                           if (!number) {
                               // A handler that returns false supplies the whole reason, including
                               // the option's name and the value it was given.
                               error = "--level wants a whole number 0..3, got '" + value + "'";
                               return false;
                           }
                           // Plain assignment makes a repeated option overwrite the earlier one:
                           // "--level=0 --level 3" ends at 3.
                           level = static_cast<int>(*number);
                           return true;
                       });
        // The help text has a line break in it; usage has to indent the second line to the column
        // where the help starts.
        line.addOption("--pair", "NAME=VALUE", "set NAME to VALUE (repeatable)\nthe last one wins",
                       [this](const std::string& value, std::string& error) {
                           const auto eq = value.find('=');
                           // A name is required, so '=' at position 0 is refused just like a
                           // missing '='. An empty value is fine.
                           if (eq == std::string::npos || eq == 0) {
                               error = "--pair wants NAME=VALUE, got '" + value + "'";
                               return false;
                           }
                           // For "SALT=" eq is 4 and substr(5) starts at the string's end, which
                           // is allowed and gives an empty value. Appending keeps repeated names,
                           // in the order given.
                           pairs.emplace_back(value.substr(0, eq), value.substr(eq + 1));
                           return true;
                       });
        line.addFlag("--quiet", "say less", [this] { quiet = true; });
        // Runs after the arguments have been read, so it sees the complete list of pairs and can
        // judge the line as a whole.
        line.addCheck([this](std::string& error) {
            // Counted before the verdict, so a run that refuses the line is counted too.
            ++checksRun;
            for (const auto& [name, value] : pairs) {
                if (name == "BAD") {
                    error = "--pair BAD: refused";
                    return false;
                }
            }
            return true;
        });
    }
    // Static because the constructor calls it in its initialiser list, before any member exists.
    // The name shows up in the usage line and the folder in the default given for --data-dir.
    static ApplicationIdentity identity() {
        ApplicationIdentity id;
        id.name = "someapp";
        id.dataFolder = "somefolder";
        return id;
    }

    CommandLine line;
    // Stays empty when --level was not given, which keeps that apart from an explicit level 0.
    std::optional<int> level;
    Pairs pairs;
    bool quiet = false;
    // Number of times the registered check was called, whether it accepted or refused.
    int checksRun = 0;
};

// Mixes "--name value" and "--name=value" in one line. The script name contains a blank and must
// arrive as one value, because an argument is not split any further.
TEST(CommandLineTest, AcceptsEveryEngineOptionInBothSpellings) {
    std::string error;
    auto options = parseEngine(
        {"--headless", "--script", "a b.txt", "--window=320x480", "--seed", "42", "--data-dir=/tmp/q"},
        error);
    // Stops the test here on a refusal, since the lines below read through the optional.
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->scriptPath, "a b.txt");
    EXPECT_EQ(options->windowSize, Size(320, 480));
    EXPECT_EQ(options->seed, 42u);
    EXPECT_EQ(options->dataDir, "/tmp/q");

    // An empty line is valid and leaves the defaults: a window is wanted, and neither its size nor
    // the seed is set.
    options = parseEngine({}, error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->headless);
    EXPECT_FALSE(options->windowSize);
    EXPECT_FALSE(options->seed);
    EXPECT_TRUE(parseEngine({"--help"}, error)->help);
    EXPECT_TRUE(parseEngine({"-h"}, error)->help);
    EXPECT_TRUE(parseEngine({"--version", "--headless"}, error)->version);  // no script needed
}

// One parser object is used twice. The second line is valid but names neither the seed nor the
// window, so anything left of them could only come from the first parse.
TEST(CommandLineTest, ParsingAgainStartsFromTheDefaults) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(line.parse({"--seed", "7", "--window", "10x20"}, error)) << error;
    ASSERT_TRUE(line.parse({"--data-dir", "/d"}, error)) << error;
    EXPECT_FALSE(line.options().seed);
    EXPECT_FALSE(line.options().windowSize);
    EXPECT_EQ(line.options().dataDir, "/d");
}

// Both limits are inclusive and hold for each side on its own: 8192 passes in both places, and
// 8193 in just one of them is enough to refuse the size.
TEST(CommandLineTest, WindowSidesReachTheLargestScreenshot) {
    EXPECT_EQ(CommandLine::parseWindowSize("8192x8192"), Size(8192, 8192));
    EXPECT_EQ(CommandLine::parseWindowSize("1x1"), Size(1, 1));
    EXPECT_FALSE(CommandLine::parseWindowSize("8192x8193"));
}

// Runs refused lines against a parser that knows both the engine's and the application's options.
// The seed rows mark the edge of 32 bits: 4294967296 is one more than the largest value accepted.
// "--seed" at the end of the line lacks a value, whereas "--data-dir=" has one that is empty, and
// the two get different reasons.
TEST(CommandLineTest, RejectsBadInputWithAReason) {
    const struct {
        std::vector<std::string> args;
        // Looked for anywhere in the error, so a row may give the full sentence or just the part
        // that tells its reason from others.
        const char* reasonPart;
    } cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--fullscreen=1"}, "unknown option '--fullscreen=1' (see --help)"},
        {{"game.txt"}, "unknown option 'game.txt'"},
        {{"--levels", "1"}, "unknown option '--levels'"},  // no prefix matching
        {{"-q"}, "unknown option '-q'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed wants"},
        {{"--seed", "4294967296"}, "--seed wants a whole number 0..4294967295, got '4294967296'"},
        {{"--seed", "12abc"}, "--seed wants"},
        {{"--window", "540"}, "--window wants"},
        {{"--window", "0x960"}, "--window wants"},
        {{"--window", "99999x10"}, "--window wants"},
        {{"--window", "8193x10"}, "--window wants WIDTHxHEIGHT in points (1..8192)"},
        {{"--window", "540x960x2"}, "--window wants"},
        {{"--data-dir="}, "non-empty"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless"}, "--headless needs --script"},
        {{"--script", "s.txt"}, "needs --headless"},
        // The application's options, with the reasons their handlers give.
        {{"--level", "4"}, "--level wants a whole number 0..3, got '4'"},
        {{"--level", "-1"}, "--level wants"},
        {{"--level=high"}, "--level wants"},
        {{"--level="}, "--level needs a non-empty value"},
        {{"--level"}, "--level needs a value"},
        {{"--pair", "NOVALUE"}, "--pair wants NAME=VALUE"},
        {{"--pair", "=x"}, "--pair wants NAME=VALUE"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--pair", "BAD=1"}, "--pair BAD: refused"},
    };
    for (const auto& c : cases) {
        // Names the row by its first argument, so a row in this table needs at least one.
        SCOPED_TRACE(c.args[0]);
        AppCommandLine app;
        std::string error;
        EXPECT_FALSE(app.line.parse(c.args, error));
        // A parse that refuses without the expected reason fails here, and the error it did give
        // is printed.
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

// Runs accepted lines and compares what the application's handlers stored. The last row mixes
// engine and application options, which must not disturb each other. Repeats differ by handler:
// --level keeps the last value, while --pair keeps both "URL" entries in order.
TEST(CommandLineTest, RegisteredOptionsKeepTheirValuesAndOrder) {
    const struct {
        std::vector<std::string> args;
        std::optional<int> level;
        Pairs pairs;
        bool quiet;
    } cases[] = {
        {{}, std::nullopt, {}, false},
        {{"--level", "1", "--quiet"}, 1, {}, true},
        {{"--level=0", "--level", "3"}, 3, {}, false},  // the last one counts
        {{"--pair", "URL=https://a/b=c", "--pair=SALT=", "--pair", "URL=x"},
         std::nullopt,
         {{"URL", "https://a/b=c"}, {"SALT", ""}, {"URL", "x"}},
         false},
        {{"--seed", "5", "--pair", "A=1", "--headless", "--script", "s.txt", "--level", "2"},
         2,
         {{"A", "1"}},
         false},
    };
    for (const auto& c : cases) {
        // The first row has no arguments, so args[0] can't be read without this test.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        AppCommandLine app;
        std::string error;
        ASSERT_TRUE(app.line.parse(c.args, error)) << error;
        // Compares two optionals, so a level that was never set matches only a row that expects
        // none.
        EXPECT_EQ(app.level, c.level);
        EXPECT_EQ(app.pairs, c.pairs);
        EXPECT_EQ(app.quiet, c.quiet);
    }
}

// Fixes the order of the stages by counting calls of the registered check. A refusal while reading
// or by the engine's checks ends the parse before the count moves. Help and version skip the check
// wherever they stand: "--pair BAD=1 --version" is accepted although the pair comes first.
TEST(CommandLineTest, LineChecksRunOnceAfterTheEngineChecksAndNeverForHelpOrVersion) {
    const struct {
        std::vector<std::string> args;
        bool accepted;
        int checksRun;
    } cases[] = {
        {{}, true, 1},
        {{"--pair", "BAD=1"}, false, 1},
        {{"--help", "--pair", "BAD=1"}, true, 0},
        {{"--pair", "BAD=1", "--version"}, true, 0},
        {{"--script", "s.txt", "--pair", "BAD=1"}, false, 0},  // refused by the engine first
        {{"--level", "9"}, false, 0},                          // refused while reading
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        AppCommandLine app;
        std::string error;
        // The verdict alone can't tell which stage refused the line; the count on the next line
        // does.
        EXPECT_EQ(app.line.parse(c.args, error), c.accepted) << error;
        EXPECT_EQ(app.checksRun, c.checksRun);
    }
}

// A second registration of a name returns false and must leave the first handler and its help text
// in force. That holds for the engine's names, for the short spelling -h and for names the
// application added itself.
TEST(CommandLineTest, ANameIsRegisteredOnce) {
    AppCommandLine app;
    // Shared by the refused handlers below; if any of them were called, it would turn true.
    bool replaced = false;
    EXPECT_FALSE(app.line.addFlag("--seed", "taken by the engine", [&replaced] { replaced = true; }));
    EXPECT_FALSE(app.line.addFlag("-h", "the help's second spelling", [&replaced] { replaced = true; }));
    EXPECT_FALSE(app.line.addOption("--level", "N", "again", [&replaced](const std::string&, std::string&) {
        replaced = true;
        return true;
    }));
    // A flag may be registered without a callback. The parse below uses --loud, so the missing
    // callback must not be called.
    EXPECT_TRUE(app.line.addFlag("--loud", "say more", nullptr));
    std::string error;
    // Asking for help doesn't stop the reading: the seed and the level are still stored, although
    // -h is in the same line.
    ASSERT_TRUE(app.line.parse({"--seed", "1", "--level", "2", "-h", "--loud"}, error)) << error;
    EXPECT_FALSE(replaced);
    EXPECT_EQ(app.line.options().seed, 1u);
    EXPECT_EQ(app.level, 2);
    const std::string usage = app.line.usage();
    EXPECT_EQ(usage.find("again"), std::string::npos);
    EXPECT_EQ(usage.find("taken by the engine"), std::string::npos);
}

TEST(CommandLineTest, UsageListsEveryOptionWithItsHelpInOneColumn) {
    AppCommandLine app;
    const std::string usage = app.line.usage();
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(usage.rfind("Usage: someapp [options]\n", 0), 0u) << usage;
    // The help starts in column 22: "  --pair NAME=VALUE" takes 19 characters and three blanks
    // follow. A text ending in a line break fixes the help to its end, the others just its
    // beginning.
    for (const char* line : {
             "  --help              show this text and exit\n",
             "  --version           show the version and exit\n",
             "  --headless          run without a window",
             "  --script FILE       run the driver script FILE (with --headless)\n",
             "  --window WxH        window size in points",
             "  --seed N            seed the random source",
             "  --data-dir DIR      folder for settings and saves (default $XDG_DATA_HOME/somefolder)\n",
             "  --level N           start at level N, 0..3\n",
             "  --pair NAME=VALUE   set NAME to VALUE (repeatable)\n"
             "                      the last one wins\n",
             "  --quiet             say less\n",
         }) {
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\nin:\n" << usage;
    }
    // Registration order: the engine's options first.
    EXPECT_LT(usage.find("--data-dir"), usage.find("--level"));
    // Together with the line above this gives --data-dir, --level, --quiet, the order in which
    // they were registered.
    EXPECT_LT(usage.find("--level"), usage.find("--quiet"));
    // A program without a folder of its own says where its data goes instead.
    EXPECT_NE(CommandLine().usage().find("(default ./data)"), std::string::npos);
}

}  // namespace
}  // namespace engine
