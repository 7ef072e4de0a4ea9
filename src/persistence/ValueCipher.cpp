/*
 * Ties the xxtea functions to one salt: each value is enciphered under a key made from its name
 * and that salt, and a failed decode is logged and passed to the owner's hook.
 */
#include "persistence/ValueCipher.h"

#include "engine/base/Log.h"
#include "persistence/xxtea.h"

std::string ValueCipher::encode(const std::string& value, const std::string& keyName) const {
    return xxtea::encryptToText(value, xxtea::keyTextFor(keyName, m_salt));
}

std::string ValueCipher::decode(const std::string& text, const std::string& keyName) const {
    if (text.empty())
        return {};
    std::string plain = xxtea::decryptFromIntMass(text, xxtea::keyTextFor(keyName, m_salt));
    // encode() gives an empty text only for an empty value, and that case has returned above, so
    // an empty result here means damage.
    if (plain.empty()) {
        engine::Log::warning("persistence", "stored value under \"" + keyName + "\" does not decipher");
        reportCorruption();
    }
    return plain;
}

void ValueCipher::reportCorruption() const {
    if (m_onCorruption)
        m_onCorruption();
}
