/*
 * Runs the menu card laid over the game: it opens and closes it, switches its pages and keeps the
 * board disabled meanwhile. The main page is made in init; openPage makes the others on demand and
 * removeLayers drops them on the way back to the main page or out of the menu. m_pages lists the
 * pages that exist, and hiding, scaling and the back key work through that list, while one pointer
 * per secondary page tells whether it has been made. Opening lays out and shows the card before
 * disabling the game layer; closing hands changed settings to the board before enabling it.
 */
#include "menus/MainMenu.h"

#include <algorithm>
#include <string>

#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/base/Log.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "menus/MMChallenges.h"
#include "menus/MMLayer.h"
#include "menus/MMMain.h"
#include "menus/MMModes.h"
#include "menus/MMSettings.h"
#include "menus/MMStatistics.h"
#include "modes/GameLayer.h"
#include "modes/GameOverLayer.h"
#include "multiplayer/Nextpeer.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "promo/StatisticManager.h"
#include "services/GSManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {

constexpr const char* kLogTag = "menu";
constexpr int kPanelFadeTag = 5501;

}  // namespace

MainMenu* MainMenu::createMenu(GameLayerCallback gameLayerCallback) {
    return engine::makeAutoreleased<MainMenu>(std::move(gameLayerCallback));
}

// No game layer is known yet at this point, which is why the methods that use m_gameLayer test it
// for null.
bool MainMenu::init(GameLayerCallback gameLayerCallback) {
    if (!engine::Layer::init())
        return false;
    m_gameLayer = nullptr;
    m_gameLayerCallback = std::move(gameLayerCallback);

    m_panel = engine::Sprite::create();
    if (m_panel == nullptr)
        return false;
    HELPER::updateSpriteStyleWithStyleName(m_panelStyle, m_panel);
    addChild(m_panel, kPanelZ);

    // The page is made in the card's content size, so the card has to exist and have its style
    // first.
    m_mainPage = MMMain::createMenuLayer(m_panel->getContentSize());
    if (m_mainPage == nullptr)
        return false;
    // Back on the main page leaves the menu, while on the secondary pages it leads here
    // (addSecondaryPage).
    m_mainPage->setBackCallBack([this](engine::Ref*) { closeMenu(); });
    const LABELS::LabelName style = LABELS::MAIN_MENU_BUTTON;
    m_mainPage->addButton(style, LOCALITYC::MENU_MULTIPLAYER, [this](engine::Ref* s) { showMultiplayer(s); });
    m_mainPage->addButton(style, LOCALITYC::MENU_CHALLENGES, [this](engine::Ref* s) { showChallenges(s); });
    m_mainPage->addButton(style, LOCALITYC::MENU_STATISTICS, [this](engine::Ref* s) { showStatistics(s); });
    m_mainPage->addButton(style, LOCALITYC::MENU_SETTINGS, [this](engine::Ref* s) { showSettings(s); });
    m_mainPage->addButton(style, LOCALITYC::MENU_MODES, [this](engine::Ref* s) { showModes(s); });
    addChild(m_mainPage, kMainPageZ);
    // The main page is the first entry and removeLayers leaves it in place; goBack depends on that
    // order.
    m_pages.emplace_back(m_mainPage);

    // Starting hidden matters to openMenu, which refuses to open a visible menu, and to
    // setVisible, which fades the card in only when it was hidden before.
    engine::Layer::setVisible(false);
    return true;
}

// An empty callback clears the flag, and the settings page is then made without one. The flag is
// read when that page is created, so the callback has to be set before then.
void MainMenu::setControlStyleCallback(StyleCallback callback) {
    m_styleCallback = std::move(callback);
    m_isStyleCallback = static_cast<bool>(m_styleCallback);
}

// --- game layer --------------------------------------------------------------------------------

void MainMenu::loadGameLayer(GAME::GameLayerNames name) {
    // The callback goes first, so that the layer disabled below is whichever one m_gameLayer holds
    // after the switch.
    if (m_gameLayerCallback)
        m_gameLayerCallback(name);
    // The menu is open while a page replaces the game layer.
    if (m_gameLayer != nullptr)
        m_gameLayer->disableGameLayer();
}

void MainMenu::loadLastGameMode() {
    // Absent reads 0, Practice 4x4. A value outside the table (a damaged or foreign save) starts
    // there too, and is mended, so the screen and the Modes page (which reads it the same way)
    // agree.
    SaveController* store = SaveController::getInstance();
    int name = store->getInt("lastGamelayer");
    if (!GAME::isGameLayerName(name)) {
        engine::Log::warning(kLogTag,
                             "stored screen " + std::to_string(name) + " is unknown; opening Practice 4x4");
        name = GAME::PRACTICE_4X4;
        // setInt takes the value first and the key second.
        store->setInt(name, "lastGamelayer");
    }
    loadGameLayer(static_cast<GAME::GameLayerNames>(name));
    // loadGameLayer leaves the layer disabled, as suits an open menu. Here play is to begin at
    // once, so it is enabled again.
    if (m_gameLayer != nullptr)
        m_gameLayer->enabledGameLayer();
}

void MainMenu::loadSettings() {
    updateGameLayerSettings();
}

void MainMenu::updateGameLayerSettings() {
    if (m_gameLayer != nullptr)
        m_gameLayer->updatePlaygroundSettings();
}

// --- opening and closing ----------------------------------------------------------------------

void MainMenu::openMenu() {
    // Without a game there is nothing to cover, and a second call on an open menu must not send
    // the player back to the main page.
    if (m_gameLayer == nullptr || isVisible())
        return;
    if (!m_gameLayer->getIsGameLayerEnabled() && m_gameLayer->isAlertVisible()) {
        // The menu key over an alert only dismisses the alert.
        m_gameLayer->removeAlerts();
        m_gameLayer->enabledGameLayer();
        return;
    }
    // Laid out while still hidden, so the card appears at the board's present place and size.
    updateScaleFull();
    setVisible(true);
    showMainMenu(nullptr);
    m_gameLayer->disableGameLayer();
    // The banner is asked for in portrait only, whereas closeMenu hides it without checking the
    // posture.
    if (GAME::isPortrait(m_hooks.callGetGameOrientation()))
        m_hooks.callShowNativeBanner();
    GlobalSettings::getInstance()->saveSettings();
    sendMenuEvent("MENU");
}

void MainMenu::closeMenu() {
    // A shown menu always closes, even over a game something else enabled meanwhile: otherwise
    // no key or tap could take it away.
    if (m_gameLayer == nullptr || (m_gameLayer->getIsGameLayerEnabled() && !isVisible()))
        return;
    MMLayer::playClickSound();
    hideAllMenuLayers();
    setVisible(false);
    // With the secondary pages gone, the next opening builds them anew from the values stored by
    // then.
    removeLayers();
    m_hooks.callHideNativeBanner();
    // This comes before the game is enabled, so the first move after the menu already uses the new
    // swipe and animation settings.
    updateGameLayerSettings();
    m_gameLayer->enabledGameLayer();
}

void MainMenu::openCloseMenu() {
    if (isVisible())
        closeMenu();
    else
        openMenu();
}

void MainMenu::goBack() {
    if (isVisible()) {
        // Copied first: a page's back may remove pages from the list.
        const std::vector<engine::RefPtr<MMLayer>> pages = m_pages;
        // The main page comes first in the list. When a secondary page's back brings it up again,
        // the loop has already passed it, so one key press goes one step and does not close the
        // menu as well.
        for (const auto& page : pages)
            if (page->isVisible())
                page->goBack();
        return;
    }
    // With no menu open, back is a request to leave the game, which the game layer handles.
    if (m_gameLayer != nullptr)
        m_gameLayer->showExit();
    GlobalSettings::getInstance()->saveSettings();
}

// Opens the menu directly on the Modes page. When the game layer is already disabled the call only
// enables it and opens nothing.
void MainMenu::openModes() {
    if (m_gameLayer == nullptr)
        return;
    if (!m_gameLayer->getIsGameLayerEnabled()) {
        m_gameLayer->enabledGameLayer();
        return;
    }
    updateScaleFull();
    setVisible(true);
    showModes(nullptr);
    m_gameLayer->disableGameLayer();
    GlobalSettings::getInstance()->saveSettings();
}

void MainMenu::openMultiplayer() {
    if (m_gameLayer == nullptr)
        return;
    if (!m_gameLayer->getIsGameLayerEnabled())
        m_gameLayer->enabledGameLayer();
    updateScaleFull();
    setVisible(true);
    // showMultiplayer changes no page of the menu, so the main page is shown first and is what the
    // card holds while the dashboard is up.
    showMainMenu(nullptr);
    m_gameLayer->disableGameLayer();
    GlobalSettings::getInstance()->saveSettings();
    showMultiplayer(nullptr);
}

void MainMenu::openChallenges() {
    if (m_gameLayer == nullptr)
        return;
    // Closing first drops the old pages and hides the card, so the challenge page is built afresh
    // and the card fades in again.
    if (isVisible())
        closeMenu();
    updateScaleFull();
    setVisible(true);
    showChallenges(nullptr);
    m_gameLayer->disableGameLayer();
    GlobalSettings::getInstance()->saveSettings();
}

// --- pages ------------------------------------------------------------------------------------

void MainMenu::showMainMenu(engine::Ref*) {
    // Coming back from a secondary page also discards it, so opening it again from the main page
    // makes a new one.
    removeLayers();
    hideAllMenuLayers();
    if (m_mainPage != nullptr)
        m_mainPage->show();
    MMLayer::playClickSound();
}

void MainMenu::showMultiplayer(engine::Ref*) {
    nextpeer::Nextpeer::getInstance()->launchDashboard();
    sendMenuEvent("MENU_MULTIPLAYER");
}

// Shared by the four secondary pages. A new page goes through setup before it joins the scene, for
// callbacks and buttons, and through added once it is a child, is listed in m_pages and has its
// slot set, for work that needs the page in place. For a page that already exists both are skipped
// and it is simply shown.
template <class Page, class Setup, class Added>
void MainMenu::openPage(Page*& slot, int z, const char* event, Setup setup, Added added) {
    // Each secondary page is made the first time it is asked for and kept for the menu's life.
    if (slot == nullptr) {
        Page* page = Page::createMenuLayer(m_panel->getContentSize());
        // Nothing has been hidden yet, so when the page cannot be made the current one stays on
        // screen.
        if (page == nullptr)
            return;
        setup(*page);
        addSecondaryPage(page, z);
        slot = page;
        added(*page);
    }
    // Hiding every page and then showing one keeps a single page visible, which the back key
    // relies on.
    hideAllMenuLayers();
    slot->show();
    MMLayer::playClickSound();
    sendMenuEvent(event);
}

void MainMenu::showChallenges(engine::Ref*) {
    // The hook is looked up when a level is chosen, not when the page is made, so one set later
    // still works. Without a hook the choice does nothing.
    openPage(m_challengesPage, kChallengesZ, "MENU_CHALLENGES", [this](MMChallenges& page) {
        page.setStartCallback([this](int level) {
            if (m_hooks.startHighscoreChallengeGame)
                m_hooks.startHighscoreChallengeGame(level);
        });
    });
}

void MainMenu::addSecondaryPage(MMLayer* page, int z) {
    // This callback removes the very page whose control started it; removePage delays the release
    // for that reason.
    page->setBackCallBack([this](engine::Ref* sender) { showMainMenu(sender); });
    page->addBackControl();
    page->setRotation(m_panel->getRotation());
    addChild(page, z);
    // Listed before the layout call, because updateScale places only the pages it finds in
    // m_pages.
    m_pages.emplace_back(page);
    updateScaleFull();
}

void MainMenu::showStatistics(engine::Ref*) {
    openPage(m_statisticsPage, kStatisticsZ, "MENU_STATISTICs", [this](MMStatistics& page) {
        page.addLowerButton(LOCALITYC::LEADERBOARD, [this](engine::Ref* s) { showLeaderbords(s); });
        page.addLowerButton(LOCALITYC::ACHIEVEMENTS, [this](engine::Ref* s) { showAchievements(s); });
    });
}

void MainMenu::showModes(engine::Ref*) {
    openPage(m_modesPage, kModesZ, "MENU_MODES", [this](MMModes& page) {
        // The Modes page stays alive but hidden behind the statistics. Back from there leads to
        // the main page, not to Modes.
        page.addLowerButton(LOCALITYC::GAME_STATISTICS, [this](engine::Ref* s) { showStatistics(s); });
        // The menu stays open after a mode is chosen: loadGameLayer disables the new layer, and
        // closeMenu enables it.
        page.setLoadModeCallback([this](GAME::GameLayerNames name) { loadGameLayer(name); });
        page.setSceneHooks(m_hooks);
    });
}

void MainMenu::showSettings(engine::Ref*) {
    openPage(
        m_settingsPage, kSettingsZ, "MENU_SETTINGS",
        [this](MMSettings& page) {
            // The page takes its own copy of the hooks, so those set on the menu later do not
            // reach a page already made.
            page.setSceneHooks(m_hooks);
            if (m_isStyleCallback)
                page.setStyleCallback([this](Styles::names style) { m_styleCallback(style); });
        },
        [](MMSettings& page) { page.updateSettings(); });
}

void MainMenu::showAchievements(engine::Ref*) {
    GSManager::getInstance()->showAchievements();
    sendMenuEvent("MENU_ACHIEVEMENTS");
}

void MainMenu::showLeaderbords(engine::Ref*) {
    SaveController* store = SaveController::getInstance();
    GSManager* services = GSManager::getInstance();
    // Leaderboards 0..7 hold the best scores of the screens in leaderboard order, 8 and 9 the best
    // survival times; every value is posted each time.
    static const struct {
        GAME_SERVICES::Leaderboards board;
        GAME::GameLayerNames screen;
        // Appended to the screen's key to form the save key, the same one that the statistics page
        // reads for its rows.
        const char* suffix;
    } kPosts[] = {
        {GAME_SERVICES::BEST_PRACTICE_4X4, GAME::PRACTICE_4X4, "BestScore"},
        {GAME_SERVICES::BEST_CLASSIC_4X4, GAME::CLASSIC_4X4, "BestScore"},
        {GAME_SERVICES::BEST_XTILE_4X4, GAME::XTILE_4X4, "BestScore"},
        {GAME_SERVICES::BEST_SURVIVAL_4X4, GAME::SURVIVAL_4X4, "BestScore"},
        {GAME_SERVICES::BEST_PRACTICE_5X5, GAME::PRACTICE_5X5, "BestScore"},
        {GAME_SERVICES::BEST_CLASSIC_5X5, GAME::CLASSIC_5X5, "BestScore"},
        {GAME_SERVICES::BEST_XTILE_5X5, GAME::XTILE_5X5, "BestScore"},
        {GAME_SERVICES::BEST_SURVIVAL_5X5, GAME::SURVIVAL_5X5, "BestScore"},
        {GAME_SERVICES::BEST_TIME_4X4, GAME::SURVIVAL_4X4, "BestSurvivalTime"},
        {GAME_SERVICES::BEST_TIME_5X5, GAME::SURVIVAL_5X5, "BestSurvivalTime"},
    };
    // Scores are posted before the leaderboards are shown. A screen that was never played posts 0.
    for (const auto& post : kPosts)
        services->postLeaderboard(post.board,
                                  store->getInt(GAME::getGameLayerKey(post.screen) + post.suffix));
    services->showLeaderboards();
    sendMenuEvent("MENU_LEADERBOARDS");
}

void MainMenu::hideAllMenuLayers() {
    for (const auto& page : m_pages)
        page->hide();
}

void MainMenu::removePage(MMLayer* page) {
    // removeLayers passes its slots unchecked, and the slot of a page that was not opened is null.
    if (page == nullptr)
        return;
    // The list's reference keeps the page alive until it is out of the scene.
    const engine::RefPtr<MMLayer> keep(page);
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), keep), m_pages.end());
    page->removeFromParent();
    // Released at the end of the frame: a page removed from inside its own button callback is
    // still running that callback.
    page->retain();
    page->autorelease();
}

void MainMenu::removeLayers() {
    removePage(m_settingsPage);
    removePage(m_modesPage);
    removePage(m_statisticsPage);
    removePage(m_challengesPage);
    // The slots do not keep their pages alive. Left set, they would make openPage skip creation
    // and show a page that has been released.
    m_challengesPage = nullptr;
    m_settingsPage = nullptr;
    m_modesPage = nullptr;
    m_statisticsPage = nullptr;
}

void MainMenu::updateChallengesLayer() {
    // Marks and open levels may have changed in the game just left.
    if (m_challengesPage != nullptr)
        m_challengesPage->switchLayer();
}

// --- layout and style -------------------------------------------------------------------------

void MainMenu::setOrientation(GAME::GameOrientation orientation) {
    // Values outside the four postures are ignored, and the card keeps its present rotation.
    if (orientation < 0 || orientation > 3)
        return;
    // Both landscape postures use the same quarter turn.
    const float angle = GAME::isLandscape(orientation) ? 90.f : 0.f;
    m_panel->setRotation(angle);
    if (m_mainPage != nullptr)
        m_mainPage->setRotation(angle);
    updateScaleFull();
}

void MainMenu::updateScale(bool, bool followBoard) {
    if (followBoard && m_gameLayer != nullptr) {
        const engine::Rect board = m_gameLayer->getMainPlaygroundRect();
        // The rect's origin serves as the card's centre; onTouchEnded likewise spreads the board's
        // size evenly around the card's position.
        m_panel->setPosition(board.origin);
        // A small window's board leaves the card's texts too small to read: it grows over the
        // header and bar there.
        const float scale = m_gameLayer->getMainPlaygroundScale();
        const engine::Size card = m_panel->getContentSize() * scale;
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        const float boost = HELPER::smallWindowCardBoost(card, window);
        // The boost multiplies the board's scale: 0.5 with a boost of 1.6 gives 0.8, while a boost
        // of 1 leaves the card exactly on the board. An enlarged card no longer fits the board's
        // place, so it moves to a centre worked out from the window.
        m_panel->setScale(scale * boost);
        if (boost > 1.f)
            m_panel->setPosition(HELPER::smallWindowCardCentre(window));
    }
    const engine::Size& size = m_panel->getContentSize();
    for (const auto& page : m_pages) {
        page->setScale(m_panel->getScale());
        page->setContentSize(size);
        page->setRotation(m_panel->getRotation());
        // The offset is half of the unscaled size: a card of 600 x 800 centred at (400, 300) puts
        // the pages at (100, -100) whatever the scale.
        page->setPosition(m_panel->getPositionX() - size.width / 2.f,
                          m_panel->getPositionY() - size.height / 2.f);
    }
}

void MainMenu::updateStyle() {
    for (const auto& page : m_pages)
        page->restyleBackControl();
    HELPER::updateSpriteStyleWithStyleName(m_panelStyle, m_panel);
    // The layout runs last, so the pages take their size from the card in its new style.
    updateScaleFull();
}

void MainMenu::setVisible(bool visible) {
    // Only the change from hidden to shown fades the card in. Calling this again on an open menu,
    // as openMultiplayer may, does not make it blink.
    if (visible && !isVisible()) {
        // The finished game's panel goes now rather than when the menu closes (which resumes the
        // board without it): left under the menu, its texts would read through the card and beside
        // it.
        if (m_gameLayer != nullptr && m_gameLayer->getGameOverLayer() != nullptr)
            m_gameLayer->getGameOverLayer()->hide();
        // The target is the style's own opacity, not full. It is clamped because it is cast to a
        // byte below, where 300 would wrap round to 44.
        const int opacity =
            std::clamp(StyleManager::getInstance()->getTextureInfo(m_panelStyle)->opacity, 0, 255);
        // FadeTo starts from the current opacity, so the card is made transparent first.
        m_panel->setOpacity(0);
        auto* fade =
            engine::EaseOut::create(engine::FadeTo::create(0.2f, static_cast<std::uint8_t>(opacity)), 2.f);
        if (fade != nullptr)
            m_panel->runActionReplacingTag(fade, kPanelFadeTag);
    }
    engine::Layer::setVisible(visible);
}

// --- touches ----------------------------------------------------------------------------------

bool MainMenu::onTouchBegan(engine::Touch*, engine::Event*) {
    // A hidden menu declines the touch, which leaves it to the game below; a shown one claims it
    // and so swallows it.
    return isVisible();
}

void MainMenu::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (m_gameLayer == nullptr || touch == nullptr)
        return;
    const engine::Size board = m_gameLayer->getMainPlaygroundRect().size;
    const engine::Vec2 centre = m_panel->getPosition();
    // For a centre of (400, 300) and a board of 600 x 600 this covers x from 100 to 700 and y from
    // 0 to 600. The touch points are converted to the menu's space below, since the card's
    // position is given in it.
    const engine::Rect inside(centre.x - board.width / 2.f, centre.y - board.height / 2.f, board.width,
                              board.height);
    // A tap outside closes; a drag that began on the card (the challenge list) and was let go
    // outside it is no tap.
    if (!inside.containsPoint(convertToNodeSpace(touch->getStartLocation())) &&
        !inside.containsPoint(convertToNodeSpace(touch->getLocation())))
        closeMenu();
}

void MainMenu::onEnter() {
    engine::Layer::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Swallowed: the disabled game layer under the menu does not see the menu's touches.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    // Registered for this node at every entry; onExit removes the listeners by the same target, so
    // leaving and entering again does not handle a tap twice.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void MainMenu::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Layer::onExit();
}

void MainMenu::sendMenuEvent(const char* label) {
    StatisticManager::getInstance()->sendEvent(GoogleAnalityc::CATEGORY_BUTTON_CLICKED,
                                               GoogleAnalityc::ACTION_CLICKED, label);
}
