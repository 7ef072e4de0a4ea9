#pragma once
// The game's save store: typed, enciphered variables of the current user in "settings.xml" and the
// per-mode board files, all kept in memory and written only by flush(). Every file is replaced
// atomically and a save point of several files goes through a journal, a failed write is retried
// briefly and reported, and a damaged settings file is kept aside before anything can overwrite it.
// The jobs are its parts': StoredVariables (typed values), StoreUsers (users), BoardFiles and
// SavedBoard (boards), SavePointJournal (the journal), engine::DamagedFileKeeper (kept damage);
// this class owns the settings file and the save point, and tells the player.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/Context.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/DamagedFileKeeper.h"
#include "persistence/AtomicFile.h"
#include "persistence/BoardFiles.h"
#include "persistence/StoreUsers.h"
#include "persistence/StoredVariables.h"
#include "persistence/ValueCipher.h"
#include "rules/PlaygroundTurn.h"

class SaveController final {
public:
    // (category, action, label) — connected to analytics; the default only logs.
    using ReportHook =
        std::function<void(const std::string& category, const std::string& action, const std::string& label)>;
    // Shows a short text to the player (the host's message); the default only logs.
    using MessageHook = std::function<void(const std::string& text)>;
    using PauseHook = std::function<void(std::chrono::milliseconds)>;

    static constexpr const char* kSettingsFileName = "settings.xml";
    static constexpr const char* kCorruptedMessage = "Game data was corrupted!";
    static constexpr const char* kSavingWorksAgainMessage = "Your progress is saved again.";
    static constexpr const char* kStorageFailsMessage =
        "Your progress cannot be kept in this browser's storage (it is full or not allowed). The game "
        "keeps trying.";
    // Attempts per file in one flush, and the most the retry pauses of one flush may add up to.
    static constexpr int kWriteAttempts = 3;
    static constexpr std::chrono::milliseconds kRetryPause{40};
    static constexpr std::chrono::milliseconds kFlushPauseBudget{800};

    // The process-wide store over the engine's writable directory, created (and loaded) on first use.
    static SaveController* getInstance();
    // The process-wide store if getInstance() made it, else null.
    static SaveController* existingInstance();

    // A store over `writablePath` (which ends with '/'; file names are appended directly); init()
    // has not run yet. Used by getInstance and by tests.
    explicit SaveController(std::string writablePath);
    SaveController(const SaveController&) = delete;
    SaveController& operator=(const SaveController&) = delete;

    // Reads "settings.xml" (creating it when missing). Always true.
    bool init();
    // Binds the user named by "LAST_USER"; repairs a document whose structure would drop writes.
    void loadData();
    // A fresh document with the single user "default", written at once.
    void createXMLfile();
    // Writes the settings and every pending board document as one save point (journalled when
    // it is more than one file). False when a file could not be written; what was not written
    // stays in memory for the next flush.
    bool flush();
    // True when the last flush could not write everything (the player has been told).
    bool lastSaveFailed() const { return m_lastSaveFailed; }
    // Whether the saved files reached the storage behind the data folder (the browser's, which the
    // page writes the folder to after each save). The player is told once when that starts failing
    // and once when it works again, apart from the folder's own failures.
    void tellStorageOutcome(bool written);

    // Typed variables of the current user (value first, key second).
    void setInt(int value, std::string key);
    void setFloat(float value, std::string key);
    void setBool(bool value, std::string key);
    void setString(std::string value, std::string key);
    int getInt(std::string key);
    float getFloat(std::string key);
    bool getBool(std::string key);
    std::string getString(std::string key);
    bool isIntAtKey(std::string key);
    bool isFloatAtKey(std::string key);
    bool isStringAtKey(std::string key);
    bool isBoolAtKey(std::string key);

    // Users.
    void addUser(std::string name);
    // False for an unknown name or the only user.
    bool removeUser(std::string name);
    // Makes `name` current (creating it when it does not exist yet, so its writes are kept).
    void setUser(std::string name);
    std::vector<std::string> getUserNames() const;
    bool isUserExist(std::string name) const;
    std::string getCurrentUserName() const { return m_users.currentName(); }

    // Board files (mode key + ".xml"): the setters replace the pending document of the file; the
    // reader returns the pending document when there is one, else the file on disk.
    void setPlaygroundTurn(PlaygroundTurn* turn, std::string key);
    void setPlaygroundTurns(const std::vector<PlaygroundTurn*>& turns, std::string key);
    void setPlaygroundTurns(const std::vector<engine::RefPtr<PlaygroundTurn>>& turns, std::string key);
    std::vector<engine::RefPtr<PlaygroundTurn>> getPlaygroundTurns(std::string key);
    bool hasPendingBoard(const std::string& key) const;

    // The value cipher with the store's salt.
    std::string str_encode(const std::string& value, std::string keyName) const;
    std::string str_decode(const std::string& text, std::string keyName) const;
    // Enciphers (decode = false) or deciphers a whole file in place; a file that cannot be read
    // is left alone. False when the file could not be read or written.
    bool fileDecode(std::string path, bool decode);

    const std::string& getWritablePath() const { return m_writablePath; }
    std::string getSettingsPath() const { return m_writablePath + kSettingsFileName; }
    // Where a save point of several files is journalled while its files are replaced.
    std::string getJournalPath() const;
    // The settings document as flush() would write it.
    std::string serializeSettings() const;

    void setReportHook(ReportHook hook) { m_report = std::move(hook); }
    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }
    void setPauseHook(PauseHook hook) { m_pause = std::move(hook); }
    void setWriteStepHook(AtomicFile::StepHook hook) { m_writer.setStepHook(std::move(hook)); }
    // The salt follows the configuration; tests may switch it.
    void setSalt(std::string salt) { m_cipher.setSalt(std::move(salt)); }

private:
    // Points the typed values at the current user's variables.
    void bindVariables();

    // Writes the files of a journal a killed game left, so the start sees that whole save point.
    void finishInterruptedSavePoint();
    // Tells the player when saving stops working, with the folder, and when it works again.
    void tellSaveOutcome(bool saved);
    void report(const std::string& label) const;
    void showCorrupted() const;
    // Shows the corruption alert and then, once, which file was damaged, what became of it
    // (`what`) and where its copy was kept (`copy`, nullopt when none could be made).
    void tellDamage(const std::string& path, const std::optional<std::string>& copy, const std::string& what);
    // Writes with retries within the flush's pause budget.
    bool writeWithRetries(const std::string& path, const std::string& data,
                          std::chrono::milliseconds& pauseBudget, bool syncFolder = true) const;
    static std::string serialize(const pugi::xml_document& document);
    // The same into `text` (emptied first, its storage kept).
    static void serializeInto(const pugi::xml_document& document, std::string& text);

    std::string m_writablePath;
    pugi::xml_document m_document;
    StoreUsers m_users{m_document};

    // flush's texts of the files of a save point and of its journal, kept for the next one.
    std::vector<std::pair<std::string, std::string>> m_flushFiles;
    std::string m_journalText;
    std::string m_readingPath;                // a file deciphered whole by fileDecode, else empty
    bool m_settingsToldDamaged = false;       // init found the settings file torn and told the player
    bool m_readingBoard = false;              // a board file's values are being read
    bool m_boardValueDamaged = false;         // a value of the board being read did not decipher
    std::set<std::string> m_damageTold;       // the damage texts shown in this run
    std::set<std::string> m_valueDamageKept;  // files kept in this run for a value that did not decipher

    ValueCipher m_cipher;
    AtomicFile m_writer;
    StoredVariables m_variables{m_cipher};
    BoardFiles m_boards{m_cipher};
    engine::DamagedFileKeeper m_damaged{
        [this](const std::string& path, const std::string& data) { return m_writer.write(path, data); }};
    ReportHook m_report;
    MessageHook m_message;
    PauseHook m_pause;
    mutable bool m_corruptionShown = false;  // the player is told once per run, not once per value
    bool m_damagedUnkept = false;            // a damaged settings file could not be copied aside yet
    bool m_lastSaveFailed = false;           // the last flush left something unwritten
    bool m_savingShownFailing = false;       // the player was told saving fails, and not yet that it works
    bool m_storageShownFailing = false;      // the same for the storage behind the folder
};
