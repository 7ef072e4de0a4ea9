#pragma once
// The desktop game service's records in an SQLite database: per achievement its unlocked flag,
// step count and time of unlock, per leaderboard the best submitted score and its time. Every
// change is one transaction (rollback journal, full sync), so a crash leaves the old or the new
// record. A database that cannot be read (or a folder, FIFO or empty file in its place) is kept as
// "gameservices.sqlite.corrupt-TIME", the player is told, and it starts afresh; the game's own save
// store still holds the unlock flags, which go out again with the next post.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

class LocalServiceStore final {
public:
    struct AchievementRecord {
        std::string id;
        bool unlocked = false;
        int steps = 0;
        int64_t unlockedAt = 0;  // seconds since the epoch; 0 while locked
    };
    struct ScoreRecord {
        std::string leaderboardId;
        int64_t best = 0;
        int64_t submittedAt = 0;
    };
    using Clock = std::function<int64_t()>;  // seconds since the epoch
    // Told, in words for the player, when a damaged database was set aside; called on the thread
    // that opened the store.
    using DamageHook = std::function<void(const std::string& text)>;

    static constexpr const char* kFileName = "gameservices.sqlite";

    // Closed until open(); `clock` stamps unlocks and scores (default: the wall clock).
    explicit LocalServiceStore(std::string path, Clock clock = {});
    ~LocalServiceStore();
    LocalServiceStore(const LocalServiceStore&) = delete;
    LocalServiceStore& operator=(const LocalServiceStore&) = delete;

    // Opens (creating or recovering) the database; false only when no database can be made.
    bool open();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& getPath() const { return m_path; }
    // Where the last damaged file was moved, empty when none was.
    const std::string& getLastMovedAside() const { return m_movedAside; }
    void setDamageHook(DamageHook hook) { m_onDamage = std::move(hook); }

    std::optional<AchievementRecord> getAchievement(const std::string& id);
    // Marks it unlocked (with the steps raised to `totalSteps`); an unlocked one keeps its time.
    bool unlock(const std::string& id, int totalSteps);
    // Adds steps, at most up to `totalSteps`; reaching the total unlocks it.
    bool increment(const std::string& id, int steps, int totalSteps);
    // Keeps the higher of the stored best and `score`.
    bool submitScore(const std::string& leaderboardId, int64_t score);
    std::optional<ScoreRecord> getScore(const std::string& leaderboardId);

private:
    // Opens the database at the path, made afresh by buildFresh when there is none.
    bool openFile();
    void buildFresh();
    bool openAt(const std::string& path);
    bool createSchema();
    bool isHealthy();
    // Moves the damaged file (`why`: what was wrong, for the player) aside and tells the owner.
    void moveAside(const std::string& why);
    // A folder, FIFO or empty file where the database belongs is damage SQLite would not see (or
    // would block on, or take for a new database): it is moved aside before SQLite opens the path.
    void setAsideWhatIsNoDatabase();
    // Runs `body` in one transaction; a damaged database is recovered and the body tried once more.
    bool transaction(const std::function<bool()>& body);
    bool exec(const char* sql);
    bool handleError(int code);
    int64_t now() const;

    std::string m_path;
    Clock m_clock;
    sqlite3* m_db = nullptr;
    std::string m_movedAside;
    DamageHook m_onDamage;
    bool m_damaged = false;  // set by a statement that met a damaged file
};
