// The daemon's log lines: a time on a terminal, the journal's priority under systemd.

#include "ServerLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using engine::Log;
using tournamentd::ServerLog;

// Checks how a log line is built, how level names are read back and when stderr counts as the
// journal. The line cases hand in a fixed time and a flag for the journal, so the expected text is
// exact and needs neither a clock nor systemd. The last test works on the process environment
// instead.
struct LogLineCase {
    const char* name;
    Log::Level level;
    bool journal;
    std::string expected;
};

class ServerLogLineTest : public testing::TestWithParam<LogLineCase> {};

TEST_P(ServerLogLineTest, CarriesTheTimeOrTheJournalPriority) {
    // 2027-01-04 15:30:05.042 UTC
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1799076605042LL));
    const LogLineCase& c = GetParam();
    // Log::format makes the part from the level letter on; line puts the time or the priority
    // before it. With the journal flag set, the time passed in leaves no trace.
    EXPECT_EQ(ServerLog::line(c.level, Log::format(c.level, "tournamentd", "listening"), c.journal, when),
              c.expected);
}

// The journal numbers are the syslog priorities systemd reads from a line's start, where lower is
// more severe: error 3, warning 4, info 6, debug 7.
INSTANTIATE_TEST_SUITE_P(
    Lines, ServerLogLineTest,
    testing::Values(LogLineCase{"TerminalInfo", Log::Level::Info, false,
                                "2027-01-04T15:30:05.042Z I/tournamentd: listening"},
                    LogLineCase{"TerminalError", Log::Level::Error, false,
                                "2027-01-04T15:30:05.042Z E/tournamentd: listening"},
                    LogLineCase{"JournalInfo", Log::Level::Info, true, "<6>I/tournamentd: listening"},
                    LogLineCase{"JournalWarning", Log::Level::Warning, true, "<4>W/tournamentd: listening"},
                    LogLineCase{"JournalError", Log::Level::Error, true, "<3>E/tournamentd: listening"},
                    LogLineCase{"JournalDebug", Log::Level::Debug, true, "<7>D/tournamentd: listening"}),
    [](const testing::TestParamInfo<LogLineCase>& info) { return info.param.name; });

TEST(ServerLogTest, LevelsAreNamedAndTheJournalIsOnlyTheStreamItNames) {
    for (const auto level : {Log::Level::Debug, Log::Level::Info, Log::Level::Warning, Log::Level::Error})
        EXPECT_EQ(ServerLog::parseLevel(ServerLog::levelName(level)), level);
    // An unknown name gives no level rather than a default, so the caller can report it.
    EXPECT_FALSE(ServerLog::parseLevel("verbose").has_value());
    EXPECT_FALSE(ServerLog::parseLevel("").has_value());
    // A JOURNAL_STREAM inherited from a parent whose stderr was the journal does not make ours so.
    ::setenv("JOURNAL_STREAM", "1:1", 1);
    // systemd sets this variable to the device and inode of the stream, so a pair that does not
    // match our stderr must not count.
    EXPECT_FALSE(ServerLog::stderrIsJournal());
    ::setenv("JOURNAL_STREAM", "garbage", 1);
    EXPECT_FALSE(ServerLog::stderrIsJournal());
    ::unsetenv("JOURNAL_STREAM");
    EXPECT_FALSE(ServerLog::stderrIsJournal());
}

}  // namespace
