/*
 * Converts between keys and their text names in both directions from the same three tables, so a
 * name that parses is also the name printed for that key. Keys with irregular names are listed in
 * pairs, while letters and digits are found by their distance from InputKey::A and
 * InputKey::Digit0. Both directions try the pairs first, then letters, then digits.
 */
#include "engine/runtime/InputEvent.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// The space key's name is "spacebar"; "space" is not accepted.
constexpr std::array<std::pair<InputKey, const char*>, 11> kKeyNames{{{InputKey::Back, "back"},
                                                                      {InputKey::Menu, "menu"},
                                                                      {InputKey::Left, "left"},
                                                                      {InputKey::Right, "right"},
                                                                      {InputKey::Up, "up"},
                                                                      {InputKey::Down, "down"},
                                                                      {InputKey::Enter, "enter"},
                                                                      {InputKey::Space, "spacebar"},
                                                                      {InputKey::Tab, "tab"},
                                                                      {InputKey::BackTab, "backtab"},
                                                                      {InputKey::Undo, "undo"}}};
// The index is the offset from InputKey::A, so the order here must follow the enum.
constexpr std::array<const char*, 26> kLetterNames{"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                   "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                   "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<const char*, 10> kDigitNames{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
}  // namespace

// Names are case-sensitive, and `key` stays untouched when nothing matches.
bool inputKeyFromName(const std::string& name, InputKey& key) {
    for (const auto& [k, n] : kKeyNames) {
        if (name == n) {
            key = k;
            return true;
        }
    }
    for (std::size_t i = 0; i < kLetterNames.size(); ++i) {
        if (name == kLetterNames[i]) {
            // "c" sits at index 2, so the result is InputKey::A + 2, which is InputKey::C.
            key = static_cast<InputKey>(static_cast<int>(InputKey::A) + static_cast<int>(i));
            return true;
        }
    }
    for (std::size_t i = 0; i < kDigitNames.size(); ++i) {
        if (name == kDigitNames[i]) {
            key = static_cast<InputKey>(static_cast<int>(InputKey::Digit0) + static_cast<int>(i));
            return true;
        }
    }
    return false;
}

const char* inputKeyName(InputKey key) {
    for (const auto& [k, n] : kKeyNames) {
        if (k == key)
            return n;
    }
    // Digits follow the letters in the enum, so Digit3 gives 29 here, fails the range check and
    // comes out as 3 in the digit step below.
    const int letter = static_cast<int>(key) - static_cast<int>(InputKey::A);
    if (letter >= 0 && letter < static_cast<int>(kLetterNames.size()))
        return kLetterNames[static_cast<std::size_t>(letter)];
    const int digit = static_cast<int>(key) - static_cast<int>(InputKey::Digit0);
    if (digit >= 0 && digit < static_cast<int>(kDigitNames.size()))
        return kDigitNames[static_cast<std::size_t>(digit)];
    // inputKeyFromName does not accept this text, so it cannot be read back as a key.
    return "?";
}

}  // namespace engine
