#include "persistence/UserDefSecure.h"

#include "core/Config.h"
#include "engine/base/Context.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/Value.h"

std::shared_ptr<UserDefSecure> UserDefSecure::getInstance() {
    return engine::Context::current().shared<UserDefSecure>([] { return std::make_shared<UserDefSecure>(); });
}

// The salt is copied at construction, so a later change in the configuration does not reach this
// object; setSalt() does.
UserDefSecure::UserDefSecure() : m_cipher(Config::getInstance().getUserDefSalt()) {}

void UserDefSecure::store(const std::string& key, const std::string& plain) {
    engine::UserDefault::getInstance().setStringForKey(key, m_cipher.encode(plain, key));
}

std::string UserDefSecure::load(const std::string& key) {
    const std::string text = engine::UserDefault::getInstance().getStringForKey(key, "");
    // An empty text is a key never stored (or an empty string): the callback hears of it too.
    std::string plain = m_cipher.decode(text, key);
    if (plain.empty() && m_onError)
        m_onError(key);
    return plain;
}

// Only the text is stored, not its type, so the typed setters share one set of keys and the last
// write to a key wins.
void UserDefSecure::setBoolForKey(const std::string& key, bool value) {
    store(key, engine::Value(value).asString());
}
void UserDefSecure::setIntegerForKey(const std::string& key, int value) {
    store(key, engine::Value(value).asString());
}
void UserDefSecure::setFloatForKey(const std::string& key, float value) {
    store(key, engine::Value(value).asString());
}
void UserDefSecure::setDoubleForKey(const std::string& key, double value) {
    store(key, engine::Value(value).asString());
}
void UserDefSecure::setStringForKey(const std::string& key, std::string value) {
    store(key, value);
}

bool UserDefSecure::getBoolForKey(const std::string& key) {
    return engine::Value(load(key)).asBool(false);
}
int UserDefSecure::getIntegerForKey(const std::string& key) {
    return engine::Value(load(key)).asInt(0);
}
float UserDefSecure::getFloatForKey(const std::string& key) {
    return engine::Value(load(key)).asFloat(0.f);
}
double UserDefSecure::getDoubleForKey(const std::string& key) {
    return engine::Value(load(key)).asDouble(0.0);
}
std::string UserDefSecure::getStringForKey(const std::string& key) {
    return load(key);
}
