/*
 * Checks how a save file is screened before its text is used. The table tests cover the two text
 * helpers on their own: one measures how deep the elements nest, the other replaces malformed
 * UTF-8 inside the string it is given. The file test then creates real entries in a temporary
 * folder and reads each with the same two limits, so path type, size, nesting and repair all show
 * up in one result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/SaveFileReader.h"
#include "support/TempFolder.h"

using engine::SaveFileReader;

namespace {

struct DepthCase {
    const char* name;
    std::string xml;
    int depth;
};

class NestingDepth : public ::testing::TestWithParam<DepthCase> {};

// The limit of 1000 is far above every depth in the table, so the early stop plays no part here.
TEST_P(NestingDepth, CountsElementsOnly) {
    EXPECT_EQ(SaveFileReader::nestingDepth(GetParam().xml, 1000), GetParam().depth);
}

// In Nested the second b holds c, which holds d, so a-b-c-d gives 4. An element counts from its
// opening bracket, even when its tag is cut off, and stray closing tags must not push the depth
// below zero, or the later b would give less than 1.
INSTANTIATE_TEST_SUITE_P(
    Xml, NestingDepth,
    ::testing::Values(DepthCase{"Empty", "", 0}, DepthCase{"Declaration", "<?xml version=\"1.0\"?>", 0},
                      DepthCase{"Flat", "<a/><b></b><c x=\"1\"/>", 1},
                      DepthCase{"Nested", "<a><b><c/></b><b><c><d/></c></b></a>", 4},
                      DepthCase{"QuotedBracketsDoNotCount", "<a x=\"<b>\" y='/>'><c/></a>", 2},
                      DepthCase{"CommentsAndCdataDoNotCount", "<a><!-- <b><c> --><![CDATA[<d><e>]]></a>", 1},
                      DepthCase{"UnclosedElementsCount", "<a><a><a><a", 4},
                      DepthCase{"ClosingTagsWithoutOpeningOnes", "</a></a><b/>", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NestingDepthLimit, StopsCountingPastTheLimit) {
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // With limit 10 the count ends at 11, one past the limit, which a caller can tell from a text
    // exactly 10 deep.
    EXPECT_EQ(SaveFileReader::nestingDepth(deep, 10), 11);
}

struct Utf8Case {
    const char* name;
    std::string text;
    std::string repaired;
};

class Utf8Repair : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Repair, ReplacesEveryMalformedByteAndNothingElse) {
    std::string text = GetParam().text;
    // The return value says whether anything changed; the repair itself happens in place.
    EXPECT_EQ(SaveFileReader::repairUtf8(text), GetParam().text != GetParam().repaired);
    EXPECT_EQ(text, GetParam().repaired);
}

// Each bad byte becomes its own U+FFFD (EF BF BD), so a three-byte sequence cut after two bytes
// yields two of them.
INSTANTIATE_TEST_SUITE_P(
    Text, Utf8Repair,
    ::testing::Values(Utf8Case{"Ascii", "<a>1</a>", "<a>1</a>"},
                      Utf8Case{"WellFormed", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
                      Utf8Case{"StrayContinuation", "a\x80z", "a\xEF\xBF\xBDz"},
                      Utf8Case{"CutSequenceAtEnd", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
                      Utf8Case{"Overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

class SaveFileReaderTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the read.
        std::ofstream(m_folder.file(name), std::ios::binary) << text;
    }
    test_support::TempFolder m_folder;
};

TEST_F(SaveFileReaderTest, WhatStandsAtThePathDecidesTheStatus) {
    using Status = SaveFileReader::Status;
    write("good.xml", "<a><b/></a>");
    write("big.xml", std::string(2000, 'x'));
    std::string deep;
    // 100 levels take only 300 bytes, below the size limit of 1000, so only the depth limit of 64
    // can refuse this file.
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    write("deep.xml", deep);
    write("bytes.xml", "<a>\xFF</a>");
    std::filesystem::create_directory(m_folder.file("folder.xml"));
    // Opening a FIFO that has no writer normally blocks, so a reader that did not check the file
    // type first could hang here.
    ASSERT_EQ(::mkfifo(m_folder.file("fifo.xml").c_str(), 0600), 0);

    const struct {
        const char* name;
        Status status;
        std::string text;
    } cases[] = {
        {"missing.xml", Status::Missing, ""},
        {"good.xml", Status::Ok, "<a><b/></a>"},
        {"big.xml", Status::TooLarge, ""},
        {"deep.xml", Status::TooDeep, ""},
        {"folder.xml", Status::NotRegular, ""},
        {"fifo.xml", Status::NotRegular, ""},
        {"bytes.xml", Status::Ok, "<a>\xEF\xBF\xBD</a>"},
    };
    for (const auto& c : cases) {
        const SaveFileReader::Result result = SaveFileReader::read(m_folder.file(c.name), 1000, 64);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.text, c.text) << c.name;
        EXPECT_EQ(result.repairedUtf8, std::string(c.name) == "bytes.xml") << c.name;
    }
}

}  // namespace
