/*
 * Shows the player's preferences as seven toggle rows and writes each change back. A press runs
 * the switch method bound in addToggle; six of these read the selected item, apply or store it and
 * end in finishSwitch. The set...AtIndex methods work from a value to the toggle, and
 * updateSettings uses them to show what is stored. The name row differs: a press starts editing,
 * keys then change m_name, and a second press or leaving the page stores it.
 */
#include "menus/MMSettings.h"

#include "multiplayer/PlayerNameTyping.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "style/StyleManager.h"

namespace {

// Item `value` for the values 1..3 of a four-item preference, else item 0.
int preferenceItem(int value, int items) {
    if (value < 1 || value > 3)
        value = 0;
    // The second check covers toggles with fewer items than the value needs: value 3 with three
    // items gives item 0.
    return value < items ? value : 0;
}

}  // namespace

MMSettings* MMSettings::createMenuLayer(const engine::Size& size) {
    return engine::makeAutoreleased<MMSettings>(size);
}

MenuToggle* MMSettings::addToggle(LOCALITYC::StringName title, std::vector<LOCALITYC::StringName> items,
                                  int row, int z, void (MMSettings::*onSwitch)()) {
    // The handler is a member pointer called on this page, so one lambda serves every row. It
    // holds a plain this and must not run after the page is gone.
    MenuToggle* toggle = MenuToggle::createToggleWithCallback(
        LABELS::TOGGLE_CAPTION, LABELS::TOGGLE_VALUE, [this, onSwitch](engine::Ref*) { (this->*onSwitch)(); },
        title, std::move(items));
    if (toggle == nullptr)
        return nullptr;
    const engine::Size& size = getContentSize();
    toggle->setIntent(size.width / 25.f);
    // Rows count from the bottom in eighths of the height: on a page 800 high, row 7 stands at 700
    // and row 1 at 100.
    toggle->setPosition(size.width / 2.f, static_cast<float>(row) * size.height / 8.f);
    toggle->setCardSpan(-size.width / 2.f + size.width / 40.f, size.width / 2.f - size.width / 40.f);
    addChild(toggle, z);
    return toggle;
}

bool MMSettings::initMenuLayer(const engine::Size& size) {
    if (!MMLayer::initMenuLayer(size))
        return false;
    // Keeps the setStyleAtIndex call at the end from reaching a callback: building the page only
    // shows the current style and doesn't apply it again.
    m_isStyleCallbackArmed = false;
    using namespace LOCALITYC;
    // An item's position is the number that gets stored, with 0 as off here. Swipe and animation
    // put their normal and medium items first for the same reason, so reordering a list changes
    // what saved values mean.
    m_musicToggle = addToggle(MUSIC_TITLE, {MUSIC_OFF, MUSIC_ON}, 5, 4, &MMSettings::switchMusic);
    m_soundsToggle = addToggle(SOUNDS_TITLE, {SOUNDS_OFF, SOUNDS_ON}, 6, 3, &MMSettings::switchSounds);
    m_swipeToggle = addToggle(SWIPE_TITLE, {SWIPE_NORMAL, SWIPE_LONG, SWIPE_VERY_LONG, SWIPE_SHORT}, 3, 2,
                              &MMSettings::switchSwipe);
    m_animationToggle =
        addToggle(ANIMATION_TITLE, {ANIMATION_MEDIUM, ANIMATION_FAST, ANIMATION_VERY_FAST, ANIMATION_SLOW}, 4,
                  5, &MMSettings::switchAnimation);
    m_styleToggle = addToggle(STYLE_TITLE, {STYLE_DAY, STYLE_NIGHT, STYLE_WINTER, STYLE_BOX}, 7, 1,
                              &MMSettings::switchStyle);
    m_orientationToggle =
        addToggle(ORIENTATION_TITLE, {ORIENTATION_AUTO, ORIENTATION_PORTRAIT, ORIENTATION_LANDSCAPE}, 2, 1,
                  &MMSettings::switchOrientation);
    // The row has a single item, whose text showName replaces with the player's name.
    m_nameToggle = addToggle(PLAYER_NAME_TITLE, {PLAYER_NAME_TITLE}, 1, 1, &MMSettings::toggleNameEditing);
    // Checked once after all the rows are made, because everything below uses the toggles without
    // looking.
    if (!m_musicToggle || !m_soundsToggle || !m_swipeToggle || !m_animationToggle || !m_styleToggle ||
        !m_orientationToggle || !m_nameToggle)
        return false;
    m_name = GlobalSettings::getInstance()->getPlayerName();
    PlayerNameTyping::finish(m_name);
    showName();
    drawOffItemsAsTitles();
    lineUpToggleBacks();
    setStyleAtIndex(StyleManager::getInstance()->getStyle());
    return true;
}

void MMSettings::setStyleCallback(StyleCallback callback) {
    m_styleCallback = std::move(callback);
    // An empty callback disarms the flag, so setStyleAtIndex never calls an empty function.
    m_isStyleCallbackArmed = static_cast<bool>(m_styleCallback);
}

void MMSettings::updateSettings() {
    const auto settings = GlobalSettings::getInstance();
    // Animation and swipe only move their toggles. The sounds, music and orientation setters also
    // write the value back, and orientation calls the scene hooks again, so this method does more
    // than redraw. Style and name are not refreshed here.
    setAnimationAtIndex(settings->getPlaygroundAnimationDuration());
    setSwipeAtIndex(settings->getPlaygroundSwipeSens());
    setSoundsAtIndex(settings->isSoundsEnabled() ? 1 : 0);
    setMusicAtIndex(settings->isMusicEnabled() ? 1 : 0);
    setOrientationAtIndex(settings->getGameOrientationSupportType());
}

void MMSettings::setStyleAtIndex(int index) {
    if (index < 0 || index >= m_styleToggle->getItemsCount())
        index = 0;
    m_styleToggle->setSelectedIdex(index);
    // Runs even when the index equals the current style; an index out of range has become 0 by
    // now.
    if (m_isStyleCallbackArmed)
        m_styleCallback(static_cast<Styles::names>(index));
}

void MMSettings::setSoundsAtIndex(int index) {
    if (index < 0 || index >= m_soundsToggle->getItemsCount())
        index = 0;
    // An index out of range counts as 0, so it turns sounds off.
    GlobalSettings::getInstance()->setSoundsEnabeld(index != 0);
    m_soundsToggle->setSelectedIdex(index);
}

void MMSettings::setMusicAtIndex(int index) {
    if (index < 0 || index >= m_musicToggle->getItemsCount())
        index = 0;
    GlobalSettings::getInstance()->setMusicEnabled(index != 0);
    m_musicToggle->setSelectedIdex(index);
}

void MMSettings::setAnimationAtIndex(GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION value) {
    // Only moves the toggle; switchAnimation does the storing.
    m_animationToggle->setSelectedIdex(preferenceItem(value, m_animationToggle->getItemsCount()));
}

void MMSettings::setSwipeAtIndex(GAME_SETTINGS::PL_SWIPE_SENS value) {
    m_swipeToggle->setSelectedIdex(preferenceItem(value, m_swipeToggle->getItemsCount()));
}

void MMSettings::setOrientationAtIndex(int index) {
    if (index < 0 || index >= m_orientationToggle->getItemsCount())
        index = 0;
    m_orientationToggle->setSelectedIdex(index);
    GlobalSettings::getInstance()->setGameOrientationSupportType(
        static_cast<GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE>(index));
    const GAME::GameOrientation device = m_hooks.callGetRealGameOrientation();
    switch (index) {
        case GAME_SETTINGS::ORIENTATION_PORTRAIT:
            // An upside-down portrait device keeps that orientation; any other reading gives
            // upright portrait.
            m_hooks.callSetOrientation(device == GAME::GO_PORTRAIT_FLIPPED ? GAME::GO_PORTRAIT_FLIPPED
                                                                           : GAME::GO_PORTRAIT);
            break;
        case GAME_SETTINGS::ORIENTATION_LANDSCAPE:
            m_hooks.callSetOrientation(GAME::GO_LANDSCAPE);
            // The final orientation is GO_LANDSCAPE only if the device reports exactly that. Any
            // other reading, portrait included, ends in GO_LANDSCAPE_FLIPPED.
            m_hooks.callSetOrientation(device == GAME::GO_LANDSCAPE ? GAME::GO_LANDSCAPE
                                                                    : GAME::GO_LANDSCAPE_FLIPPED);
            break;
        default:
            // Reached for automatic orientation, item 0, which leaves the choice to the scene.
            m_hooks.callUpdateOrientation();
            break;
    }
}

void MMSettings::finishSwitch() {
    setIsChanged(true);
    // Comes after the new value is stored, and playClickSound reads the setting: switching sounds
    // on clicks, switching them off is silent.
    playClickSound();
}

void MMSettings::switchSounds() {
    setSoundsAtIndex(m_soundsToggle->getSelecteedIndex());
    finishSwitch();
}

void MMSettings::switchMusic() {
    setMusicAtIndex(m_musicToggle->getSelecteedIndex());
    finishSwitch();
}

void MMSettings::switchAnimation() {
    const auto value =
        static_cast<GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION>(m_animationToggle->getSelecteedIndex());
    GlobalSettings::getInstance()->setPlaygroundAnimationDuration(value);
    setAnimationAtIndex(value);
    finishSwitch();
}

void MMSettings::switchSwipe() {
    const auto value = static_cast<GAME_SETTINGS::PL_SWIPE_SENS>(m_swipeToggle->getSelecteedIndex());
    GlobalSettings::getInstance()->setPlaygroundSwipeSens(value);
    setSwipeAtIndex(value);
    finishSwitch();
}

void MMSettings::switchOrientation() {
    const int selected = m_orientationToggle->getSelecteedIndex();
    setOrientationAtIndex(selected);
    // Written only on a player's press; updateSettings goes through setOrientationAtIndex and
    // leaves this key alone.
    SaveController::getInstance()->setInt(selected, "lastOrientation");
    finishSwitch();
}

void MMSettings::switchStyle() {
    const int selected = m_styleToggle->getSelecteedIndex();
    setStyleAtIndex(selected);
    // As with the orientation, the key is written on a press and not when the page first shows the
    // style.
    SaveController::getInstance()->setInt(selected, "lastStyle");
    finishSwitch();
}

void MMSettings::toggleNameEditing() {
    // Flipped first, because showName below draws the bar from the new state.
    m_editingName = !m_editingName;
    if (!m_editingName) {
        const std::shared_ptr<GlobalSettings> settings = GlobalSettings::getInstance();
        settings->setPlayerName(PlayerNameTyping::finish(m_name));
        // The name is saved at once, which the other switches on this page don't ask for.
        settings->saveSettings();
    }
    showName();
    playClickSound();
}

bool MMSettings::typeNameKey(engine::KeyCode code) {
    // Outside editing this answers false before the key is handled, so m_name can't change. The
    // two callbacks let the key handler end the editing or redraw the name.
    return m_editingName && PlayerNameTyping::handle(
                                code, m_name, [this] { toggleNameEditing(); }, [this] { showName(); });
}

void MMSettings::showName() {
    // A bar after the name shows that keys type into it.
    m_nameToggle->getButton(0)->setString(m_name + (m_editingName ? "|" : ""));
    // The text's width changes as keys are typed, so the toggle is measured again before its
    // labels are placed and all the rows lined up.
    m_nameToggle->defineBiggestSize();
    m_nameToggle->setLabelOnPositions();
    lineUpToggleBacks();
}

void MMSettings::onEnter() {
    MMLayer::onEnter();
    m_name = GlobalSettings::getInstance()->getPlayerName();  // the lobby may have changed it
    PlayerNameTyping::finish(m_name);
    showName();
    // While the name is edited its keys (press and release) are the editor's alone.
    m_typing = PlayerNameTyping::listen([this](engine::KeyCode code) { return typeNameKey(code); },
                                        [this] { return m_editingName; });
}

void MMSettings::onExit() {
    // Done before the base class leaves the scene. It takes the same path as a press, so the name
    // is stored and saved and the click is played.
    if (m_editingName)
        toggleNameEditing();  // leaving the page keeps what was typed
    PlayerNameTyping::stopListening(m_typing);
    MMLayer::onExit();
}

void MMSettings::drawOffItemsAsTitles() {
    // Item 0 is the off text in both rows, and the caption style sets it apart from the on text.
    m_soundsToggle->setStyleForItem(0, LABELS::TOGGLE_CAPTION);
    m_musicToggle->setStyleForItem(0, LABELS::TOGGLE_CAPTION);
}

void MMSettings::updateStyle() {
    drawOffItemsAsTitles();
    // Also lines up all seven rows, so it follows the style change above.
    showName();
}

void MMSettings::lineUpToggleBacks() {
    MenuToggle::lineUpBacks({m_styleToggle, m_soundsToggle, m_musicToggle, m_animationToggle, m_swipeToggle,
                             m_orientationToggle, m_nameToggle});
}
