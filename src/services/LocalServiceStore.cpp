/*
 * Keeps achievements and best scores in two SQLite tables and starts a fresh file when the old one
 * proves damaged. open() clears away what is no database, opens or builds the file, ensures the
 * schema and checks the contents. Writes go through transaction(), which opens a closed store and
 * repeats its work once after damage; reads do neither. handleError() ties this together by
 * setting m_damaged, which decides whether a file that failed is moved aside. The class has no
 * lock of its own, so callers must make one call at a time.
 */
#include "services/LocalServiceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/DamagedFileKeeper.h"

namespace {

constexpr const char* kTag = "main";

// One prepared statement, finalized on every path.
class Statement final {
public:
    Statement(sqlite3* db, const char* sql) {
        m_code = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_code == SQLITE_OK && m_statement != nullptr; }
    int code() const { return m_code; }
    void bind(int index, const std::string& text) {
        // Parameters count from 1, while result columns count from 0. SQLITE_TRANSIENT makes
        // SQLite copy the text, so the string need not live until step().
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, int64_t value) { sqlite3_bind_int64(m_statement, index, value); }
    int step() { return sqlite3_step(m_statement); }
    int64_t column(int index) const { return sqlite3_column_int64(m_statement, index); }
    std::string text(int index) const {
        const unsigned char* value = sqlite3_column_text(m_statement, index);
        return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
    }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_code = SQLITE_OK;
};

// Prepares `sql`, binds it and steps it once: the step's code, or the preparation's when it failed.
template <class Bind>
int stepOnce(sqlite3* db, const char* sql, Bind bind) {
    Statement statement(db, sql);
    if (!statement.ok())
        return statement.code();
    bind(statement);
    return statement.step();
}

// The one row `sql` finds for `key` (bound as ?1), as `read` makes it; none, with the failing code
// in `code`, when the query fails or finds nothing.
template <class Read>
auto readRow(sqlite3* db, const char* sql, const std::string& key, int& code, Read read)
    -> std::optional<decltype(read(std::declval<const Statement&>()))> {
    Statement query(db, sql);
    if (!query.ok()) {
        code = query.code();
        return std::nullopt;
    }
    query.bind(1, key);
    // An absent key ends in SQLITE_DONE, which handleError() takes as success, so a missing row is
    // not logged.
    code = query.step();
    if (code != SQLITE_ROW)
        return std::nullopt;
    return read(query);
}

bool isDamage(int code) {
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

LocalServiceStore::LocalServiceStore(std::string path, Clock clock)
    : m_path(std::move(path)), m_clock(std::move(clock)) {}

LocalServiceStore::~LocalServiceStore() {
    close();
}

int64_t LocalServiceStore::now() const {
    if (m_clock)
        return m_clock();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void LocalServiceStore::close() {
    if (m_db != nullptr)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool LocalServiceStore::openFile() {
    close();
    std::error_code error;
    if (!std::filesystem::exists(m_path, error))
        buildFresh();
    return openAt(m_path);
}

void LocalServiceStore::buildFresh() {
    // Made whole under another name, then renamed into place: a start killed while SQLite has
    // only created the file leaves no empty database that the next start would take for damage.
    namespace fs = std::filesystem;
    const std::string fresh = m_path + ".new";
    std::error_code error;
    // Leftovers of an interrupted build go first; SQLite could otherwise roll an old journal back
    // into the new file.
    fs::remove(fresh, error);
    fs::remove(fresh + "-journal", error);
    if (!openAt(fresh))
        return;
    const bool built = createSchema();
    close();
    if (built)
        fs::rename(fresh, m_path, error);
    if (!built || error)
        fs::remove(fresh, error);  // SQLite then makes the database in place, as before
}

bool LocalServiceStore::openAt(const std::string& path) {
    close();
    // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so two threads must
    // not use it at once. Success here does not prove the file is a database: damage shows only
    // when a statement reads it.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and that one must be
        // closed too.
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

bool LocalServiceStore::exec(const char* sql) {
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return handleError(code);
}

bool LocalServiceStore::handleError(int code) {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW)
        return true;
    // The flag stays set until open() or transaction() clears it. Other errors, such as a locked
    // file, are logged but leave it alone.
    if (isDamage(code))
        m_damaged = true;
    engine::Log::warning(kTag, std::string("Game service store: ") + sqlite3_errstr(code));
    return false;
}

bool LocalServiceStore::isHealthy() {
    Statement check(m_db, "PRAGMA quick_check");
    if (!check.ok())
        return false;
    const int code = check.step();
    if (code != SQLITE_ROW) {
        handleError(code);
        return false;
    }
    // quick_check gives the single row "ok" for a sound file and rows describing the faults
    // otherwise. Those arrive as SQLITE_ROW, not as an error code, so m_damaged is set here
    // directly.
    if (check.text(0) == "ok")
        return true;
    m_damaged = true;
    return false;
}

bool LocalServiceStore::createSchema() {
    // This runs at every open, because the synchronous setting lasts only as long as the
    // connection; IF NOT EXISTS leaves existing tables and their rows alone.
    return exec("PRAGMA journal_mode=DELETE") && exec("PRAGMA synchronous=FULL") &&
           exec(
               "CREATE TABLE IF NOT EXISTS achievements ("
               " id TEXT PRIMARY KEY NOT NULL,"
               " unlocked INTEGER NOT NULL DEFAULT 0,"
               " steps INTEGER NOT NULL DEFAULT 0,"
               " unlocked_at INTEGER NOT NULL DEFAULT 0)") &&
           exec(
               "CREATE TABLE IF NOT EXISTS scores ("
               " leaderboard TEXT PRIMARY KEY NOT NULL,"
               " best INTEGER NOT NULL,"
               " submitted_at INTEGER NOT NULL)");
}

void LocalServiceStore::moveAside(const std::string& why) {
    close();
    namespace fs = std::filesystem;
    std::error_code error;
    const std::optional<std::string> kept = engine::DamagedFileKeeper().moveAside(m_path);
    std::string target = kept ? (fs::path(m_path).parent_path() / *kept).string() : std::string();
    if (!kept) {
        // Not movable: it must still not block a fresh start.
        fs::remove_all(m_path, error);
    }
    // A journal left beside the path could be applied to the fresh database of the same name.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        fs::remove(m_path + suffix, error);
    m_movedAside = target;
    engine::Log::warning(
        kTag, "Game service data was damaged; " +
                  (target.empty() ? std::string("it was removed") : "it was moved to " + target) +
                  " and a fresh record was started (unlocks are posted again from the game's saves)");
    const std::string name = fs::path(m_path).filename().string();
    const std::string text =
        name + " was damaged: " + why +
        "; your achievements and best scores here start afresh, and the unlocks your saves "
        "hold are posted again. " +
        (kept ? "A copy of it was kept as " + *kept + "." : std::string("No copy could be kept."));
    if (m_onDamage)
        m_onDamage(text);
}

void LocalServiceStore::setAsideWhatIsNoDatabase() {
    struct stat info {};
    // lstat does not follow links, so a symbolic link is moved aside even when it points to a good
    // database. An empty file is caught below because SQLite would accept it as a new database and
    // the loss would go unmentioned.
    if (::lstat(m_path.c_str(), &info) != 0)
        return;  // none yet: SQLite makes a new one
    if (!S_ISREG(info.st_mode))
        moveAside("it was not a file");
    else if (info.st_size == 0)
        moveAside("it was empty");
}

bool LocalServiceStore::open() {
    m_damaged = false;
    setAsideWhatIsNoDatabase();
    if (openFile() && createSchema() && isHealthy())
        return true;
    // Only a damaged file is moved aside; one that is locked or not writable is left as it is.
    if (m_damaged) {
        moveAside("it could not be read");
        m_damaged = false;
        // The file is a new one now, so isHealthy() is not run again; another failure gives up
        // instead of looping.
        if (openFile() && createSchema())
            return true;
    }
    close();
    engine::Log::error(kTag, "Game service data cannot be kept at " + m_path);
    return false;
}

bool LocalServiceStore::transaction(const std::function<bool()>& body) {
    // Damage in the first attempt moves the file aside, opens an empty store and runs `body`
    // again, so `body` must be repeatable and must read m_db afresh each time. Damage in both
    // attempts returns false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_db == nullptr && !open())
            return false;
        // A flag left by an earlier read would get the file moved aside when BEGIN had merely
        // found it locked.
        m_damaged = false;
        // IMMEDIATE takes the write lock at the start, so a busy database shows before `body` has
        // done anything.
        if (exec("BEGIN IMMEDIATE")) {
            if (body() && exec("COMMIT"))
                return true;
            // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
            // The result is ignored, since SQLite may have rolled back already.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (!m_damaged)
            return false;
        moveAside("it could not be read");
        if (!open())
            return false;
    }
    return false;
}

std::optional<LocalServiceStore::AchievementRecord> LocalServiceStore::getAchievement(const std::string& id) {
    if (m_db == nullptr)
        return std::nullopt;
    int code = SQLITE_OK;
    auto row = readRow(m_db, "SELECT unlocked, steps, unlocked_at FROM achievements WHERE id = ?1", id, code,
                       [&](const Statement& query) {
                           return AchievementRecord{id, query.column(0) != 0,
                                                    static_cast<int>(query.column(1)), query.column(2)};
                       });
    // A failed read is logged and flagged but looks like a missing row to the caller; moving the
    // file aside is left to open() and transaction().
    if (!row)
        handleError(code);
    return row;
}

// The right-hand sides of the update see the old row, so `unlocked` there is the earlier state.
// With 3 steps stored and a total of 10, unlocking at time 500 gives 10 steps and unlocked_at 500;
// unlocking again at 900 keeps 500.
bool LocalServiceStore::unlock(const std::string& id, int totalSteps) {
    const int64_t stamp = now();
    return transaction([&] {
        return handleError(
            stepOnce(m_db,
                     "INSERT INTO achievements (id, unlocked, steps, unlocked_at) VALUES (?1, 1, ?2, ?3)"
                     " ON CONFLICT(id) DO UPDATE SET"
                     "  steps = MAX(steps, excluded.steps),"
                     "  unlocked_at = CASE WHEN unlocked THEN unlocked_at ELSE excluded.unlocked_at END,"
                     "  unlocked = 1",
                     [&](Statement& upsert) {
                         upsert.bind(1, id);
                         upsert.bind(2, static_cast<int64_t>(std::max(totalSteps, 0)));
                         upsert.bind(3, stamp);
                     }));
    });
}

// Steps are capped at the total, and reaching it unlocks. With a total of 10, adding 3 to a new
// row stores 3, locked, time 0; 5 more give 8; another 5 give MIN(13, 10) = 10, unlocked and
// stamped. The outer MAX keeps progress from falling when the total is lowered: 12 stored against
// a total of 10 stays 12.
bool LocalServiceStore::increment(const std::string& id, int steps, int totalSteps) {
    if (steps <= 0)
        return true;
    const int64_t stamp = now();
    const int64_t total = std::max(totalSteps, 1);
    return transaction([&] {
        return handleError(
            stepOnce(m_db,
                     "INSERT INTO achievements (id, unlocked, steps, unlocked_at)"
                     " VALUES (?1, ?2 >= ?3, MIN(?2, ?3), CASE WHEN ?2 >= ?3 THEN ?4 ELSE 0 END)"
                     " ON CONFLICT(id) DO UPDATE SET"
                     "  unlocked_at = CASE WHEN unlocked THEN unlocked_at"
                     "                     WHEN MIN(steps + ?2, ?3) >= ?3 THEN ?4 ELSE 0 END,"
                     "  unlocked = unlocked OR MIN(steps + ?2, ?3) >= ?3,"
                     "  steps = MAX(steps, MIN(steps + ?2, ?3))",
                     [&](Statement& upsert) {
                         upsert.bind(1, id);
                         upsert.bind(2, static_cast<int64_t>(steps));
                         upsert.bind(3, total);
                         upsert.bind(4, stamp);
                     }));
    });
}

// A first score is stored whatever its value; after that only a higher one changes the row. With
// 400 stored at time 100, another 400 at 200 changes nothing, while 500 at 300 replaces both score
// and time.
bool LocalServiceStore::submitScore(const std::string& leaderboardId, int64_t score) {
    const int64_t stamp = now();
    return transaction([&] {
        return handleError(
            stepOnce(m_db,
                     "INSERT INTO scores (leaderboard, best, submitted_at) VALUES (?1, ?2, ?3)"
                     " ON CONFLICT(leaderboard) DO UPDATE SET"
                     "  submitted_at = CASE WHEN excluded.best > best THEN excluded.submitted_at"
                     "                      ELSE submitted_at END,"
                     "  best = MAX(best, excluded.best)",
                     [&](Statement& upsert) {
                         upsert.bind(1, leaderboardId);
                         upsert.bind(2, score);
                         upsert.bind(3, stamp);
                     }));
    });
}

// None can mean a board without a score, a closed store or a failed read; a stored 0 is a record
// like any other.
std::optional<LocalServiceStore::ScoreRecord> LocalServiceStore::getScore(const std::string& leaderboardId) {
    if (m_db == nullptr)
        return std::nullopt;
    int code = SQLITE_OK;
    auto row = readRow(m_db, "SELECT best, submitted_at FROM scores WHERE leaderboard = ?1", leaderboardId,
                       code, [&](const Statement& query) {
                           return ScoreRecord{leaderboardId, query.column(0), query.column(1)};
                       });
    if (!row)
        handleError(code);
    return row;
}
