/*
 * Keeps settings as text by key in memory and mirrors them in one XML file. The first
 * getInstance() loads the file, getters convert the stored text on each call, and setters go
 * through store(), which rewrites the whole file at once when something changed. m_dirty marks
 * changes that have not reached the file, so a failed write is tried again by the next store(). A
 * file that cannot be used is put aside or copied, the settings start empty, and the message waits
 * until a damage hook can receive it.
 */
#include "engine/platform/UserDefault.h"

#include "engine/base/FloatChars.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <utility>

#include "engine/base/Base64.h"
#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/DamagedFileKeeper.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveFileReader.h"
#include "engine/platform/Value.h"

namespace engine {

namespace {

constexpr const char* kFileName = "UserDefault.xml";
constexpr const char* kRootName = "userDefault";

// Well-formed UTF-8 without control characters (newline and tab allowed where `allowBreaks`) can
// stand as plain XML text; everything else is base64-encoded. XML parsers normalise "\r" and
// blank-only text, so those go encoded too.
bool isPlainText(const std::string& text, bool allowBreaks) {
    // Stays true for text made up of spaces, newlines and tabs, as the break branch skips the test
    // below. So "a b" is plain, three spaces are encoded, and the empty string counts as plain.
    bool onlyBlanks = true;
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        if (!decodeUtf8(text, pos, c))
            return false;
        if (c < 0x20 || c == 0x7F) {
            if (!allowBreaks || (c != '\n' && c != '\t'))
                return false;
            continue;
        }
        if (c != ' ')
            onlyBlanks = false;
    }
    return text.empty() || !onlyBlanks;
}

// The characters are not null-terminated, so the string is built from the range up to `end`.
std::string numberText(double value) {
    char buffer[64];
    auto [end, error] = FloatChars::toChars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string numberText(float value) {
    char buffer[64];
    auto [end, error] = FloatChars::toChars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

UserDefault& UserDefault::getInstance() {
    return Context::current().get<UserDefault>([] {
        std::unique_ptr<UserDefault> made(new UserDefault());
        made->load();
        return made;
    });
}

// Drops the object without a flush, so a change whose write had failed is lost with it.
void UserDefault::purgeSharedUserDefault() {
    Context::current().drop<UserDefault>();
}

void UserDefault::tellDamage(const std::optional<std::string>& copy, const std::string& what) {
    const std::string text =
        std::string(kFileName) + " was damaged: " + what + ". " +
        (copy ? "A copy of it was kept as " + *copy + "." : std::string("No copy of it could be kept."));
    Log::warning("user-default", m_path + ": " + text);
    // Holds one message: a later one replaces an earlier one that was not told yet.
    m_untoldDamage = text;
    // Setting the hook to itself reuses the delivery in setDamageHook(), so the message is cleared
    // in one place.
    if (m_damageHook)
        setDamageHook(std::move(m_damageHook));
}

// Loading happens inside getInstance(), before a caller can set a hook, so a waiting message is
// delivered here. The exchange empties it before the hook runs, so it is told once even if the
// hook calls back into this object.
void UserDefault::setDamageHook(DamageHook hook) {
    m_damageHook = std::move(hook);
    if (m_damageHook && !m_untoldDamage.empty())
        m_damageHook(std::exchange(m_untoldDamage, std::string()));
}

// load() adds to the map without emptying it, hence the clear. Changes that could not be written
// are given up.
void UserDefault::reload() {
    m_values.clear();
    m_dirty = false;
    load();
}

void UserDefault::load() {
    FileUtils& files = FileUtils::getInstance();
    // Set before the early returns below, because flush() and the damage messages need the path
    // even when no file was read.
    m_path = files.getWritablePath() + kFileName;
    const SaveFileReader::Result file = SaveFileReader::read(m_path);
    // No file is the normal first start, not damage.
    if (file.status == SaveFileReader::Status::Missing)
        return;
    const std::string& text = file.text;
    pugi::xml_document document;
    const bool parsed = !text.empty() && document.load_buffer(text.data(), text.size());
    const pugi::xml_node root = document.child(kRootName);
    // Tested before the parse result: the text is empty here too, and the next branch would treat
    // the folder or FIFO as a damaged file to copy.
    if (file.status == SaveFileReader::Status::NotRegular) {
        // A folder or FIFO in the file's place would fail every write: it goes aside whole.
        tellDamage(DamagedFileKeeper().moveAside(m_path), "it was not a file; these settings start afresh");
        return;
    }
    if (!parsed || !root) {
        // Kept for inspection before the next write replaces it; copies are never overwritten.
        tellDamage(DamagedFileKeeper().keep(m_path),
                   text.empty() ? "it was empty; these settings start afresh"
                                : "it could not be read; these settings start afresh");
        return;
    }
    // An entry without either key attribute leaves `key` unset and is skipped like one whose
    // base64 does not decode. If a key occurs twice, the later entry wins.
    for (const pugi::xml_node& entry : root.children("entry")) {
        std::optional<std::string> key;
        if (const pugi::xml_attribute plain = entry.attribute("key")) {
            key = plain.value();
        } else if (const pugi::xml_attribute encoded = entry.attribute("key64")) {
            key = Base64::decode(encoded.value());
        }
        std::optional<std::string> value = std::string(entry.child_value());
        // A missing attribute reads as an empty string in pugixml, so such a value is taken as
        // plain text.
        if (std::string_view(entry.attribute("encoding").value()) == "base64")
            value = Base64::decode(*value);
        // A damaged entry is skipped; the others are still good.
        if (key && value)
            m_values[*key] = std::move(*value);
    }
}

// Returns true without touching the disk when nothing is pending.
bool UserDefault::flush() {
    if (!m_dirty)
        return true;
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(kRootName);
    for (const auto& [key, value] : m_values) {
        pugi::xml_node entry = root.append_child("entry");
        // Keys may not hold breaks because XML parsers turn a newline or tab in an attribute value
        // into a space, and the key would come back changed. Element text, used for values, keeps
        // them.
        if (isPlainText(key, false)) {
            entry.append_attribute("key") = key.c_str();
        } else {
            entry.append_attribute("key64") = Base64::encode(key).c_str();
        }
        if (isPlainText(value, true)) {
            entry.text().set(value.c_str());
        } else {
            entry.append_attribute("encoding") = "base64";
            entry.text().set(Base64::encode(value).c_str());
        }
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    if (!FileUtils::getInstance().writeStringToFile(out.str(), m_path)) {
        Log::error("user-default", "could not write " + m_path);
        return false;
    }
    // Reached only after a successful write; after a failure the flag stays set and the values
    // remain usable in memory.
    m_dirty = false;
    return true;
}

bool UserDefault::isXMLFileExist() const {
    return FileUtils::getInstance().isFileExist(m_path);
}

void UserDefault::store(const std::string& key, std::string text) {
    auto found = m_values.find(key);
    // Setting the same value twice writes the file once. If the first write failed, m_dirty is
    // still set and the second call tries again.
    if (found != m_values.end() && found->second == text && !m_dirty)
        return;
    m_values[key] = std::move(text);
    m_dirty = true;
    flush();
}

// The default covers a missing key and is also passed to the conversion. The other typed getters
// work the same way.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? defaultValue : Value(found->second).asBool(defaultValue);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? defaultValue : Value(found->second).asInt(defaultValue);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? defaultValue : Value(found->second).asFloat(defaultValue);
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? defaultValue : Value(found->second).asDouble(defaultValue);
}

// Returns the stored text whatever setter made it: after setBoolForKey(key, true) it is "true".
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? defaultValue : found->second;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    store(key, value ? "true" : "false");
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    store(key, std::to_string(value));
}
void UserDefault::setFloatForKey(const std::string& key, float value) {
    store(key, numberText(value));
}
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    store(key, numberText(value));
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    store(key, value);
}

void UserDefault::deleteValueForKey(const std::string& key) {
    // Deleting an unknown key changes nothing, so the file is not rewritten.
    if (m_values.erase(key) == 0)
        return;
    m_dirty = true;
    flush();
}

}  // namespace engine
