#pragma once
// What the single-player screens share on top of RootGameLayer: the callbacks that open the menu,
// the modes page, the tournament lobby and the tutorial, the mode key that prefixes every stored
// value of the screen, and hooks for saving and for the board's place on screen.

#include <functional>
#include <string>

#include "modes/RootGameLayer.h"

class GameLayer : public RootGameLayer {
public:
    using Callback = std::function<void()>;

    void setMenuCallback(Callback callback);
    void setModesCallback(Callback callback);
    void setMultiplayerCallback(Callback callback);
    void setTutorialCallback(Callback callback);

    // Each calls its callback when one was given, else nothing.
    virtual void showMenu();
    virtual void showModes();
    virtual void showTutorial();
    virtual void showExit() {}
    virtual void saveStates() {}
    // The board's centre and on-screen size; empty in the base.
    virtual engine::Rect getMainPlaygroundRect() { return {}; }
    virtual float getMainPlaygroundScale() { return 1.f; }
    virtual void updatePlaygroundSettings() {}
    virtual void setTileAnimationDuration(float seconds) { m_tileAnimationDuration = seconds; }
    virtual void setSwipeSens(float length) { m_swipeSens = length; }
    virtual bool getIsNeedToBeSaved() const { return m_isNeedToBeSaved; }
    virtual std::string getGameKey() const { return m_gameKey; }

    float getSwipeSens() const { return m_swipeSens; }
    float getTileAnimationDuration() const { return m_tileAnimationDuration; }

    const char* getDescription() const override { return "GameLayer"; }

protected:
    void showMultiplayer();

    Callback m_menuCallback;
    Callback m_modesCallback;
    Callback m_multiplayerCallback;
    Callback m_tutorialCallback;
    bool m_isTutorialCallback = false;
    bool m_isMenuCallback = false;
    bool m_isModesCallback = false;
    bool m_isMultiplayerCallback = false;
    float m_swipeSens = 0.f;
    float m_tileAnimationDuration = 0.f;
    bool m_isNeedToBeSaved = false;  // the state is written to the save store when the screen is disabled
    std::string m_gameKey;           // e.g. "classic4x4"; empty for a screen that does not save
};
