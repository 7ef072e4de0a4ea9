/*
 * Loads real system libraries by name and calls a function found in them. The first tests follow a
 * single library through opening, typed look-up, failure and move. The table tests then hand a
 * list of files to the search that tries them in order, and record which files reached the look-up
 * callback and what reason is left when none fits. The file names are those of glibc on Linux, so
 * the tests depend on that platform.
 */
#include "engine/platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::SharedLibrary;

// Neither name may exist on the machine running the tests, as the failure cases rely on both being
// absent.
constexpr const char* kMissingFile = "libquadrim-no-such-library.so.0";
constexpr const char* kMissingSymbol = "quadrim_no_such_function";

using Cosine = double (*)(double);

TEST(SharedLibraryTest, OpensAnExistingLibraryAndCallsATypedFunction) {
    SharedLibrary library;
    ASSERT_TRUE(library.open("libm.so.6")) << library.error();
    EXPECT_TRUE(library.isOpen());
    EXPECT_EQ(library.file(), "libm.so.6");
    Cosine cosine = nullptr;
    // The pointer is filled through a reference of its own function type, so the caller needs no
    // cast. The type is not checked against the library: it must match the real signature.
    ASSERT_TRUE(library.lookUp("cos", cosine));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library.error(), "");
}

TEST(SharedLibraryTest, AMissingFileFailsWithTheLoadersReason) {
    SharedLibrary library;
    EXPECT_FALSE(library.open(kMissingFile));
    EXPECT_FALSE(library.isOpen());
    // Only the file name is looked for, since the rest of the message comes from the system's
    // loader.
    EXPECT_NE(library.error().find(kMissingFile), std::string::npos) << library.error();
    Cosine cosine = nullptr;
    EXPECT_FALSE(library.lookUp("cos", cosine)) << "nothing is open to look in";
    EXPECT_EQ(cosine, nullptr);
}

TEST(SharedLibraryTest, AMissingSymbolIsNullAndNamedWithItsFile) {
    SharedLibrary library;
    ASSERT_TRUE(library.open("libc.so.6")) << library.error();
    // Starting from a non-null value proves that a failed look-up writes null instead of leaving
    // the pointer alone. This value is never called.
    Cosine function = reinterpret_cast<Cosine>(&library);  // a stale value the look-up must clear
    EXPECT_FALSE(library.lookUp(kMissingSymbol, function));
    EXPECT_EQ(function, nullptr);
    EXPECT_EQ(library.error(), std::string("libc.so.6 lacks ") + kMissingSymbol);
    // A later missing symbol keeps the first one as the reason.
    EXPECT_FALSE(library.lookUp("quadrim_another_missing_function", function));
    EXPECT_EQ(library.error(), std::string("libc.so.6 lacks ") + kMissingSymbol);
}

TEST(SharedLibraryTest, AMovedLibraryStaysOpenInItsNewOwner) {
    SharedLibrary library;
    ASSERT_TRUE(library.open("libm.so.6"));
    // The look-up goes through the new owner only; it works because the move hands over the open
    // library without closing it.
    SharedLibrary moved = std::move(library);
    EXPECT_TRUE(moved.isOpen());
    Cosine cosine = nullptr;
    ASSERT_TRUE(moved.lookUp("cos", cosine));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

// One list of candidates and what the search should make of it. Files that cannot be opened take
// no entry in symbols or opened.
struct LoadFirstCase {
    const char* name;
    std::vector<const char*> files;
    // The symbol each opened file is asked for, in the order they are opened.
    std::vector<const char*> symbols;
    bool loaded;
    std::vector<std::string> opened;  // the files handed to the look-up
    std::string error;                // the reason left when none loads
};

// GoogleTest finds this by its name and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const LoadFirstCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class SharedLibraryLoadFirstTest : public ::testing::TestWithParam<LoadFirstCase> {};

TEST_P(SharedLibraryLoadFirstTest, KeepsTheFirstFileWithEverySymbol) {
    const LoadFirstCase& testCase = GetParam();
    std::vector<std::string> opened;
    Cosine cosine = nullptr;
    std::string error;
    // The callback's answer steers the search: false drops the file and moves on to the next, true
    // keeps it open and ends the search.
    const bool loaded = SharedLibrary::loadFirst(
        testCase.files,
        [&](SharedLibrary& library) {
            // Read before the file is recorded, so the size is the index of the current file among
            // those opened. In MissingFileSkipped the missing file never gets here, so libm takes
            // index 0 and "cos".
            const char* symbol = testCase.symbols.at(opened.size());
            opened.push_back(library.file());
            return library.lookUp(symbol, cosine);
        },
        error);
    EXPECT_EQ(loaded, testCase.loaded);
    EXPECT_EQ(opened, testCase.opened);
    if (testCase.loaded) {
        ASSERT_NE(cosine, nullptr);
        EXPECT_DOUBLE_EQ(cosine(0.0), 1.0) << "the kept library stays mapped after loadFirst returns";
    } else {
        EXPECT_NE(error.find(testCase.error), std::string::npos) << error;
    }
}

// FileLackingASymbolSkipped lists the same library twice with different symbols, so only the
// look-up result can make the search go on from the first to the second.
INSTANTIATE_TEST_SUITE_P(
    Files, SharedLibraryLoadFirstTest,
    ::testing::Values(
        LoadFirstCase{"FirstFileLoads", {"libm.so.6", kMissingFile}, {"cos"}, true, {"libm.so.6"}, ""},
        LoadFirstCase{"MissingFileSkipped", {kMissingFile, "libm.so.6"}, {"cos"}, true, {"libm.so.6"}, ""},
        LoadFirstCase{"FileLackingASymbolSkipped",
                      {"libm.so.6", "libm.so.6"},
                      {kMissingSymbol, "cos"},
                      true,
                      {"libm.so.6", "libm.so.6"},
                      ""},
        LoadFirstCase{"NoneHasTheSymbol",
                      {kMissingFile, "libm.so.6"},
                      {kMissingSymbol},
                      false,
                      {"libm.so.6"},
                      std::string("libm.so.6 lacks ") + kMissingSymbol},
        LoadFirstCase{"NoneOpens", {kMissingFile}, {}, false, {}, kMissingFile},
        LoadFirstCase{"NoFiles", {}, {}, false, {}, ""}),
    [](const ::testing::TestParamInfo<LoadFirstCase>& info) { return std::string(info.param.name); });

}  // namespace
