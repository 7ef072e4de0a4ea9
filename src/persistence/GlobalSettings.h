#pragma once
// The player's preferences and challenge progress for the whole run: converts preference indexes
// into what the board uses (swipe distance, animation time, board scale), decides at creation
// between a first start, a migration of an older version's data and an ordinary load, and
// saveSettings() is the game's save point that flushes the whole store.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "persistence/GameSettingsTypes.h"

class SaveController;

class GlobalSettings {
public:
    // The background music, as far as the settings switch it; connected by the shell to the audio
    // manager. Unset members do nothing (and report no music playing).
    struct MusicHooks {
        std::function<bool()> isPlaying;
        std::function<void()> playBackground;  // music 0
        std::function<void()> stop;
    };

    static constexpr int kChallengeLevels = 15;

    // The process-wide settings over SaveController::getInstance() and the Director's window; the
    // window must exist.
    static std::shared_ptr<GlobalSettings> getInstance();
    // Settings over a given store and window size (tests, tools). Runs the creation steps:
    // scale list, then first start / migration / load.
    static std::shared_ptr<GlobalSettings> create(SaveController* store, engine::Size window,
                                                  MusicHooks music = {});
    virtual ~GlobalSettings() = default;

    void loadSettings();
    // Writes the settings and flushes the store: 1 when everything reached the disk, else 0.
    int saveSettings();
    void loadDefaultSettings();

    GAME_SETTINGS::PL_SWIPE_SENS getPlaygroundSwipeSens() const { return m_swipeSens; }
    void setPlaygroundSwipeSens(GAME_SETTINGS::PL_SWIPE_SENS sens) { m_swipeSens = sens; }
    // The swipe distance in points for the current window width.
    float getPlaygroundSwipeSensValue() const;
    GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION getPlaygroundAnimationDuration() const { return m_animation; }
    void setPlaygroundAnimationDuration(GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION d) { m_animation = d; }
    float getPlaygroundAnimationDurationValue() const;
    GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE getGameOrientationSupportType() const {
        return m_orientation;
    }
    void setGameOrientationSupportType(const GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE& type) {
        m_orientation = type;
    }

    bool isMusicEnabled() const { return m_musicEnabled; }
    // Also starts or stops the background music to match.
    void setMusicEnabled(bool on);
    bool isSoundsEnabled() const { return m_soundsEnabled; }
    void setSoundsEnabeld(bool on) { m_soundsEnabled = on; }

    int getNumberOfAvailableHighscoreChallengesLevels() const { return m_availableHighscoreLevels; }
    void setNumberOfAvailableHighscoreChallengesLevels(int n) { m_availableHighscoreLevels = n; }
    int getNumberOfAvailableLimitedChallengesLevels() const { return m_availableLimitedLevels; }
    void setNumberOfAvailableLimitedChallengesLevels(int n) { m_availableLimitedLevels = n; }
    // Levels are the challenge level identifiers (CHALLENGES::HIGHSCORE_NAME / LIMITED_NAME, plain
    // enums that convert to int). A level without an entry has mark 0. Setters take the mark first.
    int getMarkForHighscoreChallengeLevel(int level) const;
    void setMarkForHighscoreChallengeLevel(int mark, int level) { m_highscoreMarks[level] = mark; }
    int getMarkForLimitedChallengeLevel(int level) const;
    void setMarkForLimitedChallengeLevel(int mark, int level) { m_limitedMarks[level] = mark; }

    // The stored scale (an invalid stored index is reset to 0 first).
    float getGameStaffScale();
    // Steps to the next scale of the list (wrapping), stores and returns it.
    float getNextGameStaffScale();
    bool getIsCanResize() const { return m_scales.size() >= 2; }
    virtual int getCurrentGameStaffScaleIndex() const { return m_scaleIndex; }
    const std::vector<float>& getScaleList() const { return m_scales; }
    // The board scales a window of this size offers.
    static std::vector<float> buildScaleList(engine::Size window);

    float getFontSizeFactor(float size) const { return size * m_fontSizeFactor; }
    void setFontSizeFactor(float factor) { m_fontSizeFactor = factor; }
    // The name shown to other players in network tournaments; empty: the login name.
    const std::string& getPlayerName() const { return m_playerName; }
    void setPlayerName(std::string name) { m_playerName = std::move(name); }

    // True once after a first start; the call clears it.
    bool getIsNeedToShowTutorial();

    bool isNeedToTransferDataFromOlderVersion() const;
    void transferDataFromOlderVersion();
    void transferPlayground(std::string oldFile, std::string boardKey);
    void transferSurvivalPlayground(std::string oldFile, std::string boardKey, std::string timeKey,
                                    std::string playedTimeKey);

    void setMusicHooks(MusicHooks music) { m_music = std::move(music); }
    // The window the settings serve, in points: its width sets the swipe distance and its shape the
    // board's scale steps (a stored step beyond the new list reads as the first).
    void setWindowSize(engine::Size window);

protected:
    GlobalSettings(SaveController* store, engine::Size window, MusicHooks music);

private:
    void createSettings();

    SaveController* m_store = nullptr;    // not owned; lives for the whole process
    std::map<int, int> m_highscoreMarks;  // level -> best mark 0..3
    std::map<int, int> m_limitedMarks;    // level -> mark
    std::vector<float> m_scales;          // never empty once created
    int m_availableHighscoreLevels = 1;
    int m_availableLimitedLevels = 1;
    GAME_SETTINGS::PL_SWIPE_SENS m_swipeSens = GAME_SETTINGS::SWIPE_NORMAL;
    GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION m_animation = GAME_SETTINGS::ANIMATION_MEDIUM;
    GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE m_orientation = GAME_SETTINGS::ORIENTATION_AUTO;
    float m_fontSizeFactor = 1.f;
    std::string m_playerName;  // empty: the login name; display text only, capped by the editor
    bool m_soundsEnabled = false;
    bool m_musicEnabled = false;
    bool m_tutorialPending = false;  // set by a first start, cleared by the first reader
    int m_scaleIndex = 0;            // as stored; may be out of range until the next scale change
    engine::Size m_window;           // in points; the swipe distance is a share of its width
    MusicHooks m_music;
};
