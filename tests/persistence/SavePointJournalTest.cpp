/*
 * Checks the save-point journal on two levels: the encode and decode pair as plain functions on
 * text, then a store starting up in a folder with a spoiled journal or leftover temporaries. The
 * text is a header line, then a name, a length and that many bytes for each file, and a closing
 * "end" line. Decoding is all or nothing, and at start a refused journal must leave the saved
 * files alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "persistence/SavePointJournal.h"

using namespace persistence_testing;

namespace {

TEST(SavePointJournalTest, RoundTripsAnyBytes) {
    // The last entry holds a zero byte and a line reading "end", which would break a reader that
    // looked for terminators; the length before the bytes settles where they stop. The explicit 6
    // keeps the zero byte from ending the literal.
    const std::vector<SavePointJournal::Entry> files = {{"settings.xml", "<USERS>\n</USERS>\n"},
                                                        {"practice4x4.xml", ""},
                                                        {"b.xml", std::string("\0\nend\n", 6)}};
    EXPECT_EQ(SavePointJournal::decode(SavePointJournal::encode(files)), files);
    // An empty list is a valid journal, distinct from the refusal tested below.
    EXPECT_EQ(SavePointJournal::decode(SavePointJournal::encode({})), std::vector<SavePointJournal::Entry>{});
}

TEST(SavePointJournalTest, RefusesWhatItDidNotWriteWhole) {
    // The text closes with "end" and a line break, 4 bytes: cutting 3 leaves a lone "e", cutting 4
    // removes the line entirely. Names with a path in them are refused too, so a journal can only
    // name files directly in the save folder.
    const std::string good = SavePointJournal::encode({{"settings.xml", "abc"}, {"x.xml", "de"}});
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"Empty", ""},
        {"CutShort", good.substr(0, good.size() - 3)},
        {"NoEnd", good.substr(0, good.size() - 4)},
        {"WrongHeader", "quadrim-save-point 9\nend\n"},
        {"LengthTooLong", "quadrim-save-point 1\nsettings.xml\n99\nabc\nend\n"},
        {"LengthNotANumber", "quadrim-save-point 1\nsettings.xml\n-3\nabc\nend\n"},
        {"NameOutsideTheFolder", "quadrim-save-point 1\n../x\n1\na\nend\n"},
        {"NameInAFolder", "quadrim-save-point 1\nsub/x\n1\na\nend\n"},
        {"TrailingBytes", good + "x"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(SavePointJournal::decode(c.text)) << c.name;
}

// A journal someone spoiled is moved aside and the files stand as they are.
TEST(SavePointJournalTest, ADamagedJournalChangesNoFile) {
    test_support::TempFolder folder;
    StoreEvents events;
    {
        auto store = openStore(folder.path(), events);
        store->setInt(8, "kept");
        ASSERT_TRUE(store->flush());
    }
    // Announces 4 bytes for settings.xml but holds 3 and no end line. Had it been applied, "bad"
    // would have replaced the settings and the 8 with them.
    writeFile(folder.file(SavePointJournal::kFileName), "quadrim-save-point 1\nsettings.xml\n4\nbad");
    auto store = openStore(folder.path(), events);
    EXPECT_EQ(store->getInt("kept"), 8);
    EXPECT_EQ(events.reports, std::vector<std::string>{"MAIN_SAVE_POINT_Damaged"});
    EXPECT_TRUE(
        filesStartingWith(folder.path(), std::string(SavePointJournal::kFileName) + ".corrupt-").size() == 1);
}

TEST(SavePointJournalTest, EveryFilesStaleTemporaryGoesAtStart) {
    test_support::TempFolder folder;
    // The first three end in ".tmp-" and six characters, the form the writer uses. ".hidden" lacks
    // the marker and "toolong1" has eight characters, so both must stay.
    for (const char* name : {".practice4x4.xml.tmp-a1b2c3", ".survival4x4.xml.tmp-zzzzzz",
                             ".savepoint.journal.tmp-000000", ".hidden", ".x.tmp-toolong1"})
        writeFile(folder.file(name), "x");
    StoreEvents events;
    openStore(folder.path(), events);
    std::vector<std::string> left = filesStartingWith(folder.path(), ".");
    // The directory iterator gives no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".hidden", ".x.tmp-toolong1"}))
        << "only the writer's own temporaries are removed";
}

}  // namespace
