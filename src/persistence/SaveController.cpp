#include "persistence/SaveController.h"

#include <climits>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Config.h"
#include "core/PlatformManager.h"
#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveFileReader.h"
#include "engine/platform/UserDefault.h"
#include "persistence/SavePointJournal.h"
#include "persistence/StoredText.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/BrowserPage.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "persistence";

std::string withUnderscores(std::string text) {
    for (char& c : text)
        if (c == ' ')
            c = '_';
    return text;
}

struct StringWriter final : pugi::xml_writer {
    explicit StringWriter(std::string& target) : text(target) {}
    std::string& text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

}  // namespace

SaveController* SaveController::existingInstance() {
    engine::Context* context = engine::Context::currentIfExists();
    return context != nullptr ? context->find<SaveController>() : nullptr;
}

SaveController* SaveController::getInstance() {
    return &engine::Context::current().get<SaveController>([] {
        auto store = std::make_unique<SaveController>(engine::FileUtils::getInstance().getWritablePath());
        store->setMessageHook([](const std::string& text) { PlatformManager::showMessage(text.c_str()); });
#ifdef __EMSCRIPTEN__
        // Looked up at each write's outcome: the page outlives any one store.
        engine::BrowserPage::setStorageHook([](bool written) {
            if (SaveController* current = existingInstance())
                current->tellStorageOutcome(written);
        });
#endif
        // The engine's own settings file beside the saves: its damage is told the same way.
        engine::UserDefault::getInstance().setDamageHook(
            [](const std::string& text) { PlatformManager::showMessage(text.c_str()); });
        // Analytics reporting is connected by the analytics manager (setReportHook); until then
        // damage is logged.
        store->init();
        return store;
    });
}

SaveController::SaveController(std::string writablePath)
    : m_writablePath(std::move(writablePath)), m_cipher(Config::getInstance().getSaveSalt()) {
    if (!m_writablePath.empty() && m_writablePath.back() != '/')
        m_writablePath += '/';
    // A value that does not decipher is damage inside a file that parsed: the file it came from is
    // kept as it is on disk (it still holds the value) and the player told.
    m_cipher.setCorruptionHook([this] {
        // A board's turns are judged whole once read (see getPlaygroundTurns).
        if (m_readingBoard) {
            m_boardValueDamaged = true;
            return;
        }
        const std::string path = m_readingPath.empty() ? getSettingsPath() : m_readingPath;
        // Once per file in a run: a file with thousands of spoiled values is kept and told once,
        // not looked up again for each of them.
        if (!m_valueDamageKept.insert(path).second) {
            showCorrupted();
            return;
        }
        tellDamage(path, m_damaged.keep(path), "a value in it could not be read and counts as nothing");
    });
}

// --- Document ----------------------------------------------------------------------------------

bool SaveController::init() {
    const std::string path = getSettingsPath();
    AtomicFile::removeStaleTemporaries(path);
    AtomicFile::removeStaleTemporariesIn(m_writablePath);
    finishInterruptedSavePoint();
    const engine::SaveFileReader::Result file = engine::SaveFileReader::read(path);
    if (file.status == engine::SaveFileReader::Status::Missing) {
        createXMLfile();
        return true;
    }
    std::string damage;
    if (file.status == engine::SaveFileReader::Status::Ok) {
        const pugi::xml_parse_result result = m_document.load_buffer(file.text.data(), file.text.size());
        if (result.status != pugi::status_ok)
            damage = result.description();
        else if (file.repairedUtf8)
            damage = "Invalid UTF-8";
    } else {
        damage = engine::SaveFileReader::describe(file.status);
    }
    if (damage.empty())
        return true;
    report("MAIN_SETTINGS_" + withUnderscores(damage));
    m_settingsToldDamaged = true;
    engine::Log::warning(kLogTag, path + " is damaged (" + damage + ")");
    // Nothing can be read from a folder or FIFO and nothing could replace it: it goes aside whole.
    const std::optional<std::string> copy = file.status == engine::SaveFileReader::Status::NotRegular
                                                ? m_damaged.moveAside(path)
                                                : m_damaged.keep(path);
    m_damagedUnkept = !copy;
    if (m_damagedUnkept)
        engine::Log::error(kLogTag, "could not keep a copy of the damaged " + path);
    tellDamage(path, copy,
               m_document.child("USERS") ? "what could be read of your progress was kept"
                                         : "your progress starts afresh");
    // What the parser recovered is used when it still names users; otherwise start afresh.
    // The fresh document is written at once only when the damaged file is safe aside.
    if (!m_document.child("USERS")) {
        m_users.buildFresh();
        if (!m_damagedUnkept)
            createXMLfile();
    }
    return true;
}

void SaveController::loadData() {
    std::string lacking = m_users.load();
    bindVariables();
    if (lacking.empty())
        lacking = m_variables.removeMisplaced();
    // A well-formed document of the wrong shape is damage as much as a torn one.
    // A torn file was told already; what the parser recovered of it is repaired quietly.
    if (!lacking.empty() && !m_settingsToldDamaged) {
        report("MAIN_SETTINGS_Wrong_shape");
        tellDamage(getSettingsPath(), m_damaged.keep(getSettingsPath()), lacking);
    }
}

void SaveController::bindVariables() {
    m_variables.bind(m_users.currentVariables());
    m_variables.addMissingGroups();
}

void SaveController::createXMLfile() {
    m_users.buildFresh();
    std::chrono::milliseconds budget = kFlushPauseBudget;
    const bool written = writeWithRetries(getSettingsPath(), serializeSettings(), budget);
    if (!written)
        report("MAIN_SETTINGS_Write_failed");
    tellSaveOutcome(written);
    loadData();
}

std::string SaveController::serialize(const pugi::xml_document& document) {
    std::string text;
    serializeInto(document, text);
    return text;
}

void SaveController::serializeInto(const pugi::xml_document& document, std::string& text) {
    text.clear();
    StringWriter writer(text);
    document.save(writer, "\t", pugi::format_default, pugi::encoding_auto);
}

std::string SaveController::serializeSettings() const {
    return serialize(m_document);
}

bool SaveController::writeWithRetries(const std::string& path, const std::string& data,
                                      std::chrono::milliseconds& pauseBudget, bool syncFolder) const {
    for (int attempt = 1;; ++attempt) {
        if (m_writer.write(path, data, syncFolder))
            return true;
        engine::Log::warning(kLogTag,
                             "writing " + path + " failed (attempt " + std::to_string(attempt) + ")");
        if (attempt >= kWriteAttempts || pauseBudget < kRetryPause)
            return false;
        pauseBudget -= kRetryPause;
        if (m_pause)
            m_pause(kRetryPause);
        else
            std::this_thread::sleep_for(kRetryPause);
    }
}

bool SaveController::flush() {
    std::chrono::milliseconds budget = kFlushPauseBudget;
    bool ok = true;
    if (m_damagedUnkept)
        m_damagedUnkept = !m_damaged.keep(getSettingsPath());
    const std::string journal = getJournalPath();
    std::error_code error;
    // Several files are one save point: the journal holds them all before the first is replaced.
    // A journal left by an earlier save point is replaced too, so it can never roll this one back.
    bool journalled = false;
    // Each document is serialised once: the journal and the file get the same bytes. The texts
    // go into the storage of the last save point's (a save point of a long game is large, and
    // fresh storage of that size costs more than the copy).
    BoardFiles::Pending& pendingBoards = m_boards.pending();
    std::vector<SavePointJournal::Entry>& files = m_flushFiles;
    files.resize(1 + pendingBoards.size());
    files.front().first = kSettingsFileName;
    serializeInto(m_document, files.front().second);
    auto board = std::next(files.begin());
    for (const auto& [path, document] : pendingBoards) {
        board->first = fs::path(path).filename().string();
        serializeInto(*document, board->second);
        ++board;
    }
    if (!pendingBoards.empty() || fs::exists(fs::symlink_status(journal, error))) {
        // Not through the step hook: until the journal is in place no file of the save point has
        // changed, so a stop while writing it leaves the previous save point whole.
        SavePointJournal::encodeInto(files, m_journalText);
        journalled = engine::writeFileAtomically(journal, m_journalText);
        // Without a journal (a full disk) the files are still written one by one: a torn save
        // point is better than a lost one.
        if (!journalled) {
            report("MAIN_SAVE_POINT_Write_failed");
            fs::remove(journal, error);  // an older one must not roll these files back later
        }
    }
    // Journalled, the files' renames are made durable by one folder sync, the last file's: until
    // it, the journal (synced before any file changed) brings the whole save point back.
    const bool syncEachFolder = !journalled;
    if (!writeWithRetries(getSettingsPath(), files.front().second, budget,
                          syncEachFolder || pendingBoards.empty())) {
        report("MAIN_SETTINGS_Write_failed");
        ok = false;
    }
    // The boards' bytes follow the settings in `files`, in the same (path) order.
    auto bytes = std::next(files.begin());
    for (auto it = pendingBoards.begin(); it != pendingBoards.end(); ++bytes) {
        const bool last = std::next(it) == pendingBoards.end();
        if (writeWithRetries(it->first, bytes->second, budget, syncEachFolder || last)) {
            it = pendingBoards.erase(it);
            continue;
        }
        // Kept for the next save point.
        report("MAIN_" + fs::path(it->first).stem().string() + "_Write_failed");
        ok = false;
        ++it;
    }
    // The save point is whole on disk; a journal of an unfinished one stays for the next start.
    if (ok && (journalled || fs::exists(fs::symlink_status(journal, error))))
        fs::remove(journal, error);
    tellSaveOutcome(ok);
    return ok;
}

void SaveController::tellSaveOutcome(bool saved) {
    m_lastSaveFailed = !saved;
    // Once when saving stops working and once when it works again, not at every save point.
    if (saved == !m_savingShownFailing)
        return;
    m_savingShownFailing = !saved;
    const std::string text =
        saved ? std::string(kSavingWorksAgainMessage)
              : "Your progress cannot be saved in " + m_writablePath +
                    " (the folder is full, read-only or not a folder). The game keeps trying.";
    if (m_message)
        m_message(text);
    engine::Log::warning(kLogTag, text);
}

void SaveController::tellStorageOutcome(bool written) {
    if (written == !m_storageShownFailing)
        return;
    m_storageShownFailing = !written;
    const char* text = written ? kSavingWorksAgainMessage : kStorageFailsMessage;
    if (m_message)
        m_message(text);
    engine::Log::warning(kLogTag, text);
}

std::string SaveController::getJournalPath() const {
    return m_writablePath + SavePointJournal::kFileName;
}

void SaveController::finishInterruptedSavePoint() {
    const std::string journal = getJournalPath();
    const engine::SaveFileReader::Result file =
        engine::SaveFileReader::read(journal, 4 * engine::SaveFileReader::kMaxBytes, INT_MAX);
    if (file.status == engine::SaveFileReader::Status::Missing)
        return;
    std::error_code error;
    const auto files = file.status == engine::SaveFileReader::Status::Ok && !file.repairedUtf8
                           ? SavePointJournal::decode(file.text)
                           : std::nullopt;
    if (!files) {
        // Written whole or not at all, so this is not one of ours: the files stand as they are.
        report("MAIN_SAVE_POINT_Damaged");
        engine::Log::warning(kLogTag, journal + " is damaged; the files stay as they are");
        tellDamage(journal, m_damaged.moveAside(journal),
                   "the save point it held was not used; your saves stay as they were");
        return;
    }
    std::chrono::milliseconds budget = kFlushPauseBudget;
    bool ok = true;
    for (const auto& [name, bytes] : *files)
        ok = writeWithRetries(m_writablePath + name, bytes, budget) && ok;
    engine::Log::info(kLogTag, ok ? "finished the save point a stopped game left half written"
                                  : "could not finish the save point a stopped game left half written");
    if (ok)
        fs::remove(journal, error);
}

void SaveController::report(const std::string& label) const {
    engine::Log::error(kLogTag, "ERROR FILE " + label);
    if (m_report)
        m_report("ERROR", "FILE", label);
}

void SaveController::tellDamage(const std::string& path, const std::optional<std::string>& copy,
                                const std::string& what) {
    const std::string name = fs::path(path).filename().string();
    const std::string text =
        name + " was damaged: " + what + ". " +
        (copy ? "A copy of it was kept as " + *copy + "." : std::string("No copy of it could be kept."));
    showCorrupted();
    // Once per file and outcome in a run, however many values of it fail.
    if (!m_damageTold.insert(text).second)
        return;
    engine::Log::warning(kLogTag, text);
    if (m_message)
        m_message(text);
}

void SaveController::showCorrupted() const {
    if (m_corruptionShown)
        return;
    m_corruptionShown = true;
    if (m_message)
        m_message(kCorruptedMessage);
    else
        engine::Log::error(kLogTag, kCorruptedMessage);
}

// --- Variables ---------------------------------------------------------------------------------

void SaveController::setInt(int value, std::string key) {
    m_variables.set(StoredText::fromInt(value), key, OBJECT_INT);
}
void SaveController::setFloat(float value, std::string key) {
    m_variables.set(StoredText::fromFloat(value), key, OBJECT_FLOAT);
}
void SaveController::setBool(bool value, std::string key) {
    m_variables.set(StoredText::fromBool(value), key, OBJECT_BOOL);
}
void SaveController::setString(std::string value, std::string key) {
    m_variables.set(value, key, OBJECT_STRING);
}

int SaveController::getInt(std::string key) {
    return StoredText::leadingInt(m_variables.get(key, OBJECT_INT));
}
float SaveController::getFloat(std::string key) {
    return StoredText::leadingFloat(m_variables.get(key, OBJECT_FLOAT));
}
bool SaveController::getBool(std::string key) {
    return StoredText::leadingInt(m_variables.get(key, OBJECT_BOOL)) != 0;
}
std::string SaveController::getString(std::string key) {
    return m_variables.get(key, OBJECT_STRING);
}

bool SaveController::isIntAtKey(std::string key) {
    return m_variables.has(key, OBJECT_INT);
}
bool SaveController::isFloatAtKey(std::string key) {
    return m_variables.has(key, OBJECT_FLOAT);
}
bool SaveController::isStringAtKey(std::string key) {
    return m_variables.has(key, OBJECT_STRING);
}
bool SaveController::isBoolAtKey(std::string key) {
    return m_variables.has(key, OBJECT_BOOL);
}

// --- Users -------------------------------------------------------------------------------------

void SaveController::addUser(std::string name) {
    m_users.add(name);
}

bool SaveController::removeUser(std::string name) {
    if (!m_users.remove(name))
        return false;
    bindVariables();
    return true;
}

void SaveController::setUser(std::string name) {
    m_users.setCurrent(name);
    bindVariables();
}

std::vector<std::string> SaveController::getUserNames() const {
    return m_users.names();
}

bool SaveController::isUserExist(std::string name) const {
    return m_users.exists(name);
}

// --- Boards ------------------------------------------------------------------------------------

void SaveController::setPlaygroundTurn(PlaygroundTurn* turn, std::string key) {
    setPlaygroundTurns(std::vector<PlaygroundTurn*>{turn}, std::move(key));
}

void SaveController::setPlaygroundTurns(const std::vector<PlaygroundTurn*>& turns, std::string key) {
    m_boards.setPending(m_writablePath + key + ".xml", turns);
}

void SaveController::setPlaygroundTurns(const std::vector<engine::RefPtr<PlaygroundTurn>>& turns,
                                        std::string key) {
    std::vector<PlaygroundTurn*> plain;
    plain.reserve(turns.size());
    for (const auto& turn : turns)
        plain.push_back(turn.get());
    setPlaygroundTurns(plain, std::move(key));
}

bool SaveController::hasPendingBoard(const std::string& key) const {
    return m_boards.hasPending(m_writablePath + key + ".xml");
}

std::vector<engine::RefPtr<PlaygroundTurn>> SaveController::getPlaygroundTurns(std::string key) {
    const std::string path = m_writablePath + key + ".xml";
    m_readingBoard = true;
    m_boardValueDamaged = false;
    BoardFiles::Loaded loaded = m_boards.load(path, key);
    m_readingBoard = false;
    if (loaded.damage) {
        report(loaded.damage->label);
        // The next save of this mode would replace the file; keep the damaged one for recovery.
        tellDamage(path, loaded.damage->moveAside ? m_damaged.moveAside(path) : m_damaged.keep(path),
                   loaded.damage->told);
    } else if (m_boardValueDamaged) {
        // Values that did not decipher read as 0 and still made sense: the game goes on with them.
        tellDamage(path, m_damaged.keep(path), "a value in it could not be read and counts as nothing");
    }
    return std::move(loaded.turns);
}

// --- Cipher ------------------------------------------------------------------------------------

std::string SaveController::str_encode(const std::string& value, std::string keyName) const {
    return m_cipher.encode(value, keyName);
}

std::string SaveController::str_decode(const std::string& text, std::string keyName) const {
    return m_cipher.decode(text, keyName);
}

bool SaveController::fileDecode(std::string path, bool decode) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string joined;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        joined += line;
    }
    in.close();
    const std::string key = Config::getInstance().getFileDecodeKey();
    m_readingPath = path;
    const std::string result = decode ? str_decode(joined, key) : str_encode(joined, key);
    m_readingPath.clear();
    // A text that does not decipher would replace the file with nothing; keep the file instead.
    if (decode && result.empty() && !joined.empty())
        return false;
    return m_writer.write(path, result);
}
