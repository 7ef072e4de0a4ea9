#pragma once
// The plain persistent key-value store: typed values under string keys, kept in
// "UserDefault.xml" in the writable directory. Use it from the game thread only.
//
// Every setter writes the file through at once (atomically, via FileUtils), so a crash never
// loses a stored value; flush() retries a write that failed. A corrupt or empty file is kept as
// "UserDefault.xml.corrupt-TIME" (a folder or FIFO in its place is moved there; see
// DamagedFileKeeper), the store starts empty and keeps working, and the damage hook is told.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

class UserDefault final {
public:
    // The store of the current writable directory, loaded on first use.
    static UserDefault& getInstance();
    // Forgets the loaded values; the next getInstance() call loads the file again from the
    // (possibly changed) writable directory. Tests use it after switching folders.
    static void purgeSharedUserDefault();

    // A key that is missing, or whose stored text does not convert to the type asked for, gives
    // the default. Numbers and booleans are stored as text ("12", "0.5", "true").
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) const;

    // Any bytes are fine in keys and values (they are base64-encoded in the file when plain XML
    // text could not carry them unchanged).
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key) const { return m_values.count(key) != 0; }

    // Writes the file if the last write failed (or was never made); true when the file holds the
    // current values.
    bool flush();
    // Reads the file again, dropping values that were never written.
    void reload();
    bool isXMLFileExist() const;
    // Told, in words for the player, which file was damaged and where its copy is. Damage found
    // before a hook was set is told to the hook when it is set.
    using DamageHook = std::function<void(const std::string& text)>;
    void setDamageHook(DamageHook hook);
    const std::string& getXMLFilePath() const { return m_path; }

private:
    UserDefault() = default;
    void load();
    void store(const std::string& key, std::string text);
    void tellDamage(const std::optional<std::string>& copy, const std::string& what);

    std::string m_path;                           // the file, fixed when loaded
    std::map<std::string, std::string> m_values;  // ordered so the file is stable
    bool m_dirty = false;                         // the file does not hold m_values yet
    DamageHook m_damageHook;                      // empty: damage is only logged
    std::string m_untoldDamage;                   // damage found while no hook was set, else empty
};

}  // namespace engine
