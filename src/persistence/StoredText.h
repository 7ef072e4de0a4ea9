#pragma once
// The plain texts of stored values before enciphering: ints in decimal, floats as a stream
// renders them ("%g", six significant digits), bools as "1" / "0"; and the lenient readers that
// take the leading number of a text.

#include <string>

class StoredText final {
public:
    static std::string fromInt(int value);
    static std::string fromFloat(float value);
    static std::string fromBool(bool value) { return value ? "1" : "0"; }

    // The leading decimal integer after optional blanks and sign; 0 when there is none, and
    // clamped to the int range when it does not fit.
    static int leadingInt(const std::string& text);
    // The leading decimal floating-point number; 0 when there is none or it is out of range.
    static float leadingFloat(const std::string& text);
};
