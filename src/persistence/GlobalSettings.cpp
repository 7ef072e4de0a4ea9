/*
 * Holds the player's preferences and challenge marks in memory and carries them to and from the
 * save store. Creation takes one of three paths: load what was saved, move an older version's data
 * over, or start from defaults; the last two then save at once. Stored indexes are kept as they
 * come and turned into usable values, such as swipe distance and animation time, only when asked
 * for. The staff scale is different: its list is computed from the window and its index is read
 * from and written to the store directly.
 */
#include "persistence/GlobalSettings.h"

#include "engine/base/Context.h"
#include "engine/nodes/Director.h"
#include "engine/platform/UserDefault.h"
#include "persistence/OlderVersionData.h"
#include "persistence/SaveController.h"

namespace {

// The positions in both tables are the stored enum numbers, so entries may be added at the end but
// not reordered.
constexpr float kSwipeDivisors[] = {10.f, 7.f, 5.f, 15.f};           // by PL_SWIPE_SENS
constexpr float kAnimationSeconds[] = {0.13f, 0.10f, 0.06f, 0.23f};  // by PL_MOVE_ANIMATION_DURATION

// A stored index outside a table reads as its first entry.
template <typename T, std::size_t N>
T tableValue(const T (&table)[N], int index) {
    // The sign is tested before the cast, since a negative index would become a huge unsigned one.
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : table[0];
}

}  // namespace

std::shared_ptr<GlobalSettings> GlobalSettings::getInstance() {
    return engine::Context::current().shared<GlobalSettings>([] {
        // Without a director the window is an empty size; buildScaleList and the swipe distance
        // can cope with that until setWindowSize brings the real one.
        const engine::Director* director = engine::Director::getInstance();
        // The music hooks come from the audio manager above this layer (the application sets them).
        return create(SaveController::getInstance(), director ? director->getWinSize() : engine::Size(), {});
    });
}

std::shared_ptr<GlobalSettings> GlobalSettings::create(SaveController* store, engine::Size window,
                                                       MusicHooks music) {
    std::shared_ptr<GlobalSettings> settings(new GlobalSettings(store, window, std::move(music)));
    // Runs before anyone gets the object, so a caller never sees settings that are not yet filled.
    // The store must be valid here, as it is read at once.
    settings->createSettings();
    return settings;
}

GlobalSettings::GlobalSettings(SaveController* store, engine::Size window, MusicHooks music)
    : m_store(store), m_window(window), m_music(std::move(music)) {}

void GlobalSettings::createSettings() {
    // Built before anything else, because the scale getters index this list and rely on it not
    // being empty.
    m_scales = buildScaleList(m_window);
    m_scaleIndex = m_store->getInt("GameScaleStaffKey");
    // Once this flag is stored, later starts only load. Neither the migration nor the defaults can
    // then overwrite what the player has changed.
    if (m_store->getBool("isDefLoaded")) {
        loadSettings();
        return;
    }
    if (isNeedToTransferDataFromOlderVersion()) {
        transferDataFromOlderVersion();
    } else {
        m_store->setBool(true, "isDefLoaded");
        loadDefaultSettings();
        // Only a fresh start asks for the tutorial; a player whose older data is moved over does
        // not get it.
        m_tutorialPending = true;
    }
    saveSettings();
}

// The new list may be shorter than the old one while the stored index stays, so the scale getters
// check the range on each call.
void GlobalSettings::setWindowSize(engine::Size window) {
    m_window = window;
    m_scales = buildScaleList(window);
}

std::vector<float> GlobalSettings::buildScaleList(engine::Size window) {
    const float w = window.width;
    const float h = window.height;
    const float r = w > 0.f ? h / w : 1.f;  // a window not yet sized counts as square
    const float tall = r / 1.775f;
    const float wide = static_cast<float>(static_cast<double>(r) / 1.4);
    if (w < 320.f)
        return {r > 1.5f ? tall : wide};
    if (r <= 1.5f)
        return {tall, wide};
    return {tall};
}

void GlobalSettings::loadDefaultSettings() {
    m_animation = GAME_SETTINGS::ANIMATION_MEDIUM;
    m_swipeSens = GAME_SETTINGS::SWIPE_NORMAL;
    m_availableHighscoreLevels = 1;
    m_highscoreMarks.clear();
    m_limitedMarks.clear();
    for (int level = 0; level < kChallengeLevels; ++level) {
        m_highscoreMarks[level] = 0;
        m_limitedMarks[level] = 0;
    }
    // Goes through the setter and not the field, so music that is already playing stops as well.
    setMusicEnabled(false);
    setSoundsEnabeld(false);
}

void GlobalSettings::loadSettings() {
    // The cast does not check the number; tableValue treats one outside the table as the first
    // entry when the value is used.
    m_swipeSens = static_cast<GAME_SETTINGS::PL_SWIPE_SENS>(m_store->getInt("swipeIndex"));
    m_animation = static_cast<GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION>(m_store->getInt("animationIndex"));
    m_availableHighscoreLevels = m_store->getInt("highscoreAvailablesLeves");
    m_orientation =
        static_cast<GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE>(m_store->getInt("lastOrientation"));
    for (int level = 0; level < kChallengeLevels; ++level)
        m_highscoreMarks[level] = m_store->getInt("highscoreChallenge" + std::to_string(level));
    setMusicEnabled(m_store->getBool("musicEnabled"));
    setSoundsEnabeld(m_store->getBool("soundEnabled"));
    m_playerName = m_store->getString("playerName");
}

int GlobalSettings::saveSettings() {
    m_store->setInt(m_swipeSens, "swipeIndex");
    m_store->setInt(m_animation, "animationIndex");
    m_store->setInt(m_availableHighscoreLevels, "highscoreAvailablesLeves");
    m_store->setInt(m_availableLimitedLevels, "LimitedAvailablesLeves");
    for (const auto& [level, mark] : m_highscoreMarks)
        m_store->setInt(mark, "highscoreChallenge" + std::to_string(level));
    for (const auto& [level, mark] : m_limitedMarks)
        m_store->setInt(mark, "LimitedChallenge" + std::to_string(level));
    m_store->setBool(m_musicEnabled, "musicEnabled");
    m_store->setBool(m_soundsEnabled, "soundEnabled");
    m_store->setString(m_playerName, "playerName");
    // The setters above hand their values to the store; the flush is what reports success, as 1,
    // or failure, as 0. It also covers what a migration put into the store just before.
    return m_store->flush() ? 1 : 0;
}

float GlobalSettings::getPlaygroundSwipeSensValue() const {
    // The swipe distance follows the window: 640 wide gives 64 at the normal setting and about 91
    // at the long one.
    return m_window.width / tableValue(kSwipeDivisors, m_swipeSens);
}

float GlobalSettings::getPlaygroundAnimationDurationValue() const {
    return tableValue(kAnimationSeconds, m_animation);
}

void GlobalSettings::setMusicEnabled(bool on) {
    m_musicEnabled = on;
    // Each hook may be empty. Without isPlaying the music counts as silent, so switching on calls
    // playBackground, while switching off calls nothing. Music already in the wanted state is left
    // alone and does not restart.
    const bool playing = m_music.isPlaying && m_music.isPlaying();
    if (on && !playing && m_music.playBackground)
        m_music.playBackground();
    else if (!on && playing && m_music.stop)
        m_music.stop();
}

int GlobalSettings::getMarkForHighscoreChallengeLevel(int level) const {
    // Looks up without operator[], which would add an entry for an unknown level, and saveSettings
    // would then store it.
    const auto it = m_highscoreMarks.find(level);
    return it == m_highscoreMarks.end() ? 0 : it->second;
}

int GlobalSettings::getMarkForLimitedChallengeLevel(int level) const {
    const auto it = m_limitedMarks.find(level);
    return it == m_limitedMarks.end() ? 0 : it->second;
}

float GlobalSettings::getGameStaffScale() {
    // Reads the store and not m_scaleIndex. An index the current list does not have, for example 1
    // after the list shrank to one scale, is reset to 0 in the store and then read back.
    const int stored = m_store->getInt("GameScaleStaffKey");
    if (stored < 0 || static_cast<std::size_t>(stored) >= m_scales.size())
        m_store->setInt(0, "GameScaleStaffKey");
    const int index = m_store->getInt("GameScaleStaffKey");
    // Guards a store that does not keep the reset (no current user): never index out of range.
    return index >= 0 && static_cast<std::size_t>(index) < m_scales.size() ? m_scales[index]
                                                                           : m_scales.front();
}

float GlobalSettings::getNextGameStaffScale() {
    // Steps from the index in memory and wraps to the first scale past the end, so with two scales
    // the calls alternate. With a single scale the answer stays the same.
    int index = m_scaleIndex + 1;
    if (index < 0 || static_cast<std::size_t>(index) >= m_scales.size())
        index = 0;
    m_scaleIndex = index;
    m_store->setInt(index, "GameScaleStaffKey");
    return m_scales[index];
}

bool GlobalSettings::getIsNeedToShowTutorial() {
    // Answers true once: asking clears the mark, so a caller must act on the answer or keep it.
    const bool pending = m_tutorialPending;
    m_tutorialPending = false;
    return pending;
}

// --- Migration of an older version's data ---------------------------------------------------------

bool GlobalSettings::isNeedToTransferDataFromOlderVersion() const {
    if (m_store->getBool("dataWasTransfered"))
        return false;
    // FirstTime is a key in the older version's own storage; when it is absent the answer is false
    // and createSettings goes on to the defaults.
    return engine::UserDefault::getInstance().getBoolForKey("FirstTime", false);
}

void GlobalSettings::transferDataFromOlderVersion() {
    const engine::UserDefault& old = engine::UserDefault::getInstance();
    const auto oldInt = [&old](const char* key) { return old.getIntegerForKey(key, 0); };
    const auto& modes = OlderVersionData::modes();
    // The table lists every 4x4 mode before the 5x5 ones; the per-mode values keep that order,
    // the best tiles go mode by mode, 4x4 before 5x5.
    for (const auto& mode : modes) {
        m_store->setInt(oldInt(mode.oldScoreKey), std::string(mode.modeKey) + "Score");
        m_store->setInt(oldInt(mode.oldBestScoreKey), std::string(mode.modeKey) + "BestScore");
    }
    // Visits the table as 0, 4, 1, 5, 2, 6, 3, 7: each mode's 4x4 entry, then its 5x5 one four
    // places later. The table therefore needs at least eight entries in that layout.
    for (std::size_t m = 0; m < 4; ++m)
        for (const std::size_t size : {0u, 4u}) {
            const auto& mode = modes[m + size];
            m_store->setInt(oldInt(mode.oldMaxTileKey), std::string(mode.modeKey) + "MaxTile");
        }
    // Stops before the fourth mode, whose boards at 3 and 7 also carry times and are moved by the
    // next loop.
    for (std::size_t m = 0; m < 3; ++m)
        for (const std::size_t size : {0u, 4u})
            transferPlayground(modes[m + size].oldBoardFile, modes[m + size].modeKey);
    for (const std::size_t size : {0u, 4u}) {
        const std::string key = modes[3 + size].modeKey;
        transferSurvivalPlayground(modes[3 + size].oldBoardFile, key, key + "SurvivalTime",
                                   key + "SurvivalPlayerTime");
    }
    for (const auto& rename : OlderVersionData::renamedInts())
        m_store->setInt(oldInt(rename.oldKey), rename.newKey);

    m_swipeSens = static_cast<GAME_SETTINGS::PL_SWIPE_SENS>(oldInt("SwipeSensivity"));
    m_animation = static_cast<GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION>(oldInt("AnimationSpeed"));
    // The setter starts or stops the music to match the older choice during the migration itself.
    setMusicEnabled(old.getBoolForKey("IsMusicOn", false));
    setSoundsEnabeld(old.getBoolForKey("IsSoundsOn", false));
    m_availableHighscoreLevels = oldInt("Highscore");
    const auto& names = OlderVersionData::challengeNames();
    // The position of a name in the list is the level number, so the list's order decides which
    // level gets which mark.
    for (std::size_t level = 0; level < names.size(); ++level)
        setMarkForHighscoreChallengeLevel(oldInt(names[level]), static_cast<int>(level));

    // Both flags come after all values are copied. The first rules out another migration, the
    // second sends the next start to loadSettings; createSettings flushes them together with the
    // data.
    m_store->setBool(true, "dataWasTransfered");
    m_store->setBool(true, "isDefLoaded");
}

void GlobalSettings::transferPlayground(std::string oldFile, std::string boardKey) {
    // A board that cannot be read is passed over and the rest of the migration goes on.
    const auto board = OlderVersionData::readBoard(m_store->getWritablePath() + oldFile);
    if (board)
        m_store->setPlaygroundTurn(board->turn.get(), boardKey);
}

void GlobalSettings::transferSurvivalPlayground(std::string oldFile, std::string boardKey,
                                                std::string timeKey, std::string playedTimeKey) {
    const auto board = OlderVersionData::readBoard(m_store->getWritablePath() + oldFile);
    // Leaves before the times are written, so they are not stored for a game that has no board.
    if (!board)
        return;
    m_store->setInt(board->timeToLeft, timeKey);
    m_store->setInt(board->totalTimePlayed, playedTimeKey);
    m_store->setPlaygroundTurn(board->turn.get(), boardKey);
}
