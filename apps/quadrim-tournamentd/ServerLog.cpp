/*
 * Turns the engine's log messages into lines on standard error. ServerLog::install tests once
 * whether standard error is the journal's stream and binds the answer into the sink it registers,
 * so later messages all take the same form. Each message then goes through ServerLog::line, which
 * puts either a syslog priority or a UTC time in front, and is written and flushed at once.
 */
#include "ServerLog.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tournamentd {

namespace {

int syslogPriority(engine::Log::Level level) {
    switch (level) {
        case engine::Log::Level::Debug:
            return 7;
        case engine::Log::Level::Info:
            return 6;
        case engine::Log::Level::Warning:
            return 4;
        case engine::Log::Level::Error:
            return 3;
    }
    // Reached by a value outside the four levels, which then counts as info.
    return 6;
}

}  // namespace

std::string ServerLog::line(engine::Log::Level level, const std::string& formatted, bool journal,
                            std::chrono::system_clock::time_point now) {
    if (journal)  // journald stamps the line itself
        return "<" + std::to_string(syslogPriority(level)) + ">" + formatted;
    const auto sinceEpoch = now.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    // The remainder keeps the part below one second: 1234567 ms gives 567, printed as ".567".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return stamp + formatted;
}

std::optional<engine::Log::Level> ServerLog::parseLevel(const std::string& name) {
    // Searches with levelName itself, so the two directions cannot disagree on spelling; case
    // matters, and "Info" is refused.
    for (const auto level : {engine::Log::Level::Debug, engine::Log::Level::Info, engine::Log::Level::Warning,
                             engine::Log::Level::Error})
        if (name == levelName(level))
            return level;
    return std::nullopt;
}

const char* ServerLog::levelName(engine::Log::Level level) {
    switch (level) {
        case engine::Log::Level::Debug:
            return "debug";
        case engine::Log::Level::Info:
            return "info";
        case engine::Log::Level::Warning:
            return "warning";
        case engine::Log::Level::Error:
            return "error";
    }
    return "info";
}

bool ServerLog::stderrIsJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (!stream)
        return false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2)
        return false;
    // The variable alone proves little, since a child process inherits it even when its standard
    // error is redirected; device and inode must match descriptor 2.
    struct stat status {};
    return fstat(2, &status) == 0 && static_cast<unsigned long long>(status.st_dev) == device &&
           static_cast<unsigned long long>(status.st_ino) == inode;
}

void ServerLog::install() {
    const bool journal = stderrIsJournal();
    engine::Log::setSink([journal](engine::Log::Level level, const std::string& formatted) {
        // The newline is joined on before the single fwrite, so lines from several threads do not
        // mix.
        const std::string text = line(level, formatted, journal, std::chrono::system_clock::now()) + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    });
}

}  // namespace tournamentd
