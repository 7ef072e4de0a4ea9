#pragma once
// The daemon's log lines: each with its time (UTC, ISO 8601) on a terminal or in a file, or with the
// syslog priority prefix journald reads ("<6>") when standard error is the journal's stream.

#include <chrono>
#include <optional>
#include <string>

#include "engine/base/Log.h"

namespace tournamentd {

class ServerLog final {
public:
    // Sends the program's log to standard error in this form; the journal's when JOURNAL_STREAM
    // names the stream standard error is.
    static void install();
    // One line as written, without its newline: "<6>I/tag: text" for the journal, else
    // "2027-01-04T15:30:00.123Z I/tag: text".
    static std::string line(engine::Log::Level level, const std::string& formatted, bool journal,
                            std::chrono::system_clock::time_point now);
    // "debug", "info", "warning" or "error"; null for anything else.
    static std::optional<engine::Log::Level> parseLevel(const std::string& name);
    static const char* levelName(engine::Log::Level level);
    // Whether standard error is the stream JOURNAL_STREAM ("device:inode") names.
    static bool stderrIsJournal();
};

}  // namespace tournamentd
