/*
 * Checks the text format that holds a save point's files and what a store does with such a journal
 * at start. The first tests work on strings alone: encode turns name and content pairs into one
 * text, and decode gives them back or refuses the text as a whole. The later ones put a journal or
 * leftover temporaries into a folder and open a store, which must finish a good journal, set a bad
 * one aside and clear away the temporaries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "persistence/SavePointJournal.h"

using namespace persistence_testing;

namespace {

TEST(SavePointJournalTest, RoundTripsAnyBytes) {
    // The last entry gives its length of 6 explicitly, since a plain literal would stop at the
    // zero byte. It also contains a line reading end, like the journal's own last line, so content
    // must be taken by length and not searched for that mark.
    const std::vector<SavePointJournal::Entry> files = {{"settings.xml", "<USERS>\n</USERS>\n"},
                                                        {"practice4x4.xml", ""},
                                                        {"b.xml", std::string("\0\nend\n", 6)}};
    EXPECT_EQ(SavePointJournal::decode(SavePointJournal::encode(files)), files);
    // A journal without files is valid: it must decode to an empty list, which is not the same as
    // a refusal.
    EXPECT_EQ(SavePointJournal::decode(SavePointJournal::encode({})), std::vector<SavePointJournal::Entry>{});
}

TEST(SavePointJournalTest, RefusesWhatItDidNotWriteWhole) {
    const std::string good = SavePointJournal::encode({{"settings.xml", "abc"}, {"x.xml", "de"}});
    // The rows written out in full use format 1, which carries no checksums, so it is the check of
    // the header, length or name that has to refuse them.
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

// The disk flips a bit: every single flip of a journal is refused, so no flipped byte reaches a save.
TEST(SavePointJournalTest, EverySingleBitFlipIsRefused) {
    const std::string good = SavePointJournal::encode(
        {{"settings.xml", "<LAST_USER>default</LAST_USER>"}, {"classic4x4.xml", "<TURN/>"}});
    // Without this, the loop below would also pass if decode refused everything.
    ASSERT_TRUE(SavePointJournal::decode(good));
    for (std::size_t at = 0; at < good.size(); ++at)
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = good;
            // Flips exactly one bit of one byte in a fresh copy, so damage never adds up. The cast
            // is needed because the operation is carried out in int.
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            EXPECT_FALSE(SavePointJournal::decode(flipped)) << "byte " << at << " bit " << bit;
        }
}

// A journal may write only the save point's own files, whatever else shares the data folder.
TEST(SavePointJournalTest, NamesOtherThanTheSavePointsFilesAreRefused) {
    for (const char* name : {".lock", "gameservices.sqlite", "evil.txt", "UserDefault.xml", "window.txt",
                             "settings.xml.corrupt-20270101-000000", "savepoint.journal", ".settings.xml",
                             "a b.xml", ".xml", "practice4x4.xml/", "end"}) {
        EXPECT_FALSE(SavePointJournal::isSavePointFile(name)) << name;
        // Encoded with valid checksums, the journal is still refused whole.
        EXPECT_FALSE(SavePointJournal::decode(SavePointJournal::encode({{"settings.xml", "x"}, {name, "y"}})))
            << name;
    }
    // The counterpart to the refusals above: the settings and the boards, underscore included,
    // must be accepted.
    for (const char* name : {"settings.xml", "classic4x4.xml", "survival_5x5.xml"})
        EXPECT_TRUE(SavePointJournal::isSavePointFile(name)) << name;
}

// A journal a build without checksums left is still finished at start.
TEST(SavePointJournalTest, TheFormerVersionIsStillRead) {
    EXPECT_EQ(
        SavePointJournal::decode("quadrim-save-point 1\nsettings.xml\n3\nabc\nclassic4x4.xml\n0\n\nend\n"),
        (std::vector<SavePointJournal::Entry>{{"settings.xml", "abc"}, {"classic4x4.xml", ""}}));
    test_support::TempFolder folder;
    // Seven is the byte length of the content on the next line. No board file exists beforehand,
    // so the one read below can only come from the journal.
    writeFile(folder.file(SavePointJournal::kFileName),
              "quadrim-save-point 1\nclassic4x4.xml\n7\n<TURN/>\nend\n");
    StoreEvents events;
    openStore(folder.path(), events);
    EXPECT_EQ(readFile(folder.file("classic4x4.xml")), "<TURN/>");
    // The journal goes once it has been applied, so a later start cannot write its old content
    // over newer saves.
    EXPECT_FALSE(std::filesystem::exists(folder.file(SavePointJournal::kFileName)));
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
    // It promises 4 bytes but holds 3 and has no end line. It names settings.xml, so using it even
    // in part would cost the value saved above.
    writeFile(folder.file(SavePointJournal::kFileName), "quadrim-save-point 1\nsettings.xml\n4\nbad");
    auto store = openStore(folder.path(), events);
    EXPECT_EQ(store->getInt("kept"), 8);
    EXPECT_EQ(events.reports, std::vector<std::string>{"MAIN_SAVE_POINT_Damaged"});
    EXPECT_TRUE(toldDamage(events, SavePointJournal::kFileName,
                           "the save point it held was not used; your saves stay as they were"));
    EXPECT_TRUE(
        filesStartingWith(folder.path(), std::string(SavePointJournal::kFileName) + ".corrupt-").size() == 1);
}

TEST(SavePointJournalTest, EveryFilesStaleTemporaryGoesAtStart) {
    test_support::TempFolder folder;
    // The first three end in six letters or digits and must go. The last two lack that pattern:
    // one has no temporary suffix, and the other's has eight characters.
    for (const char* name : {".practice4x4.xml.tmp-a1b2c3", ".survival4x4.xml.tmp-zzzzzz",
                             ".savepoint.journal.tmp-000000", ".hidden", ".x.tmp-toolong1"})
        writeFile(folder.file(name), "x");
    StoreEvents events;
    openStore(folder.path(), events);
    std::vector<std::string> left = filesStartingWith(folder.path(), ".");
    // A folder is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".hidden", ".x.tmp-toolong1"}))
        << "only the writer's own temporaries are removed";
}

}  // namespace
