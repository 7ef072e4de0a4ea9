/*
 * Turns a mode toggle and a size toggle into one game layer number, mode + 4 * size, and back
 * again. A toggle press goes through scheduleSwitch, which turns input off and queues an action
 * that loads the layer, stores its number and turns input on again. In the other direction,
 * loadLastGameMode reads the stored number and setGameMode splits it over the two toggles. The
 * toggle items, the descriptions and GameLayerNames share one mode order, so a change to one must
 * be made in all.
 */
#include "menus/MMModes.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "persistence/SaveController.h"
#include "style/LabelStyles.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {
constexpr const char* kLastGameLayerKey = "lastGamelayer";
}

MMModes* MMModes::createMenuLayer(const engine::Size& size) {
    return engine::makeAutoreleased<MMModes>(size);
}

bool MMModes::initMenuLayer(const engine::Size& size) {
    if (!MMLayer::initMenuLayer(size))
        return false;
    m_sizeItems = {LOCALITYC::SIZE_4X4, LOCALITYC::SIZE_5X5};
    m_descriptionTexts = {LOCALITYC::DESCRIPTION_PRACTICE, LOCALITYC::DESCRIPTION_CLASSIC,
                          LOCALITYC::DESCRIPTION_XTILE, LOCALITYC::DESCRIPTION_SURVIVAL};
    const float w = size.width;
    const float h = size.height;

    m_sizeToggle = MenuToggle::createToggleWithCallback(
        LABELS::TOGGLE_CAPTION, LABELS::TOGGLE_VALUE, [this](engine::Ref*) { switchGameLayerSize(); },
        LOCALITYC::SIZE_TITLE, m_sizeItems);
    if (m_sizeToggle == nullptr)
        return false;
    m_sizeToggle->setIntent(w / 25.f);
    m_sizeToggle->setPosition(w / 2.f, 5.f * h / 6.f);
    // The span is measured from the toggle's own place at w / 2: on a page 400 wide it runs from
    // -190 to 190, which leaves 10 free at each side.
    m_sizeToggle->setCardSpan(-w / 2.f + w / 40.f, w / 2.f - w / 40.f);
    addChild(m_sizeToggle, 2);

    createDescription();
    // createDescription skips a box that can't be made, which would move later descriptions to the
    // wrong mode. A short list therefore fails the whole page.
    if (static_cast<int>(m_descriptions.size()) != kModeCount)
        return false;

    m_modeToggle = MenuToggle::createToggleWithCallback(
        LABELS::TOGGLE_CAPTION, LABELS::TOGGLE_VALUE, [this](engine::Ref*) { switchGameLayerMode(); },
        LOCALITYC::MODE_TITLE,
        {LOCALITYC::MODE_PRACTICE, LOCALITYC::MODE_CLASSIC, LOCALITYC::MODE_XTILE, LOCALITYC::MODE_SURVIVAL});
    if (m_modeToggle == nullptr)
        return false;
    m_modeToggle->setIntent(w / 25.f);
    m_modeToggle->setPosition(w / 2.f, 4.f * h / 6.f);
    m_modeToggle->setCardSpan(-w / 2.f + w / 40.f, w / 2.f - w / 40.f);
    MenuToggle::lineUpBacks({m_sizeToggle, m_modeToggle});
    addChild(m_modeToggle, 3);

    updateDescriptionsStyles();
    // Comes last because it selects items in both toggles and shows a description, so all of them
    // must exist by now.
    loadLastGameMode();
    return true;
}

void MMModes::createDescription() {
    const engine::Size& size = getContentSize();
    const LABELS::LabelStyleInfo style =
        StyleManager::getInstance()->getLabelStyleInfo(LABELS::MODE_DESCRIPTION);
    const auto strings = StringsManager::getInstance();
    for (const LOCALITYC::StringName text : m_descriptionTexts) {
        BMLabelBox* box = BMLabelBox::createBox(strings->getString(text), style.fontSize, style.font,
                                                {4.f * size.width / 5.f, 3.f * size.height / 5.f});
        if (box == nullptr)
            continue;
        box->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        box->setPosition(size.width / 2.f, size.height / 2.3f);
        // Every box starts hidden at the same place; showDescribtionAtIndex later reveals one.
        box->setVisible(false);
        addChild(box, 5);
        m_descriptions.emplace_back(box);
    }
}

void MMModes::addLowerButton(LOCALITYC::StringName text, std::function<void(engine::Ref*)> action) {
    LabelButton* button = LabelButton::createButton(LABELS::MENU_PAGE_LOWER_BUTTON, text, std::move(action));
    if (button == nullptr)
        return;
    addChild(button, 9);
    m_lowerButtons.emplace_back(button);
    const float w = getContentSize().width;
    // Half of one button's share of the width. Two buttons on a page 400 wide give c = 100 and
    // centres at 100 and 300. The new button is already counted, so the divisor is never zero.
    const float c = w / (2.f * static_cast<float>(m_lowerButtons.size()));
    for (std::size_t i = 0; i < m_lowerButtons.size(); ++i)
        m_lowerButtons[i]->setPosition(c + 2.f * c * static_cast<float>(i), w / 6.f);
}

void MMModes::loadLastGameMode() {
    // The stored number is cast unchecked; setGameMode deals with values outside the enum.
    setGameMode(static_cast<GAME::GameLayerNames>(SaveController::getInstance()->getInt(kLastGameLayerKey)));
}

void MMModes::setGameMode(GAME::GameLayerNames name) {
    int mode = 0;
    int size = 0;
    // Name 6 gives mode 2 and size 1, XTILE_5X5. Name 0 needs no branch, since the defaults
    // already mean Practice 4x4, and a negative number never reaches the remainder.
    if (name >= 1 && name <= 7) {
        mode = name % 4;
        size = name >= 4 ? 1 : 0;
    }
    setModeAtIndex(mode);
    setSizeAtIndex(size);
}

void MMModes::setModeAtIndex(int index) {
    // The index must fit the descriptions as well as the toggle, so that the selected mode and the
    // text shown stay in step.
    if (index < 0 || index >= m_modeToggle->getItemsCount() ||
        index >= static_cast<int>(m_descriptions.size()))
        index = 0;
    m_modeToggle->setSelectedIdex(index);
    showDescribtionAtIndex(index);
}

void MMModes::setSizeAtIndex(int index) {
    if (index < 0 || index >= m_sizeToggle->getItemsCount())
        index = 0;
    m_sizeToggle->setSelectedIdex(index);
}

void MMModes::showDescribtionAtIndex(int index) {
    // Hiding all boxes first means an index out of range leaves no description on show.
    for (const auto& box : m_descriptions)
        box->setVisible(false);
    if (index >= 0 && index < static_cast<int>(m_descriptions.size()))
        m_descriptions[index]->setVisible(true);
}

void MMModes::switchGameLayerMode() {
    // The description changes at once, while the game layer waits for the queued action.
    showDescribtionAtIndex(m_modeToggle->getSelecteedIndex());
    scheduleSwitch();
}

void MMModes::switchGameLayerSize() {
    scheduleSwitch();
}

void MMModes::scheduleSwitch() {
    m_hooks.callDisableTouches();
    // The replacement runs on the next step, out of the toggle's own touch handler; a newer choice
    // stops the pending one (its input switch is turned back on by the newer sequence's end).
    stopActionByTag(kSwitchActionTag);
    // The order matters: input comes back only after the new layer has been loaded. Both steps use
    // this page, so onExit stops the action if it is still pending.
    auto* sequence =
        engine::Sequence::create(engine::CallFunc::create([this] { defineAndSetGameMode(); }),
                                 engine::CallFunc::create([this] { m_hooks.callEnableTouches(); }));
    if (sequence != nullptr)
        runActionReplacingTag(sequence, kSwitchActionTag);
    playClickSound();
}

void MMModes::defineAndSetGameMode() {
    const int mode = m_modeToggle->getSelecteedIndex();
    const int size = m_sizeToggle->getSelecteedIndex();
    // An index outside the table leaves the current layer and the stored number alone; the
    // sequence still goes on to turn input back on.
    if (mode < 0 || mode >= kModeCount || size < 0 || size >= kSizeCount)
        return;
    // Mode 3 with size 1 gives 7, SURVIVAL_5X5; setGameMode does the reverse.
    const auto name = static_cast<GAME::GameLayerNames>(mode + 4 * size);
    if (m_loadModeCallback)
        m_loadModeCallback(name);
    SaveController::getInstance()->setInt(name, kLastGameLayerKey);
    setIsChanged(true);
}

void MMModes::updateDescriptionsStyles() {
    for (const auto& box : m_descriptions)
        HELPER::updateLabelStyleWithStyleName(LABELS::MODE_DESCRIPTION, box.get(), false);
}

void MMModes::updateStyle() {
    updateDescriptionsStyles();
    // Repeats the alignment made in initMenuLayer, so both toggles still match after a change of
    // look.
    MenuToggle::lineUpBacks({m_sizeToggle, m_modeToggle});
}

void MMModes::onExit() {
    // A page taken away with a switch still pending must not leave the input off.
    if (getActionByTag(kSwitchActionTag) != nullptr) {
        stopActionByTag(kSwitchActionTag);
        m_hooks.callEnableTouches();
    }
    MMLayer::onExit();
    // Only the lower row is let go. m_descriptions has to stay, because setModeAtIndex checks
    // against its size and would turn every index into 0 if it were empty.
    m_lowerButtons.clear();
}
