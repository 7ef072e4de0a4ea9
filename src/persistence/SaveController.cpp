#include "persistence/SaveController.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/Config.h"
#include "core/PlatformManager.h"
#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveFileReader.h"
#include "persistence/SavePointJournal.h"
#include "persistence/SavedBoard.h"
#include "persistence/StoredText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "persistence";
constexpr std::array<objectType, 4> kTypes = {OBJECT_STRING, OBJECT_INT, OBJECT_FLOAT, OBJECT_BOOL};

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

void appendObjects(pugi::xml_node variables) {
    for (const objectType type : kTypes) {
        static constexpr std::array<const char*, 4> tags = {"STRING", "INT", "FLOAT", "BOOL"};
        variables.append_child("OBJECT").append_attribute("type").set_value(tags[type]);
    }
}

// A name for the damaged copy: UTC date and time, so copies sort by age.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// True for a text holding at most an XML declaration and blanks.
bool isDeclarationOnly(std::string text) {
    if (text.rfind("<?xml", 0) == 0) {
        const std::size_t end = text.find("?>");
        if (end == std::string::npos)
            return false;
        text.erase(0, end + 2);
    }
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

SaveController* SaveController::existingInstance() {
    engine::Context* context = engine::Context::currentIfExists();
    return context != nullptr ? context->find<SaveController>() : nullptr;
}

SaveController* SaveController::getInstance() {
    return &engine::Context::current().get<SaveController>([] {
        auto store = std::make_unique<SaveController>(engine::FileUtils::getInstance().getWritablePath());
        store->setMessageHook([](const std::string& text) { PlatformManager::showMessage(text.c_str()); });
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
    m_cipher.setCorruptionHook([this] { showCorrupted(); });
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
    engine::Log::warning(kLogTag, path + " is damaged (" + damage + ")");
    showCorrupted();
    if (file.status == engine::SaveFileReader::Status::NotRegular) {
        // Nothing can be read from it and nothing could replace it: it goes aside whole.
        m_damagedUnkept = !moveAside(path);
    } else {
        m_damagedUnkept = !preserveDamaged(path);
    }
    if (m_damagedUnkept)
        engine::Log::error(kLogTag, "could not keep a copy of the damaged " + path);
    // What the parser recovered is used when it still names users; otherwise start afresh.
    // The fresh document is written at once only when the damaged file is safe aside.
    if (!m_document.child("USERS")) {
        buildFreshDocument();
        if (!m_damagedUnkept)
            createXMLfile();
    }
    return true;
}

void SaveController::loadData() {
    m_currentUserName.clear();
    m_usersNode = pugi::xml_node();
    bool hasLastUser = false;
    for (const pugi::xml_node node : m_document.children()) {
        if (node.type() != pugi::node_element)
            continue;
        if (std::string(node.name()) == "LAST_USER") {
            m_currentUserName = node.text().get();
            hasLastUser = true;
        } else if (std::string(node.name()) == "USERS") {
            m_usersNode = node;
        }
    }
    // A document without these would silently drop every write; repair it instead.
    if (!m_usersNode)
        m_usersNode = m_document.append_child("USERS");
    if (!hasLastUser) {
        const std::vector<std::string> names = getUserNames();
        setUser(names.empty() ? std::string("default") : names.front());
        return;
    }
    bindCurrentUser();
}

void SaveController::bindCurrentUser() {
    m_variablesNode = getVariablesNode(m_currentUserName);
    if (!m_variablesNode) {
        pugi::xml_node user;
        for (const pugi::xml_node node : m_usersNode.children("USER"))
            if (m_currentUserName == node.attribute("name").value()) {
                user = node;
                break;
            }
        if (user)
            appendObjects(m_variablesNode = user.append_child("VARIABLES"));
        else
            m_variablesNode = addUserNode(m_currentUserName).child("VARIABLES");
        return;
    }
    for (const objectType type : kTypes)
        if (!getObjectByType(type))
            m_variablesNode.append_child("OBJECT").append_attribute("type").set_value(getTypeTag(type));
}

void SaveController::removeAllChilds() {
    while (m_document.first_child())
        m_document.remove_child(m_document.first_child());
}

void SaveController::buildFreshDocument() {
    removeAllChilds();
    m_document.append_child("LAST_USER").text().set("default");
    pugi::xml_node users = m_document.append_child("USERS");
    pugi::xml_node user = users.append_child("USER");
    user.append_attribute("name").set_value("default");
    appendObjects(user.append_child("VARIABLES"));
}

void SaveController::createXMLfile() {
    buildFreshDocument();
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
        m_damagedUnkept = !preserveDamaged(getSettingsPath());
    const std::string journal = getJournalPath();
    std::error_code error;
    // Several files are one save point: the journal holds them all before the first is replaced.
    // A journal left by an earlier save point is replaced too, so it can never roll this one back.
    bool journalled = false;
    // Each document is serialised once: the journal and the file get the same bytes. The texts
    // go into the storage of the last save point's (a save point of a long game is large, and
    // fresh storage of that size costs more than the copy).
    std::vector<SavePointJournal::Entry>& files = m_flushFiles;
    files.resize(1 + m_pendingBoards.size());
    files.front().first = kSettingsFileName;
    serializeInto(m_document, files.front().second);
    auto board = std::next(files.begin());
    for (const auto& [path, document] : m_pendingBoards) {
        board->first = fs::path(path).filename().string();
        serializeInto(*document, board->second);
        ++board;
    }
    if (!m_pendingBoards.empty() || fs::exists(fs::symlink_status(journal, error))) {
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
                          syncEachFolder || m_pendingBoards.empty())) {
        report("MAIN_SETTINGS_Write_failed");
        ok = false;
    }
    // The boards' bytes follow the settings in `files`, in the same (path) order.
    auto bytes = std::next(files.begin());
    for (auto it = m_pendingBoards.begin(); it != m_pendingBoards.end(); ++bytes) {
        const bool last = std::next(it) == m_pendingBoards.end();
        if (writeWithRetries(it->first, bytes->second, budget, syncEachFolder || last)) {
            it = m_pendingBoards.erase(it);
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
        moveAside(journal);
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

std::string SaveController::damagedCopyName(const std::string& path) {
    const std::string base = path + ".corrupt-" + timestamp();
    std::string copy = base;
    std::error_code error;
    for (int n = 1; fs::exists(fs::symlink_status(copy, error)) && n < 1000; ++n)
        copy = base + "-" + std::to_string(n);
    return copy;
}

bool SaveController::isAlreadyKept(const std::string& path) {
    struct stat damaged {};
    if (::stat(path.c_str(), &damaged) != 0 || !S_ISREG(damaged.st_mode))
        return false;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".corrupt-";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string bytes;
    bool bytesRead = false;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().rfind(prefix, 0) != 0)
            continue;
        struct stat copy {};
        if (::stat(it->path().c_str(), &copy) != 0 || !S_ISREG(copy.st_mode) ||
            copy.st_size != damaged.st_size)
            continue;
        // The copy is usually a hard link to the damaged file itself.
        if (copy.st_ino == damaged.st_ino && copy.st_dev == damaged.st_dev)
            return true;
        if (static_cast<std::size_t>(damaged.st_size) > engine::SaveFileReader::kMaxBytes)
            continue;
        if (!bytesRead) {
            bytes = engine::SaveFileReader::read(path, engine::SaveFileReader::kMaxBytes, INT_MAX).text;
            bytesRead = true;
        }
        if (engine::SaveFileReader::read(it->path().string(), engine::SaveFileReader::kMaxBytes, INT_MAX)
                .text == bytes)
            return true;
    }
    return false;
}

bool SaveController::preserveDamaged(const std::string& path) const {
    // A file damaged once and still in place (nothing could be saved since) is kept only once.
    if (isAlreadyKept(path))
        return true;
    const std::string copy = damagedCopyName(path);
    // A hard link keeps the damaged bytes even after the original is replaced, and needs no space.
    if (::link(path.c_str(), copy.c_str()) == 0)
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return m_writer.write(copy, bytes.str());
}

bool SaveController::moveAside(const std::string& path) const {
    const std::string copy = damagedCopyName(path);
    if (::rename(path.c_str(), copy.c_str()) == 0) {
        engine::Log::warning(kLogTag, path + " was moved aside to " + copy);
        return true;
    }
    return false;
}

void SaveController::report(const std::string& label) const {
    engine::Log::error(kLogTag, "ERROR FILE " + label);
    if (m_report)
        m_report("ERROR", "FILE", label);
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

const char* SaveController::getTypeName(objectType type) {
    switch (type) {
        case OBJECT_STRING:
            return "string";
        case OBJECT_INT:
            return "int";
        case OBJECT_FLOAT:
            return "float";
        case OBJECT_BOOL:
            return "bool";
    }
    return "";
}

const char* SaveController::getTypeTag(objectType type) {
    switch (type) {
        case OBJECT_STRING:
            return "STRING";
        case OBJECT_INT:
            return "INT";
        case OBJECT_FLOAT:
            return "FLOAT";
        case OBJECT_BOOL:
            return "BOOL";
    }
    return "";
}

pugi::xml_node SaveController::getObjectByType(objectType type) const {
    const char* tag = getTypeTag(type);
    if (!m_variablesNode || !*tag)
        return {};
    for (const pugi::xml_node object : m_variablesNode.children("OBJECT"))
        if (std::string(object.attribute("type").value()) == tag)
            return object;
    return {};
}

pugi::xml_node SaveController::getNodeInObject(const std::string& key, objectType type) const {
    for (const pugi::xml_node node : getObjectByType(type).children("key"))
        if (key == node.text().get())
            return node;
    return {};
}

bool SaveController::isNodeExist(const std::string& key, objectType type) const {
    return static_cast<bool>(getNodeInObject(key, type));
}

void SaveController::addNode(const std::string& text, const std::string& key, objectType type) {
    pugi::xml_node object = getObjectByType(type);
    if (!object)
        return;
    object.append_child("key").text().set(key.c_str());
    object.append_child(getTypeName(type)).text().set(text.c_str());
}

void SaveController::replaceNode(const std::string& text, const std::string& key, objectType type) {
    const pugi::xml_node keyNode = getNodeInObject(key, type);
    const pugi::xml_node old = keyNode.next_sibling();
    if (!old || old.type() != pugi::node_element || std::string(old.name()) != getTypeName(type))
        return;
    pugi::xml_node object = keyNode.parent();
    object.insert_child_after(getTypeName(type), old).text().set(text.c_str());
    object.remove_child(old);
}

void SaveController::setValue(const std::string& plain, const std::string& key, objectType type) {
    const std::string text = str_encode(plain, key);
    if (isNodeExist(key, type))
        replaceNode(text, key, type);
    else
        addNode(text, key, type);
}

std::string SaveController::getValue(const std::string& key, objectType type) const {
    const pugi::xml_node keyNode = getNodeInObject(key, type);
    if (!keyNode)
        return {};
    const pugi::xml_node value = keyNode.next_sibling();
    if (!value || value.type() != pugi::node_element || std::string(value.name()) != getTypeName(type))
        return {};
    return str_decode(value.text().get(), key);
}

void SaveController::setInt(int value, std::string key) {
    setValue(StoredText::fromInt(value), key, OBJECT_INT);
}
void SaveController::setFloat(float value, std::string key) {
    setValue(StoredText::fromFloat(value), key, OBJECT_FLOAT);
}
void SaveController::setBool(bool value, std::string key) {
    setValue(StoredText::fromBool(value), key, OBJECT_BOOL);
}
void SaveController::setString(std::string value, std::string key) {
    setValue(value, key, OBJECT_STRING);
}

int SaveController::getInt(std::string key) {
    return StoredText::leadingInt(getValue(key, OBJECT_INT));
}
float SaveController::getFloat(std::string key) {
    return StoredText::leadingFloat(getValue(key, OBJECT_FLOAT));
}
bool SaveController::getBool(std::string key) {
    return StoredText::leadingInt(getValue(key, OBJECT_BOOL)) != 0;
}
std::string SaveController::getString(std::string key) {
    return getValue(key, OBJECT_STRING);
}

bool SaveController::isIntAtKey(std::string key) {
    return isNodeExist(key, OBJECT_INT);
}
bool SaveController::isFloatAtKey(std::string key) {
    return isNodeExist(key, OBJECT_FLOAT);
}
bool SaveController::isStringAtKey(std::string key) {
    return isNodeExist(key, OBJECT_STRING);
}
bool SaveController::isBoolAtKey(std::string key) {
    return isNodeExist(key, OBJECT_BOOL);
}

// --- Users -------------------------------------------------------------------------------------

pugi::xml_node SaveController::getVariablesNode(const std::string& userName) const {
    for (const pugi::xml_node user : m_usersNode.children("USER"))
        if (userName == user.attribute("name").value())
            return user.child("VARIABLES");
    return {};
}

pugi::xml_node SaveController::addUserNode(const std::string& name) {
    pugi::xml_node user = m_usersNode.append_child("USER");
    user.append_attribute("name").set_value(name.c_str());
    appendObjects(user.append_child("VARIABLES"));
    return user;
}

void SaveController::addUser(std::string name) {
    if (m_usersNode && !isUserExist(name))
        addUserNode(name);
}

bool SaveController::removeUser(std::string name) {
    if (!isUserExist(name) || getUserNames().size() <= 1)
        return false;
    for (pugi::xml_node user = m_usersNode.child("USER"); user;) {
        const pugi::xml_node next = user.next_sibling("USER");
        if (name == user.attribute("name").value())
            m_usersNode.remove_child(user);
        user = next;
    }
    if (name == m_currentUserName)
        setUser(getUserNames().front());
    return true;
}

void SaveController::setUser(std::string name) {
    m_currentUserName = name;
    while (pugi::xml_node old = m_document.child("LAST_USER"))
        m_document.remove_child(old);
    m_document.append_child("LAST_USER").text().set(name.c_str());
    if (!m_usersNode)
        m_usersNode = m_document.append_child("USERS");
    bindCurrentUser();
}

std::vector<std::string> SaveController::getUserNames() const {
    std::vector<std::string> names;
    for (const pugi::xml_node user : m_usersNode.children("USER"))
        names.emplace_back(user.attribute("name").value());
    return names;
}

bool SaveController::isUserExist(std::string name) const {
    for (const pugi::xml_node user : m_usersNode.children("USER"))
        if (name == user.attribute("name").value())
            return true;
    return false;
}

// --- Boards ------------------------------------------------------------------------------------

void SaveController::setPlaygroundTurn(PlaygroundTurn* turn, std::string key) {
    setPlaygroundTurns(std::vector<PlaygroundTurn*>{turn}, std::move(key));
}

void SaveController::setPlaygroundTurns(const std::vector<PlaygroundTurn*>& turns, std::string key) {
    m_pendingBoards[m_writablePath + key + ".xml"] = SavedBoard::build(turns, m_cipher);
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
    return m_pendingBoards.count(m_writablePath + key + ".xml") != 0;
}

std::vector<engine::RefPtr<PlaygroundTurn>> SaveController::getPlaygroundTurns(std::string key) {
    const std::string path = m_writablePath + key + ".xml";
    // A board saved since the last flush is newer than the file: a screen rebuilt before the next
    // save point (a style switch, a mode chosen again) must get the game the player left.
    if (auto pending = m_pendingBoards.find(path); pending != m_pendingBoards.end() && pending->second)
        return SavedBoard::read(*pending->second, m_cipher);
    const engine::SaveFileReader::Result file = engine::SaveFileReader::read(path);
    if (file.status == engine::SaveFileReader::Status::Missing)
        return {};
    const std::string label = "MAIN_" + key + "_";
    if (file.status != engine::SaveFileReader::Status::Ok) {
        report(label + withUnderscores(engine::SaveFileReader::describe(file.status)));
        showCorrupted();
        // A board that is not a regular file would make every save of this mode fail.
        if (file.status == engine::SaveFileReader::Status::NotRegular)
            moveAside(path);
        else
            preserveDamaged(path);
        return {};
    }
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(file.text.data(), file.text.size());
    // A board saved without turns is a declaration only, which the parser calls "no document
    // element"; that is an empty list, not damage.
    if (result.status == pugi::status_no_document_element && isDeclarationOnly(file.text))
        return {};
    if (result.status != pugi::status_ok || file.repairedUtf8) {
        report(label +
               withUnderscores(result.status != pugi::status_ok ? result.description() : "Invalid UTF-8"));
        showCorrupted();
        // The next save of this mode would replace the file; keep the damaged one for recovery.
        preserveDamaged(path);
    }
    std::vector<engine::RefPtr<PlaygroundTurn>> turns = SavedBoard::read(document, m_cipher);
    // A file cut short keeps the turns before the cut; the last one read may be torn.
    if (result.status != pugi::status_ok && !turns.empty())
        turns.pop_back();
    return turns;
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
    const std::string result = decode ? str_decode(joined, key) : str_encode(joined, key);
    // A text that does not decipher would replace the file with nothing; keep the file instead.
    if (decode && result.empty() && !joined.empty())
        return false;
    return m_writer.write(path, result);
}
