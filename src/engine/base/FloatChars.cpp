/*
 * Forwards each conversion between text and floating-point numbers to the standard charconv
 * functions and returns their result, error code included, unchanged.
 */
#include "engine/base/FloatChars.h"

namespace engine {

std::from_chars_result FloatChars::fromChars(const char* first, const char* last, double& value) {
    // On failure `value` keeps what it held.
    return std::from_chars(first, last, value);
}

std::from_chars_result FloatChars::fromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}

std::to_chars_result FloatChars::toChars(char* first, char* last, double value) {
    // No terminating null is written; the returned `ptr` marks the end.
    return std::to_chars(first, last, value);
}

std::to_chars_result FloatChars::toChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}

}  // namespace engine
