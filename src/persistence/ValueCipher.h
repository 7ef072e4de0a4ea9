#pragma once
// Enciphers and deciphers single stored values (xxtea) under one salt, and tells its owner when a
// stored text does not decipher, so the player can be told that game data was damaged.

#include <functional>
#include <string>

class ValueCipher final {
public:
    using CorruptionHook = std::function<void()>;

    explicit ValueCipher(std::string salt) : m_salt(std::move(salt)) {}

    void setSalt(std::string salt) { m_salt = std::move(salt); }
    void setCorruptionHook(CorruptionHook hook) { m_onCorruption = std::move(hook); }

    // The stored text of a value under a key name; empty for an empty value.
    std::string encode(const std::string& value, const std::string& keyName) const;
    // The plain value, or empty when the text does not decipher. An empty text is the stored form
    // of an empty value and is not damage; any other text that gives nothing is, and is reported.
    std::string decode(const std::string& text, const std::string& keyName) const;
    // For callers that found a stored value missing where one must be.
    void reportCorruption() const;

private:
    std::string m_salt;
    CorruptionHook m_onCorruption;  // null: damage is only logged
};
