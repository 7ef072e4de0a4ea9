/*
 * Builds a page of stored records and refills it from the save store when a panel comes up.
 * initMenuLayer makes the toggle, then three hidden panels whose rows start at "0". Every change
 * of panel, whether from show, the toggle's callback or scrollBy, goes through setLayerAtIndex,
 * which hides the panels, refills the chosen one and only then shows it. Nothing is refreshed
 * while a panel stays open. The rows are found by screen number, so titles, row arrays and save
 * keys have to share one order.
 */
#include "menus/MMStatistics.h"

#include <algorithm>

#include "engine/nodes/Director.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "style/LabelStyles.h"
#include "style/StringsManager.h"

namespace {

constexpr int kStarsPerLevel = 3;

// The index is the screen number of the 4x4 modes: createLayers puts title i beside
// m_bestScores[i], which is later filled from the key of screen i. Reordering this list alone
// would put records under the wrong titles.
const LOCALITYC::StringName kModeRowTitles[4] = {LOCALITYC::STATS_PRACTICE_4X4, LOCALITYC::STATS_CLASSIC_4X4,
                                                 LOCALITYC::STATS_XTILE_4X4, LOCALITYC::STATS_SURVIVAL_4X4};

// A key that was never stored reads 0, so a mode not yet played shows "0".
std::string storedInt(const std::string& key) {
    return std::to_string(SaveController::getInstance()->getInt(key));
}

}  // namespace

MMStatistics* MMStatistics::createMenuLayer(const engine::Size& size) {
    return engine::makeAutoreleased<MMStatistics>(size);
}

bool MMStatistics::initMenuLayer(const engine::Size& size) {
    if (!MMLayer::initMenuLayer(size))
        return false;
    // The items stand in the order of the Panel enum, because the selected index is passed
    // straight on as the panel number.
    m_toggle = MenuToggle::createToggleWithCallback(
        LABELS::TOGGLE_CAPTION, LABELS::TOGGLE_VALUE, [this](engine::Ref*) { switchStatistic(); },
        LOCALITYC::STATISTIC_TITLE, {LOCALITYC::BEST_SCORE, LOCALITYC::MAX_TILE, LOCALITYC::OTHER_STATS});
    if (m_toggle == nullptr)
        return false;
    m_toggle->setIntent(size.width / 30.f);
    m_toggle->setPosition(size.width / 2.f, 5.f * size.height / 6.f);
    // The span is measured from the toggle's own position at the middle of the page: for a width
    // of 600 it runs from -285 to 285, which leaves 15 free at either edge.
    m_toggle->setCardSpan(-size.width / 2.f + size.width / 40.f, size.width / 2.f - size.width / 40.f);
    addChild(m_toggle, 1);
    createLayers();
    // createLayers returns early without a result when a panel cannot be made, so the failure is
    // noticed here. A missing row is tolerated: its pointer stays null and the update methods skip
    // it.
    for (const auto& panel : m_panels)
        if (!panel)
            return false;
    return true;
}

// Places a row by fractions of the panel and limits both of its texts. The panel owns the row; the
// pointer returned stays good only as long as the panel keeps it. Returns null when the row could
// not be made.
MenuValue* MMStatistics::addRow(engine::Node* panel, LOCALITYC::StringName title, int column, int line,
                                bool aloneOnItsLine) {
    MenuValue* row = MenuValue::createWithCustomValue(title, "0");
    if (row == nullptr)
        return nullptr;
    const engine::Size& size = panel->getContentSize();
    const float x = column == 0 ? size.width / 2.7f : size.width * 0.25f * 2.9f;
    const float y = 4.f * size.height / 5.f - static_cast<float>(line) * size.height / 5.f;
    const float indent = getContentSize().width / 30.f;
    const float indentShown = indent * engine::Director::getInstance()->getContentScaleFactor();
    row->setIntent(indent);
    row->setPosition(x, y);
    // The row's title ends at x and its value starts there: both keep to the card (a margin of an
    // indent on either side), and the first column's value stops short of the second's title.
    const float margin = indent;
    const float columnStart = column == 0 ? margin : size.width * 0.5f + margin;
    const float valueEnd = column == 0 && !aloneOnItsLine ? size.width * 0.5f : size.width - margin;
    // With a width of 600, an indent of 20 and a scale factor of 1, column 0 has x = 222.2, so its
    // title gets 182.2 and its value 77.8, or 357.8 when alone on the line. Column 1 has x = 435:
    // 95 for the title and 145 for the value.
    row->setMaxWidths(x - indentShown - columnStart, valueEnd - x);
    panel->addChild(row);
    return row;
}

// Makes the panels first, since the rows are hung on them, and leaves them hidden until
// setLayerAtIndex picks one.
void MMStatistics::createLayers() {
    const engine::Size& size = getContentSize();
    for (auto& panel : m_panels) {
        engine::Node* node = engine::Node::create();
        if (node == nullptr)
            return;
        node->setContentSize({size.width, size.height / 2.f});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(size.width / 2.f, size.height / 2.f);
        node->setVisible(false);
        addChild(node, 2);
        panel = node;
    }
    for (int mode = 0; mode < 4; ++mode) {
        m_bestScores[mode] = addRow(m_panels[BEST_SCORE_PANEL].get(), kModeRowTitles[mode], 0, mode);
        // The 5x5 screen of a mode is numbered four above its 4x4 one, so mode 2 fills entries 2
        // and 6.
        m_bestScores[mode + 4] = addRow(m_panels[BEST_SCORE_PANEL].get(), LOCALITYC::STATS_5X5, 1, mode);
        m_maxTiles[mode] = addRow(m_panels[MAX_TILE_PANEL].get(), kModeRowTitles[mode], 0, mode);
        m_maxTiles[mode + 4] = addRow(m_panels[MAX_TILE_PANEL].get(), LOCALITYC::STATS_5X5, 1, mode);
    }
    engine::Node* other = m_panels[OTHER_STATS_PANEL].get();
    m_gamesWon[0] = addRow(other, LOCALITYC::STATS_GAMES_WON_4X4, 0, 0);
    m_gamesWon[1] = addRow(other, LOCALITYC::STATS_5X5, 1, 0);
    m_survivalTimes[0] = addRow(other, LOCALITYC::STATS_SURVIVAL_TIME_4X4, 0, 1);
    m_survivalTimes[1] = addRow(other, LOCALITYC::STATS_5X5, 1, 1);
    // Nothing stands in the second column on these last two lines, so their values may run to the
    // card's right margin.
    m_onlineMatches = addRow(other, LOCALITYC::STATS_ONLINE_MATCHES, 0, 2, true);
    m_stars = addRow(other, LOCALITYC::STATS_STARS_COLLECTED, 0, 3, true);
}

void MMStatistics::show() {
    // The toggle and the panel are set separately; both are moved to the best scores so that the
    // caption agrees with the rows shown.
    m_toggle->setSelectedIdex(BEST_SCORE_PANEL);
    setLayerAtIndex(BEST_SCORE_PANEL);
    MMLayer::show();
}

void MMStatistics::hideAllLayers() {
    for (const auto& panel : m_panels)
        if (panel)
            panel->setVisible(false);
}

void MMStatistics::setLayerAtIndex(unsigned index) {
    hideAllLayers();
    // An index outside the enum leaves the page with no panel visible. The range is tested first,
    // as it guards the array access after it.
    if (index >= PANEL_COUNT || !m_panels[index])
        return;
    updateLayerAtIndex(index);
    m_panels[index]->setVisible(true);
}

void MMStatistics::updateLayerAtIndex(unsigned index) {
    switch (index) {
        case BEST_SCORE_PANEL:
            updateBestScoreLayer();
            break;
        case MAX_TILE_PANEL:
            updateMaxTileLayer();
            break;
        case OTHER_STATS_PANEL:
            updateOtherStatsLayer();
            break;
        default:
            break;
    }
}

void MMStatistics::switchStatistic() {
    // A negative selection is taken as the first panel; cast directly to unsigned it would become
    // a huge index and hide everything.
    setLayerAtIndex(static_cast<unsigned>(std::max(0, m_toggle->getSelecteedIndex())));
    playClickSound();
}

void MMStatistics::updateBestScoreLayer() {
    for (int name = 0; name < GAME::kGameLayerCount; ++name)
        if (m_bestScores[name])
            m_bestScores[name]->setValue(storedInt(GAME::getGameLayerKey(name) + "BestScore"));
}

void MMStatistics::updateMaxTileLayer() {
    for (int name = 0; name < GAME::kGameLayerCount; ++name)
        if (m_maxTiles[name])
            m_maxTiles[name]->setValue(storedInt(GAME::getGameLayerKey(name) + "MaxTile"));
}

void MMStatistics::updateOtherStatsLayer() {
    const char* sizes[2] = {"4x4", "5x5"};
    for (int size = 0; size < 2; ++size) {
        // The keys are "GamesWon4x4" and "GamesWon5x5"; unlike the scores they belong to a board
        // size and not to one screen.
        if (m_gamesWon[size])
            m_gamesWon[size]->setValue(storedInt(std::string("GamesWon") + sizes[size]));
        // SURVIVAL_4X4 + 4 * size gives the 4x4 survival screen for size 0 and the 5x5 one for
        // size 1.
        if (m_survivalTimes[size])
            m_survivalTimes[size]->setValue(
                storedInt(GAME::getGameLayerKey(GAME::SURVIVAL_4X4 + 4 * size) + "BestSurvivalTime"));
    }
    if (m_onlineMatches)
        m_onlineMatches->setValue(storedInt("OnlineMatches"));
    if (m_stars)
        m_stars->setValue(getHighscoreChallengesStarSTR());
}

// Marks of 3, 2 and 7 with the rest at 0 add up to 3 + 2 + 3 = 8, shown as 8 out of 45; the word
// between the numbers comes from the string table.
std::string MMStatistics::getHighscoreChallengesStarSTR() const {
    const auto settings = GlobalSettings::getInstance();
    int stars = 0;
    // A damaged save could hold any number: a level never counts for more than its three stars.
    for (int level = 0; level < GlobalSettings::kChallengeLevels; ++level)
        stars += std::clamp(settings->getMarkForHighscoreChallengeLevel(level), 0, kStarsPerLevel);
    return std::to_string(stars) + " " + StringsManager::getInstance()->getString(LOCALITYC::STATS_OF) + " " +
           std::to_string(GlobalSettings::kChallengeLevels * kStarsPerLevel);
}

void MMStatistics::addLowerButton(LOCALITYC::StringName text, std::function<void(engine::Ref*)> action) {
    LabelButton* button = LabelButton::createButton(LABELS::MENU_PAGE_LOWER_BUTTON, text, std::move(action));
    if (button == nullptr)
        return;
    addChild(button, 99);
    m_lowerButtons.emplace_back(button);
    // One more button makes every share smaller, so the whole row is laid out again and not just
    // the new button.
    placeLowerButtons();
}

void MMStatistics::updateStyle() {
    placeLowerButtons();  // their texts' widths changed with the font
}

void MMStatistics::placeLowerButtons() {
    const float w = getContentSize().width;
    // Half of one button's share. Two buttons on a width of 600 give c = 150: centres at 150 and
    // 450, and at most 300 - 40 = 260 for each text. With an empty list the loop does not run and
    // c goes unused.
    const float c = w / (2.f * static_cast<float>(m_lowerButtons.size()));
    for (std::size_t i = 0; i < m_lowerButtons.size(); ++i) {
        m_lowerButtons[i]->setPosition(c + 2.f * c * static_cast<float>(i), w / 6.f);
        fitLowerButton(m_lowerButtons[i].get(), 2.f * c - w / 15.f);
    }
}

void MMStatistics::fitLowerButton(LabelButton* button, float widest) {
    // Starting from full size lets a button that was narrowed for an earlier font grow back. It is
    // only ever made smaller: a text of 325 in a space of 260 gets a scale of 0.8.
    button->setScale(1.f);
    const float width = button->getLabelOriginContentSize().width;
    if (width > widest && width > 0.f)
        button->setScale(widest / width);
}

void MMStatistics::onExit() {
    MMLayer::onExit();
    // Only the list's references go. Afterwards placeLowerButtons finds nothing to move.
    m_lowerButtons.clear();
}

bool MMStatistics::scrollBy(int steps) {
    const int count = m_toggle->getItemsCount();
    if (steps == 0 || count < 2)
        return false;
    // The remainder of a negative number is negative in C++, hence the second step: from panel 0
    // one step back gives (-1 + 3) % 3 = 2, and from panel 2 one step on gives 0.
    const int index = ((m_toggle->getSelecteedIndex() + steps) % count + count) % count;
    // The selection is moved first because switchStatistic reads the panel number back from the
    // toggle.
    m_toggle->setSelectedIdex(index);
    switchStatistic();
    return true;
}
