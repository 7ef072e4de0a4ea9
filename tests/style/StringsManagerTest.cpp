/*
 * Checks that interface texts are found by integer key: sample texts, keys with no entry, and
 * different keys that share a text. One test asks the shared instance and the others build their
 * own manager; both must answer without a loading call first. Keys run from 0 to 209 with three
 * gaps, and a failed lookup answers "ERROR".
 */
#include "style/StringsManager.h"

#include <gtest/gtest.h>

namespace {

using namespace LOCALITYC;

TEST(StringsManagerTest, TextsByKey) {
    struct Case {
        int key;
        const char* text;
    };
    // Keys are plain ints so that named keys and bare numbers can stand in one table.
    const Case cases[] = {
        {TUTORIAL_SWIPE_RIGHT, "Swipe right to move all tiles!"},
        {TOURNAMENT_RULE, " player with best score wins tournament."},  // leading space kept
        {PANEL_EXELLENT, "Exellent"},
        {LEVEL_DONT_STOP, "Don't stop"},
        {49, "Round 1"},
        {56, "Round 8"},
        {63, "Round 15"},
        {64, "get best score in limited number of moves!"},
        {78, "get best score in limited number of moves!"},
        {CHALLENGES_TITLE, "Challenges"},
        {DESCRIPTION_SURVIVAL,
         "Survive as long as you can. Create new tiles to get additional time: 16-64 = 2 seconds."},
        {HEADER_SURVIVAL_DESCRIPTION, " tiles bigger then 8 gives you additional time."},
        {LEAVE_GAME_NO, "Nope"},
        {181, ""},  // the empty cell
        {182, "2"},
        {191, "1024"},
        {192, "2048"},
        {207, "67108864"},
        {ERROR_TEXT, "ERROR"},
    };
    const auto strings = StringsManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(strings->getString(static_cast<StringName>(c.key)), c.text);
    }
}

TEST(StringsManagerTest, KeysWithoutTextAnswerError) {
    StringsManager strings;
    for (int key : {20, 22, 23, -1, 210, 100000}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(strings.hasString(static_cast<StringName>(key)));
        // The text alone cannot tell a gap from ERROR_TEXT, whose own entry reads the same, hence
        // the hasString check before it.
        EXPECT_EQ(strings.getString(static_cast<StringName>(key)), "ERROR");
    }
    // Every other key 0..209 has its own entry.
    EXPECT_EQ(strings.size(), 210u - 3u);
}

TEST(StringsManagerTest, DuplicateTextsAreSeparateKeys) {
    StringsManager strings;
    for (StringName key : {CAPITULATE_YES, RESTART_YES, LEAVE_GAME_YES})
        EXPECT_EQ(strings.getString(key), "Yeah");
    for (StringName key : {CAPITULATE_NO, LEAVE_CHALLENGES_NO, RESTART_NO, LEAVE_GAME_NO})
        EXPECT_EQ(strings.getString(key), "Nope");
    // The text of a tile level is two to that power: level 10 gives "1024".
    for (int level = 1; level <= 26; ++level)
        EXPECT_EQ(strings.getString(tileNumber(level)), std::to_string(1LL << level)) << level;
}

}  // namespace
