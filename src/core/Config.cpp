/*
 * Keeps the game's named settings in one map, each with a default, a current value, a secrecy flag
 * and an optional check. The constructor fills the map first and then applies the environment.
 * Environment values and later changes both pass through set(), so a refused value leaves the
 * current one standing and an unknown name is never added.
 */
#include "core/Config.h"

#include <cstdlib>

#include "engine/base/Context.h"
#include "engine/base/Log.h"

namespace {

// Salts and file keys are four printable ASCII characters: the cipher's key text is derived from
// their bytes, and anything else could not have been written by an earlier build.
bool isFourCharacterKey(const std::string& value) {
    if (value.size() != 4)
        return false;
    // The range leaves out the space and control characters. Bytes above 0x7f fail too, whether
    // char is signed (negative, so below 0x21) or unsigned (above 0x7e).
    for (const char c : value)
        if (c < 0x21 || c > 0x7e)
            return false;
    return true;
}

bool isWebUrl(const std::string& value) {
    return value.rfind("https://", 0) == 0 || value.rfind("http://", 0) == 0;
}

// An empty base address turns a remote feature off: no request is ever made for it.
bool isWebUrlOrEmpty(const std::string& value) {
    return value.empty() || isWebUrl(value);
}

// Tournament ids as the tournament service assigns them: three capital letters, then 18 digits.
bool isTournamentId(const std::string& value) {
    if (value.size() != 21)
        return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (i < 3 ? (c < 'A' || c > 'Z') : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

// "host:port": a host without spaces and a port of digits; empty: none configured.
bool isHostAndPortOrEmpty(const std::string& value) {
    if (value.empty())
        return true;
    const auto colon = value.rfind(':');
    return colon != std::string::npos && colon > 0 && colon + 1 < value.size() && value.size() <= colon + 6 &&
           value.find_first_not_of("0123456789", colon + 1) == std::string::npos &&
           value.find_first_of(" \t\r\n/") == std::string::npos;
}

}  // namespace

Config& Config::getInstance() {
    return engine::Context::current().get<Config>([] { return std::unique_ptr<Config>(new Config()); });
}

Config::Config() {
    addEntry("SAVE_SALT", "Qd7#", true, isFourCharacterKey);
    addEntry("USERDEF_SALT", "uS9&", true, isFourCharacterKey);
    addEntry("FILE_DECODE_KEY", "QfDk", true, isFourCharacterKey);
    addEntry("STORE_URL", "https://example.org/quadrim/store", false, isWebUrl);
    addEntry("SOCIAL_URL", "https://example.org/quadrim/community", false, isWebUrl);
    addEntry("PROMO_URL", "", false, isWebUrlOrEmpty);
    addEntry("BANNER_URL", "", false, isWebUrlOrEmpty);
    addEntry("BANNER_ON_GAME_OVER", "0", false,
             [](const std::string& value) { return value == "0" || value == "1"; });
    addEntry("TOURNAMENT_APP_KEY", "0123456789abcdef0123456789abcdef", true, [](const std::string& value) {
        return value.size() == 32 && value.find_first_not_of("0123456789abcdef") == std::string::npos;
    });
    addEntry("TOURNAMENT_CLASSIC_ID", "QDC000000000000000001", false, isTournamentId);
    addEntry("TOURNAMENT_SURVIVAL_ID", "QDS000000000000000002", false, isTournamentId);
    addEntry("TOURNAMENT_SERVER", "", false, isHostAndPortOrEmpty);
    addEntry("TOURNAMENT_TLS", "0", false,
             [](const std::string& value) { return value == "0" || value == "1"; });
    addEntry("TOURNAMENT_CA_FILE", "", false, nullptr);
    // Must come last, since it looks up variables only for the entries already in the map.
    applyEnvironment();
}

void Config::addEntry(const std::string& name, std::string defaultValue, bool secret,
                      std::function<bool(const std::string&)> accepts) {
    Entry entry;
    // Copied before the next line moves the string away; swapped, the current value could start
    // out empty.
    entry.value = defaultValue;
    entry.defaultValue = std::move(defaultValue);
    entry.secret = secret;
    entry.accepts = std::move(accepts);
    m_entries[name] = std::move(entry);
}

// An unset variable leaves the entry alone, but one set to an empty string counts as a value: it
// is refused for STORE_URL and accepted for PROMO_URL. Calling set() inside the loop is fine
// because it changes an existing entry and never inserts one.
void Config::applyEnvironment() {
    for (auto& [name, entry] : m_entries) {
        const char* text = std::getenv(("QUADRIM_" + name).c_str());
        // The warning gives the name but not the text, which could be a mistyped secret.
        if (text && !set(name, text))
            engine::Log::warning("config", "ignoring QUADRIM_" + name + ": not an accepted value");
    }
}

// A known name may also hold an empty value, so an empty result does not prove that the name is
// unknown.
std::string Config::get(const std::string& name) const {
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? std::string() : it->second.value;
}

bool Config::set(const std::string& name, const std::string& value) {
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return false;
    if (it->second.accepts && !it->second.accepts(value))
        return false;
    it->second.value = value;
    return true;
}

bool Config::isSecret(const std::string& name) const {
    const auto it = m_entries.find(name);
    return it != m_entries.end() && it->second.secret;
}

std::string Config::describe(const std::string& name) const {
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return name + "=<unknown>";
    return name + "=" + (it->second.secret ? std::string("<hidden>") : it->second.value);
}

std::vector<std::string> Config::getNames() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : m_entries)
        names.push_back(name);
    return names;
}

void Config::reset() {
    // Defaults go back first because applyEnvironment touches only entries with an accepted
    // variable; without this, the others would keep what set() gave them.
    for (auto& [name, entry] : m_entries)
        entry.value = entry.defaultValue;
    applyEnvironment();
}
