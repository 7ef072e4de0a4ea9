/*
 * Builds a page from a title and a scrolling list with one row per challenge level. The list gets
 * two lambdas that read marks and the number of open levels from GlobalSettings when called, so
 * updateLayer can refresh the rows without this page keeping a copy. A pressed row comes back
 * through startHighscoreChallenge, which clicks and passes the level's index on. The list must
 * exist before show() or updateLayer() runs, as both use it unchecked.
 */
#include "menus/MMChallenges.h"

#include "challenges/ChallengeLevels.h"
#include "engine/base/Ref.h"
#include "persistence/GlobalSettings.h"
#include "style/StringsManager.h"

MMChallenges* MMChallenges::createMenuLayer(const engine::Size& size) {
    return engine::makeAutoreleased<MMChallenges>(size);
}

bool MMChallenges::initMenuLayer(const engine::Size& size) {
    if (!MMLayer::initMenuLayer(size))
        return false;
    m_title = LabelWithBackSprite::createLabel(LABELS::CHALLENGES_PAGE_TITLE);
    if (m_title == nullptr)
        return false;
    m_title->setString(StringsManager::getInstance()->getString(LOCALITYC::CHALLENGES_TITLE));
    m_title->setPosition(size.width * 0.5f, size.height / 6.f * 5.f);
    addChild(m_title, 1);

    m_scrollLayer = ScrollLayer::createLayer(
        {size.width * 0.8f, size.height * 0.6f},
        [](int level) { return GlobalSettings::getInstance()->getMarkForHighscoreChallengeLevel(level); },
        [] { return GlobalSettings::getInstance()->getNumberOfAvailableHighscoreChallengesLevels(); });
    if (m_scrollLayer == nullptr)
        return false;
    m_scrollLayer->setPosition(size.width * 0.1f, size.height * 0.1f);
    addChild(m_scrollLayer, 2);
    // The loop index is the row's level number and later the argument of the start callback, so
    // row order follows HIGHSCORE_NAME.
    for (int index = 0; index < CHALLENGES::kLevelCount; ++index)
        m_scrollLayer->addItem(CHALLENGES::getTitleName(static_cast<CHALLENGES::HIGHSCORE_NAME>(index)),
                               index, [this](int level) { startHighscoreChallenge(level); });
    m_widgets.emplace_back(m_scrollLayer);
    updateStyleOfTree();
    return true;
}

void MMChallenges::show() {
    MMLayer::show();
    for (const auto& widget : m_widgets)
        widget->setIsEnabled(true);
    updateLayer(true);
}

void MMChallenges::hide() {
    MMLayer::hide();
    for (const auto& widget : m_widgets)
        widget->setIsEnabled(false);
}

void MMChallenges::updateLayer(bool visible) {
    m_scrollLayer->setVisible(visible);
    m_scrollLayer->setIsEnabled(visible);
    m_scrollLayer->updateLayer();
}

void MMChallenges::startHighscoreChallenge(int index) {
    playClickSound();
    // With no callback set, a press only clicks; calling an empty std::function would throw.
    if (m_startCallback)
        m_startCallback(index);
}

void MMChallenges::onExit() {
    m_widgets.clear();
    MMLayer::onExit();
}
