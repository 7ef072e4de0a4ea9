/*
 * Stores the handlers that other parts of the app give a single-player screen and runs them on
 * request. Each setter keeps a flag beside its handler, and the matching show method tests only
 * that flag.
 */
#include "modes/GameLayer.h"

#include <utility>

void GameLayer::setMenuCallback(Callback callback) {
    m_menuCallback = std::move(callback);
    // Computed after the move, from the stored member. Passing an empty callback therefore clears
    // the flag and turns showMenu() into a no-op.
    m_isMenuCallback = static_cast<bool>(m_menuCallback);
}

void GameLayer::setModesCallback(Callback callback) {
    m_modesCallback = std::move(callback);
    m_isModesCallback = static_cast<bool>(m_modesCallback);
}

void GameLayer::setMultiplayerCallback(Callback callback) {
    m_multiplayerCallback = std::move(callback);
    m_isMultiplayerCallback = static_cast<bool>(m_multiplayerCallback);
}

void GameLayer::setTutorialCallback(Callback callback) {
    m_tutorialCallback = std::move(callback);
    m_isTutorialCallback = static_cast<bool>(m_tutorialCallback);
}

void GameLayer::showMenu() {
    if (m_isMenuCallback)
        m_menuCallback();
}

void GameLayer::showModes() {
    if (m_isModesCallback)
        m_modesCallback();
}

void GameLayer::showTutorial() {
    if (m_isTutorialCallback)
        m_tutorialCallback();
}

void GameLayer::showMultiplayer() {
    if (m_isMultiplayerCallback)
        m_multiplayerCallback();
}
