#pragma once
// The value cipher of the save files: XXTEA (corrected Block TEA) under a 128-bit key derived
// from the name a value is stored under, written as a text of decimal numbers
// ("n-n-n-...-", four numbers per enciphered word: the word shifted right by 0, 8, 16, 24 bits).
// Decoding never fails loudly: text that is not a consistent cipher gives an empty result.

#include <cstdint>
#include <string>
#include <vector>

namespace xxtea {

// Bytes packed little-endian into ceil(L / 4) words; with the length, one word holding L follows.
std::vector<std::uint32_t> to_uint_array(const std::string& data, bool includeLength);

// The key text for a key name: the decimal rendering of the sum of the bytes of name + salt,
// taken as signed 8-bit values, in a wrapping signed 32-bit sum.
std::string keyTextFor(const std::string& keyName, const std::string& salt);

// The four numbers per enciphered word (not yet rendered); empty for empty data.
std::vector<std::uint32_t> encryptToVector(const std::string& data, const std::string& keyText);
// Each number in unsigned decimal followed by "-".
std::string renderNumbers(const std::vector<std::uint32_t>& numbers);
// encryptToVector rendered as text: what the save files hold.
std::string encryptToText(const std::string& data, const std::string& keyText);

// Parses an enciphered text and deciphers it. Any text is accepted: characters other than digits
// end a number's digits, numbers wrap at 32 bits (only their lowest 8 bits are used), and
// whatever does not decipher to a consistent length gives an empty result.
std::string decryptFromIntMass(const std::string& text, const std::string& keyText);
// Deciphers packed words (length word last); empty data is returned unchanged, inconsistent data
// gives an empty result.
std::string decrypt(const std::string& data, const std::string& keyText);

}  // namespace xxtea
