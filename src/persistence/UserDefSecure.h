#pragma once
// An enciphered front end over the engine's plain key-value store: values are stored as cipher
// texts under their keys, with a salt of their own. A value that is missing or does not decipher
// is reported through the error callback and reads as false / 0 / empty.

#include <functional>
#include <memory>
#include <string>

#include "persistence/ValueCipher.h"

class UserDefSecure final {
public:
    using ErrorCallback = std::function<void(const std::string& key)>;

    static std::shared_ptr<UserDefSecure> getInstance();
    UserDefSecure();

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, std::string value);

    bool getBoolForKey(const std::string& key);
    int getIntegerForKey(const std::string& key);
    float getFloatForKey(const std::string& key);
    double getDoubleForKey(const std::string& key);
    std::string getStringForKey(const std::string& key);

    void setErrorCallback(ErrorCallback callback) { m_onError = std::move(callback); }
    // The salt follows the configuration; tests may switch it.
    void setSalt(std::string salt) { m_cipher.setSalt(std::move(salt)); }

private:
    void store(const std::string& key, const std::string& plain);
    std::string load(const std::string& key);

    ValueCipher m_cipher;
    ErrorCallback m_onError;  // null: failures stay silent
};
