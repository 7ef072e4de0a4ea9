/*
 * Pins the cipher's text format and its behaviour on bad input, using the free functions of xxtea
 * without any store around them. A value is packed into 32-bit words with its length as an extra
 * word, enciphered, and written as four dash-terminated numbers per word; deciphering runs the
 * same path backwards. The tests cover the round trip, the layout of the numbers, the key
 * derivation and damaged texts. Stored values can be read back later as long as these formats stay
 * the same.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "persistence/xxtea.h"

namespace {

// Reads the rendered form back into numbers: a dash ends a number, so "12-7-" gives 12 and 7,
// while digits after the last dash are dropped. Meant for digits and dashes; other characters are
// not rejected.
std::vector<std::uint32_t> parseNumbers(const std::string& text) {
    std::vector<std::uint32_t> numbers;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c == '-') {
            numbers.push_back(static_cast<std::uint32_t>(value));
            value = 0;
        } else {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    return numbers;
}

std::string sampleValue(std::size_t length, unsigned seed) {
    std::string value(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        value[i] = static_cast<char>((i * 37 + seed * 101 + 7) & 0xFF);  // every byte value occurs
    return value;
}

// Includes an empty name, bytes that are negative as signed values, and a long name whose byte sum
// is large: 300 times 122 is 36600 before the salt is added.
const std::vector<std::string> kKeyNames = {"",
                                            "a",
                                            "swipeIndex",
                                            "highscoreChallenge14",
                                            "currentIndex",
                                            "action",
                                            "\xff\xfe",
                                            "classic4x4BestScore",
                                            "Qd7#",
                                            std::string(300, 'z')};

TEST(Xxtea, RoundTripsEveryLengthUnderManyKeyNames) {
    for (const std::string& keyName : kKeyNames) {
        const std::string keyText = xxtea::keyTextFor(keyName, "Qd7#");
        for (std::size_t length = 0; length <= 100; ++length) {
            const std::string value = sampleValue(length, static_cast<unsigned>(keyName.size()));
            const std::string text = xxtea::encryptToText(value, keyText);
            ASSERT_EQ(xxtea::decryptFromIntMass(text, keyText), value)
                << "length " << length << " key name size " << keyName.size();
        }
    }
}

TEST(Xxtea, NumberCountIsFourPerWordIncludingTheLengthWord) {
    const std::string keyText = xxtea::keyTextFor("k", "Qd7#");
    struct Case {
        std::size_t length;
        std::size_t numbers;
    };
    // Words are the length rounded up to four bytes plus one for the length, times four numbers: 5
    // bytes need 2 + 1 words, so 12 numbers. The empty value is the exception and gives none.
    for (const Case c : {Case{0, 0}, Case{1, 8}, Case{3, 8}, Case{4, 8}, Case{5, 12}, Case{8, 12},
                         Case{9, 16}, Case{100, 104}}) {
        EXPECT_EQ(xxtea::encryptToVector(std::string(c.length, 'x'), keyText).size(), c.numbers)
            << "length " << c.length;
    }
    EXPECT_EQ(xxtea::encryptToText("", keyText), "");
}

TEST(Xxtea, EachGroupHoldsOneWordShiftedBy0_8_16_24) {
    const std::string keyText = xxtea::keyTextFor("shift", "Qd7#");
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::vector<std::uint32_t> numbers =
            parseNumbers(xxtea::encryptToText(sampleValue(length, 3), keyText));
        ASSERT_EQ(numbers.size() % 4, 0u);
        for (std::size_t g = 0; g < numbers.size(); g += 4) {
            // The shifted values are not masked to a byte: a word 0x04030201 is followed by
            // 0x040302, 0x0403 and 0x04. The first number of a group therefore carries the whole
            // word.
            EXPECT_EQ(numbers[g + 1], numbers[g] >> 8);
            EXPECT_EQ(numbers[g + 2], numbers[g] >> 16);
            EXPECT_EQ(numbers[g + 3], numbers[g] >> 24);
        }
    }
}

TEST(Xxtea, KeyDependsOnlyOnTheByteSum) {
    struct Case {
        const char* a;
        const char* b;
    };
    for (const Case c : {Case{"swipeIndex", "xednIepiws"}, Case{"ab", "ba"}, Case{"action", "noitca"},
                         Case{"\x01\x02", "\x03"}}) {
        EXPECT_EQ(xxtea::keyTextFor(c.a, "Qd7#"), xxtea::keyTextFor(c.b, "Qd7#"));
        const std::string keyText = xxtea::keyTextFor(c.a, "Qd7#");
        EXPECT_EQ(xxtea::encryptToText("1234", keyText),
                  xxtea::encryptToText("1234", xxtea::keyTextFor(c.b, "Qd7#")));
    }
    // Bytes count as signed 8-bit values; the sum is rendered with its sign.
    EXPECT_EQ(xxtea::keyTextFor("", ""), "0");
    // 'A' is 65 and 'a' is 97, and the name and salt go into one sum: 162.
    EXPECT_EQ(xxtea::keyTextFor("A", "a"), "162");
    EXPECT_EQ(xxtea::keyTextFor("\xff\xff", ""), "-2");
    EXPECT_NE(xxtea::keyTextFor("swipeIndex", "Qd7#"), xxtea::keyTextFor("swipeIndex", "uS9&"));
}

TEST(Xxtea, PacksBytesLittleEndianWithOptionalLength) {
    EXPECT_EQ(xxtea::to_uint_array("", true), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(xxtea::to_uint_array("\x01\x02\x03\x04\x05", false),
              (std::vector<std::uint32_t>{0x04030201u, 5u}));
    // Packing treats 0xff as the unsigned 255, unlike the key sum above, where the same byte
    // counts as -1.
    EXPECT_EQ(xxtea::to_uint_array("\xff", true), (std::vector<std::uint32_t>{0xffu, 1u}));
}

TEST(Xxtea, WrongKeyOrChangedNumberNeverGivesTheValueBack) {
    const std::string keyText = xxtea::keyTextFor("classic4x4Score", "Qd7#");
    const std::string value = "123456";
    const std::string text = xxtea::encryptToText(value, keyText);
    EXPECT_NE(xxtea::decryptFromIntMass(text, xxtea::keyTextFor("other", "Qd7#")), value);
    std::vector<std::uint32_t> numbers = parseNumbers(text);
    // Steps by four to alter the first number of a group, the one that holds the full word; the
    // length word's group is among those changed.
    for (std::size_t i = 0; i < numbers.size(); i += 4) {
        std::vector<std::uint32_t> changed = numbers;
        changed[i] ^= 0x01;
        EXPECT_NE(xxtea::decryptFromIntMass(xxtea::renderNumbers(changed), keyText), value) << "number " << i;
    }
}

TEST(Xxtea, MalformedTextsDecipherToEmptyOrSomethingElseWithoutFault) {
    const std::string keyText = xxtea::keyTextFor("k", "Qd7#");
    const std::string good = xxtea::encryptToText("hello", keyText);
    const std::vector<std::string> texts = {
        "",
        "-",
        "----",
        "abc",
        "12",
        "1-2-3-",
        "99999999999999999999999-1-2-3-4-5-6-7-",
        "4294967296-0-0-0-0-0-0-0-",
        good.substr(0, good.size() - 1),  // missing the last dash
        good.substr(0, good.size() / 2),
        good + good,
        "x-y-z-w-x-y-z-w-",
        "--------",
        "5-0-0-0-",  // one word that claims five bytes
        "3-0-0-0-",  // one word is never a value
        std::string(10000, '-'),
        std::string("\0\0\0\0", 4) + good,
    };
    for (const std::string& text : texts) {
        const std::string plain = xxtea::decryptFromIntMass(text, keyText);
        // The doubled text matters here: a complete valid text followed by more words must not
        // pass as the original value.
        EXPECT_NE(plain, "hello") << text;
        // Four bytes of value take at least four dashes of text, so a longer result would mean
        // that a forged length word had been believed.
        EXPECT_LE(plain.size(), text.size()) << text;
    }
    EXPECT_EQ(xxtea::decryptFromIntMass("3-0-0-0-", keyText), "");
    EXPECT_EQ(xxtea::decrypt("", keyText), "");
}

}  // namespace
