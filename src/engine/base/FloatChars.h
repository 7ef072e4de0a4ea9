#pragma once
// Floating-point text without locale, as std::from_chars and std::to_chars read and write it
// (shortest text that reads back the same). Every reader and writer of numbers in files goes
// through here: the browser's C++ library has no floating-point from_chars, so the browser build
// has its own implementation of this class (engine/web).

#include <charconv>

namespace engine {

class FloatChars final {
public:
    static std::from_chars_result fromChars(const char* first, const char* last, double& value);
    static std::from_chars_result fromChars(const char* first, const char* last, float& value);
    static std::to_chars_result toChars(char* first, char* last, double value);
    static std::to_chars_result toChars(char* first, char* last, float value);
};

}  // namespace engine
