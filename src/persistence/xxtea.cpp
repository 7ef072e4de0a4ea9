/*
 * Enciphers strings with XXTEA and stores the result as decimal numbers separated by '-'. On the
 * way out the bytes are packed into 32-bit words with the length appended, enciphered as one block
 * and written one number per byte; on the way back the numbers become bytes again, are deciphered,
 * and the length word tells where the value ends. Both directions need the same key text. Failure
 * to decipher shows only as an empty result.
 */
#include "persistence/xxtea.h"

#include <array>

namespace xxtea {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
using Key = std::array<std::uint32_t, 4>;

// The key is the first 16 bytes of the text, and a shorter text leaves zeros behind it: "294"
// gives 0x00343932 and three zero words.
Key keyWords(const std::string& keyText) {
    Key key{};
    const std::vector<std::uint32_t> words = to_uint_array(keyText, false);
    for (std::size_t i = 0; i < key.size() && i < words.size(); ++i)
        key[i] = words[i];
    return key;
}

std::uint32_t mix(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::uint32_t p, std::uint32_t e,
                  const Key& key) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

void encipher(std::vector<std::uint32_t>& v, const Key& key) {
    const std::uint32_t n = static_cast<std::uint32_t>(v.size());
    if (n < 2)
        return;
    // Short blocks get more rounds: 32 for two words, 23 for three, and 6 once there are more than
    // 52. decipher() must compute the same count.
    std::uint32_t rounds = 6 + 52 / n;
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        std::uint32_t p = 0;
        for (; p < n - 1; ++p) {
            const std::uint32_t y = v[p + 1];
            z = v[p] += mix(sum, y, z, p, e, key);
        }
        // p is n - 1 after the loop, which mix() needs to pick the last word's key word; its right
        // neighbour wraps round to v[0], already changed in this round.
        const std::uint32_t y = v[0];
        z = v[n - 1] += mix(sum, y, z, p, e, key);
    }
}

void decipher(std::vector<std::uint32_t>& v, const Key& key) {
    const std::uint32_t n = static_cast<std::uint32_t>(v.size());
    if (n < 2)
        return;
    std::uint32_t rounds = 6 + 52 / n;
    // Starts from the sum encipher() ended with, wrapped to 32 bits, and undoes the rounds and the
    // words in reverse order.
    std::uint32_t sum = rounds * kDelta;
    std::uint32_t y = v[0];
    while (rounds-- > 0) {
        const std::uint32_t e = (sum >> 2) & 3;
        std::uint32_t p = n - 1;
        for (; p > 0; --p) {
            const std::uint32_t z = v[p - 1];
            y = v[p] -= mix(sum, y, z, p, e, key);
        }
        const std::uint32_t z = v[n - 1];
        y = v[0] -= mix(sum, y, z, p, e, key);
        sum -= kDelta;
    }
}

}  // namespace

// Packs bytes with the lowest first, whatever the machine's byte order, and pads with zeros.
// "abcde" with its length gives 0x64636261, 0x00000065 and 5; without that last word the padding
// could not be told from data.
std::vector<std::uint32_t> to_uint_array(const std::string& data, bool includeLength) {
    const std::size_t length = data.size();
    std::vector<std::uint32_t> words((length + 3) / 4 + (includeLength ? 1 : 0), 0u);
    for (std::size_t i = 0; i < length; ++i)
        words[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * (i % 4));
    if (includeLength)
        words.back() = static_cast<std::uint32_t>(length);
    return words;
}

// Adds the bytes of name and salt as signed values and gives the sum in decimal: "ab" with salt
// "c" is 97 + 98 + 99, so "294", while a byte 0xC3 counts as -61. The explicit signed char keeps
// the key the same where plain char is unsigned.
std::string keyTextFor(const std::string& keyName, const std::string& salt) {
    std::uint32_t sum = 0;  // unsigned arithmetic wraps like the signed 32-bit sum, without overflow
    for (const std::string* part : {&keyName, &salt})
        for (const char c : *part)
            sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return std::to_string(static_cast<std::int32_t>(sum));
}

std::vector<std::uint32_t> encryptToVector(const std::string& data, const std::string& keyText) {
    if (data.empty())
        return {};
    std::vector<std::uint32_t> v = to_uint_array(data, true);
    encipher(v, keyWords(keyText));
    std::vector<std::uint32_t> numbers;
    numbers.reserve(v.size() * 4);
    // The shifted word is not masked, so a number can exceed 255: 0x04030201 gives 67305985,
    // 262914, 1027 and 4. Only the low byte of each counts when reading, but masking here would
    // change the stored text.
    for (std::size_t i = 0; i < v.size() * 4; ++i)
        numbers.push_back(v[i / 4] >> (8 * (i % 4)));
    return numbers;
}

std::string renderNumbers(const std::vector<std::uint32_t>& numbers) {
    std::string text;
    text.reserve(numbers.size() * 8);
    // The last number gets its '-' too, because decryptFromIntMass() turns a group into a byte
    // only on reaching one.
    for (const std::uint32_t number : numbers) {
        text += std::to_string(number);
        text += '-';
    }
    return text;
}

std::string encryptToText(const std::string& data, const std::string& keyText) {
    return renderNumbers(encryptToVector(data, keyText));
}

std::string decryptFromIntMass(const std::string& text, const std::string& keyText) {
    std::string bytes;
    std::string pending;  // characters since the last '-'
    bytes.reserve(text.size() / 2);
    for (const char c : text) {
        if (c != '-') {
            pending += c;
            continue;
        }
        // The leading decimal digits of the group, wrapping at 32 bits; no digits reads as 0.
        std::uint32_t number = 0;
        for (const char digit : pending) {
            if (digit < '0' || digit > '9')
                break;
            number = number * 10u + static_cast<std::uint32_t>(digit - '0');
        }
        // Wrapping at 32 bits leaves the low byte intact, so 262914 gives 2 again.
        bytes += static_cast<char>(number & 0xFFu);
        pending.clear();
    }
    // Text after the last separator goes in front of the parsed bytes; well-formed text has none.
    return decrypt(pending + bytes, keyText);
}

std::string decrypt(const std::string& data, const std::string& keyText) {
    if (data.empty())
        return data;
    std::vector<std::uint32_t> v = to_uint_array(data, false);
    const std::size_t n = v.size();
    // Every enciphered value has at least one data word and the length word; anything shorter was
    // never enciphered and must not be read back as plain bytes.
    if (n < 2)
        return {};
    decipher(v, keyWords(keyText));
    const std::uint32_t length = v[n - 1];
    // The length must fit in the data words (the length word itself is not data).
    if (length > 4 * (n - 1))
        return {};
    std::string plain(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        plain[i] = static_cast<char>((v[i / 4] >> (8 * (i % 4))) & 0xFFu);
    return plain;
}

}  // namespace xxtea
