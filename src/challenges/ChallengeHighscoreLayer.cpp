/*
 * Runs a challenge in which the player collects score on a board within a limited number of moves.
 * The board reports each turn to endTurn, which updates the header and ends the game when the
 * moves run out; the board's game-over report then leads to gameOver, which shows the mark and
 * records it. The header holds the running score and the moves left, so the mark is read from
 * there. Dialogs and the result panel lock the controls through disableGameLayer, and
 * enabledGameLayer releases them. Layout starts from the board, and the other parts are placed
 * around it.
 */
#include "challenges/ChallengeHighscoreLayer.h"

#include <algorithm>
#include <cstdint>

#include "challenges/ChallengeProgress.h"
#include "core/AdManager.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Director.h"
#include "persistence/GlobalSettings.h"
#include "promo/GoogleAnalityc.h"
#include "promo/StatisticManager.h"
#include "services/GSManager.h"
#include "style/AudioManager.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/AlertLayer.h"
#include "widgets/Helper.h"

namespace {

constexpr int kBoardSize = 4;

float staffScale() {
    return GlobalSettings::getInstance()->getGameStaffScale();
}

}  // namespace

// --- creation ------------------------------------------------------------------------------------

ChallengeHighscoreLayer* ChallengeHighscoreLayer::create(const CHALLENGES::HighscoreSettings& settings) {
    return engine::makeAutoreleased<ChallengeHighscoreLayer>(settings);
}

// The board is made first because the bar, the header and the panel take their size or position
// from it. The layer gets its texts and scores from loadSettings last, once the header is known to
// exist.
bool ChallengeHighscoreLayer::initWithSettings(const CHALLENGES::HighscoreSettings& settings) {
    if (!RootGameLayer::init())
        return false;
    const engine::Director* director = engine::Director::getInstance();
    m_arrangement.setVisibleRect(engine::Rect(director->getVisibleOrigin(), director->getVisibleSize()));
    m_settings = settings;
    m_minimumMarkForCompleteLevel = ChallengeProgress::kMinimumMarkForCompleteLevel;
    m_isGameLayerEnabled = true;

    m_playground = Playground::createPlayground(kBoardSize, kBoardSize);
    if (m_playground == nullptr)
        return false;
    m_playground->setScale(staffScale());
    m_playground->setIsNeedToAddFours(false);  // only 2-tiles appear in a challenge
    m_playground->setPosition(m_arrangement.visibleRect().size.width * 0.5f,
                              m_arrangement.visibleRect().size.height / 2.5f);
    m_playground->setTurnCallback([this] { endTurn(); });
    m_playground->setGameOverCallback([this] { gameOver(); });
    m_playground->enableTilesControl();
    addChild(m_playground, 1);

    createButtonsLayer();
    createGameOver();
    createUpperLayer();
    createRestartButton();
    createGameTitle();
    // Checked together before the first layout, since the code below and most handlers use these
    // pointers without testing them.
    if (m_buttonsLayer == nullptr || m_panel == nullptr || m_upperLayer == nullptr ||
        m_restartButton == nullptr || m_title == nullptr)
        return false;
    registerTouchCallbacks();
    updatePositions();
    loadSettings();
    return true;
}

void ChallengeHighscoreLayer::createButtonsLayer() {
    // The unscaled width, as the bar gets its scale separately when it is placed.
    const float boardWidth = m_playground->getBasePlaygroundSize().width;
    m_buttonsLayer = GameButtonsLayer::createLayer({boardWidth, 0.f});  // packs its own height
    if (m_buttonsLayer == nullptr)
        return;
    m_buttonsLayer->addButton(
        GAME_BUTTON_EXIT, [this](engine::Ref*) { showExitAlert(); }, false);
    addChild(m_buttonsLayer, 7);
}

// The panel is made once, hidden, and shown again for each result. Its parts are timed in steps:
// the mark after 1 second, the main button after 1.9 and the lower buttons after 3.
void ChallengeHighscoreLayer::createGameOver() {
    GameOverLayerWithStars* panel =
        GameOverLayerWithStars::createLayerWithStars([this] { tryAgain(); }, [this] { nextLevel(); });
    if (panel == nullptr)
        return;
    panel->setMinimumMarkForCompleteLevel(m_minimumMarkForCompleteLevel);
    panel->setPosition(m_playground->getPosition());
    panel->addLowerCentralButton(LOCALITYC::BACK_TO_CHALLENGES,
                                 [this](engine::Ref* sender) { exitFromGameOver(sender); });
    addChild(panel, kPanelZOrder);
    panel->setMainButtonButtonDelay(1.9f);
    panel->setLowerButtonsDelay(3.f);
    panel->setMarkDelay(1.f);
    panel->hide();
    // Both pointers name the same panel: one with its star functions, the other as the plain
    // game-over layer. They must be changed together.
    m_panel = panel;
    m_gameOverLayer = panel;
}

void ChallengeHighscoreLayer::createUpperLayer() {
    m_upperLayer = ChallengeUpperLayer::createLayer({m_playground->getBasePlaygroundSize().width, 0.f});
    if (m_upperLayer == nullptr)
        return;
    addChild(m_upperLayer, 4);
}

// A press only opens the confirmation alert; the restart itself happens in restartClicked.
void ChallengeHighscoreLayer::createRestartButton() {
    m_restartButton =
        LabelButton::createButton(LABELS::RESTART_BUTTON, LABELS::RESTART_BUTTON_DISABLED, LOCALITYC::RESTART,
                                  [this](engine::Ref*) { showRestartAlert(); });
    if (m_restartButton != nullptr)
        addChild(m_restartButton, 4);
}

void ChallengeHighscoreLayer::createGameTitle() {
    const LABELS::LabelStyleInfo style = StyleManager::getInstance()->getLabelStyleInfo(LABELS::GAME_TITLE);
    m_title = BMLabel::createLabel(StringsManager::getInstance()->getString(LOCALITYC::CHALLENGES_TITLE),
                                   style.fontSize, style.font);
    if (m_title == nullptr)
        return;
    HELPER::updateLabelStyle(style, m_title, false);
    addChild(m_title, 6);
}

void ChallengeHighscoreLayer::registerTouchCallbacks() {
    m_twist.attach(this, m_playground);
    m_twist.listen();
}

// --- the level -----------------------------------------------------------------------------------

void ChallengeHighscoreLayer::loadSettings() {
    // Puts the header back to the start of the level in m_settings: full moves and zero score. It
    // runs at creation, on a level change and on each restart.
    m_upperLayer->setModeName(m_settings.title + ":");
    m_upperLayer->setModeDescription(" " + m_settings.description);
    m_upperLayer->setNumberOfMoves(m_settings.numberOfMoves);
    m_upperLayer->setScore(0);
}

// Reads the header's score, so it must be called before loadSettings clears it.
int ChallengeHighscoreLayer::getMark() const {
    return CHALLENGES::getMarkForScore(m_settings, m_upperLayer->getScore());
}

// Counts one move down and adds the turn's score before ending the game, so the last move still
// counts towards the mark. With 1 move left, remaining becomes 0 and the board is marked as over;
// with 5 left it becomes 4 and play goes on.
void ChallengeHighscoreLayer::endTurn() {
    // Signed on purpose: a counter already at 0 gives -1 here, where unsigned arithmetic would
    // wrap to a huge number of moves.
    const int remaining = static_cast<int>(m_upperLayer->getNumberOfMoves()) - 1;
    const int score = m_playground->getScoreForLastTurn();
    if (score > 0)
        m_upperLayer->increaseScore(static_cast<unsigned>(score));
    if (remaining <= 0) {
        // The board reports the game over at its next check (finger lift or key).
        m_upperLayer->setNumberOfMoves(0);
        m_playground->setIsGameOver(true);
    } else {
        m_upperLayer->setNumberOfMoves(static_cast<unsigned>(remaining));
    }
    // Compared as signed numbers, so 0 and below also blink.
    if (remaining < static_cast<int>(kBlinkBelowMoves))
        m_playground->blink(kBlinkSeconds);
}

// The category and action arrive as plain ints and are cast here; callers pass GoogleAnalityc's
// own constants.
void ChallengeHighscoreLayer::sendEvent(int category, int action, const std::string& label) {
    StatisticManager::getInstance()->sendEvent(static_cast<GoogleAnalityc::EventCategory>(category),
                                               static_cast<GoogleAnalityc::EventAction>(action), label);
}

// Fills the panel, shows it and locks the game, then records the result, sends the event and asks
// for an ad. The panel stays up until enabledGameLayer hides it, which restart and the restart
// alert both go through.
void ChallengeHighscoreLayer::gameOver() {
    if (m_panel == nullptr)
        return;
    const int mark = getMark();
    m_panel->setLayerSize(m_playground->getPlaygroundSize());
    // A returned name of NO_LEVEL means this was the last level. The panel is told so along with
    // the mark, and nextLevel repeats the test before it switches.
    const bool hasNext = CHALLENGES::getNextHighscoreSettings(m_settings.name).name != CHALLENGES::NO_LEVEL;
    m_panel->setMark(mark, hasNext);
    m_panel->show();
    m_panel->setRotation(getRotationForOrientation());
    disableGameLayer();

    // The progress object lives only for this call. The achievement is handed in as a callback, so
    // the progress code needs no game service of its own.
    ChallengeProgress progress(*GlobalSettings::getInstance(),
                               [] { GSManager::getInstance()->unlockAchievement(GAME_SERVICES::ALL_STARS); });
    progress.recordResult(m_settings.name, mark);

    const std::string title = HELPER::replaceAllSpaces(m_settings.title);
    // For a title of Sprint, a mark below the minimum gives GAME_OVER_Sprint, and a mark of 3 that
    // reaches it gives COMPLETED_Sprint_3.
    const std::string label = mark < m_minimumMarkForCompleteLevel
                                  ? "GAME_OVER_" + title
                                  : "COMPLETED_" + title + "_" + std::to_string(mark);
    sendEvent(GoogleAnalityc::CATEGORY_EVENT_HAPPENED, GoogleAnalityc::ACTION_CHALLENGES, label);
    AdManager::getInstance()->showAdIntersitinal();
}

// Does nothing after the last level, so the current settings stay valid. Otherwise the settings
// are replaced before restart, which reads them for the header and for the title in its event.
void ChallengeHighscoreLayer::nextLevel() {
    CHALLENGES::HighscoreSettings next = CHALLENGES::getNextHighscoreSettings(m_settings.name);
    if (next.name == CHALLENGES::NO_LEVEL)
        return;
    m_settings = std::move(next);
    loadSettings();
    restart();
}

// The shared way back into play for a retry, a confirmed restart and the next level. Controls are
// released first, which also hides the result panel, then the board and the header start over.
void ChallengeHighscoreLayer::restart() {
    enabledGameLayer();
    m_playground->restart();
    // A challenge has no target tile: the board's win check stays silent.
    m_playground->setIsGameWon(true);
    loadSettings();
    sendEvent(GoogleAnalityc::CATEGORY_EVENT_HAPPENED, GoogleAnalityc::ACTION_CHALLENGES,
              "STARTED_" + HELPER::replaceAllSpaces(m_settings.title));
}

// Sends a different label from restartClicked, so the statistics can tell a retry from the panel
// from a restart during play.
void ChallengeHighscoreLayer::tryAgain() {
    restart();
    sendEvent(GoogleAnalityc::CATEGORY_BUTTON_CLICKED, GoogleAnalityc::ACTION_CLICKED,
              "CHALLENGES_GAMEOVER_RESTART");
}

void ChallengeHighscoreLayer::restartClicked() {
    restart();
    sendEvent(GoogleAnalityc::CATEGORY_BUTTON_CLICKED, GoogleAnalityc::ACTION_CLICKED, "CHALLENGES_RESTART");
}

// --- leaving and alerts --------------------------------------------------------------------------

void ChallengeHighscoreLayer::exit() {
    // The callback is optional. What follows it here and in exitFromGameOver goes through
    // singletons and touches no member; keep it so, whatever the callback does with this screen.
    if (m_exitCallback)
        m_exitCallback();
    GlobalSettings::getInstance()->saveSettings();
}

void ChallengeHighscoreLayer::exitFromGameOver(engine::Ref*) {
    exit();
    if (GlobalSettings::getInstance()->isSoundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::CLICK_SOUND);
}

void ChallengeHighscoreLayer::placeAlert(engine::Node* alert) {
    addAlertOverBoard(alert, m_playground->getPosition(), kAlertZOrder);
}

// If an alert or the result panel is already up, the game is first released, which hides the
// panel, and then a new alert takes over. Confirming restarts the level and cancelling only
// releases the controls.
void ChallengeHighscoreLayer::showRestartAlert() {
    if (isAlertVisible() || m_panel->isVisible())
        enabledGameLayer();
    removeChildByTag(kAlertTag);  // one alert at a time
    AlertLayer* alert = AlertLayer::createLayer(
        m_playground->getPlaygroundSize(), LABELS::ALERT_TITLE, LOCALITYC::RESTART_TITLE,
        LABELS::ALERT_CONFIRM_BUTTON, LOCALITYC::RESTART_YES, LABELS::ALERT_CANCEL_BUTTON,
        LOCALITYC::RESTART_NO, [this](engine::Ref*) { restartClicked(); },
        [this](engine::Ref*) { enabledGameLayer(); });
    if (alert == nullptr)
        return;
    placeAlert(alert);
    alert->show();
    // Locked only once the alert exists and is shown. When it cannot be made, the early return
    // above leaves the game without a new lock that no button could undo.
    disableGameLayer();
}

void ChallengeHighscoreLayer::showExitAlert() {
    // A hidden panel comes back with the next move, which reports the game over again.
    showLeaveAlert(m_panel, m_playground->getPosition(), m_playground->getPlaygroundSize(),
                   {LABELS::LEAVE_CHALLENGES_TITLE, LOCALITYC::LEAVE_CHALLENGES_TITLE,
                    LOCALITYC::LEAVE_CHALLENGES_YES, LOCALITYC::LEAVE_CHALLENGES_NO},
                   kAlertZOrder, [this] { exit(); });
}

// --- enabling and keys ---------------------------------------------------------------------------

void ChallengeHighscoreLayer::disableGameLayer() {
    // Locks the board, the bar and the restart button along with the base layer. Each lock here
    // needs its counterpart in enabledGameLayer, or that control would stay dead after an alert.
    RootGameLayer::disableGameLayer();
    m_playground->disableTilesControl();
    m_buttonsLayer->disableLayer();
    m_restartButton->setEnabled(false);
}

// More than the reverse of disableGameLayer: it also hides the result panel if that is showing, so
// a cancelled alert returns to the board and not to the panel.
void ChallengeHighscoreLayer::enabledGameLayer() {
    RootGameLayer::enabledGameLayer();
    if (m_panel != nullptr && m_panel->isVisible())
        m_panel->hide();
    m_playground->enableTilesControl();
    m_buttonsLayer->enableLayer();
    m_restartButton->setEnabled(true);
}

// The game-over test comes before the control test, so after the last move a key brings up the
// result instead of sliding tiles. A key pressed while the controls are locked and the game is not
// over does nothing.
void ChallengeHighscoreLayer::playKeyMove(int windowDirection) {
    if (m_playground->checkForGameOver() || m_playground->getIsGameOver())
        m_playground->gameOver();
    else if (m_playground->getIsTileControlEnabled())
        m_playground->moveTowardsWindow(windowDirection, true);
}

// --- posture and layout --------------------------------------------------------------------------

void ChallengeHighscoreLayer::setOrientation(GAME::GameOrientation posture) {
    // The arrangement may answer with another orientation than the one asked for, so everything
    // below uses its answer and not `posture`.
    const GAME::GameOrientation orientation =
        m_arrangement.arrange(posture, GlobalSettings::getInstance()->getGameOrientationSupportType() ==
                                           GAME_SETTINGS::ORIENTATION_LANDSCAPE);
    RootGameLayer::setOrientation(orientation);
    if (GAME::isLandscape(orientation)) {
        m_upperLayer->setOrientation(orientation);
        m_playground->setTileRotation(90.f);
    } else if (GAME::isPortrait(orientation)) {
        m_upperLayer->setOrientation(orientation);
        m_playground->setTileRotation(0.f);
    } else {
        // Neither landscape nor portrait: the base has taken the value, but header, tiles and
        // layout stay as they are.
        return;
    }
    updatePositions();
    // Comes after the layout, as it follows the board to the place just given to it.
    BoardScreenArrangement::followBoard(*this, *m_playground, *m_panel);
}

// Each layout takes the scale as an argument and can be run again at any time: positions are
// computed from the window and the board, not from the previous layout's positions.
void ChallengeHighscoreLayer::updatePositions() {
    m_arrangement.place(m_layerOrientation, staffScale(),
                        {[this](float s) { placePortrait(s); }, [this](float s) { placeLandscape(s); },
                         [this](float s) { placeSideBySide(s); }});
}

void ChallengeHighscoreLayer::placeSideBySide(float staffScale) {
    // The room the window gives the board and its column, less as much as a game's first zoom
    // step is below its second.
    constexpr float kFirstStep = 1.4f / 1.775f;
    const engine::Size base = m_playground->getBasePlaygroundSize();
    const BoardScreenArrangement::Column column =
        m_arrangement.placeBoardBeside(*m_playground, staffScale, {0.94f, 0.86f, kFirstStep, 0.1f},
                                       m_arrangement.visibleRect().size.height / 2.f);
    // The scale the column came out with, which may differ from the staffScale passed in; all
    // parts beside the board use it.
    const float s = column.scale;
    const float barY = BoardScreenArrangement::placeUprightBar(*m_buttonsLayer, {column.board.width, 0.f}, s,
                                                               column.x, column.boardTop, 1.f);
    const float barHeight = m_buttonsLayer->getContentSize().height;

    // The title stands on the bar's row, left of the exit button at the column's right end.
    const engine::Size title = BoardScreenArrangement::fitUprightTitle(*m_title, s, 0.f);
    // The title is centred on its position, so half its drawn width puts its left edge on the
    // column's edge: a title 200 wide at scale 0.5 is placed 50 to the right of column.x.
    m_title->setPosition(column.x + s * title.width / 2.f, barY + s * barHeight / 2.f);

    // The header is sized at scale 1 in its own units and scaled afterwards, so a width of
    // base.width is drawn as wide as the board at the same scale.
    m_upperLayer->setScale(1.f);
    m_upperLayer->setLayerSize({base.width, 0.f});
    m_upperLayer->setScale(s);
    m_upperLayer->updateStaffs();
    // Packed in its own units; drawn at s.
    const float headerHeight = m_upperLayer->getContentSize().height;
    // The header hangs below the bar with a gap of 0.4 of the bar's drawn height. A header 100
    // high and a bar 50 high at scale 0.5 put it 50 + 10 below barY.
    m_upperLayer->setPosition(column.x, barY - headerHeight * s - barHeight * s * 0.4f);
    m_upperLayer->updateDescriptionLabel();

    const engine::Size label = m_restartButton->getLabelOriginContentSize();
    m_restartButton->setRotation(0.f);
    m_restartButton->setScale(s);
    // Half the drawn label in from each side, so the button lines up with the column's left edge
    // and the board's bottom.
    m_restartButton->setPosition(column.x + s * label.width / 2.f,
                                 column.boardBottom + s * label.height / 2.f);

    // The landscape layout draws the panel at its own scale, so the upright ones set it back to 1.
    m_panel->setScale(1.f);
    m_panel->setPosition(m_playground->getPosition());
}

void ChallengeHighscoreLayer::placePortrait(float staffScale) {
    const float w = m_arrangement.visibleRect().size.width;
    const float h = m_arrangement.visibleRect().size.height;
    const engine::Vec2 origin = m_arrangement.visibleRect().origin;
    // A very narrow window must still hold the board across.
    const float base = m_playground->getBasePlaygroundSize().width * staffScale;
    // With a window 300 wide and a board 400 wide at staff scale 1, the limit is 276 / 400, so s
    // is 0.69 and the board is 276 wide. A board that fits keeps the staff scale, and a zero width
    // skips the division.
    const float s = base > 0.f ? staffScale * std::min(1.f, w * 0.92f / base) : staffScale;
    m_playground->setScale(s);  // side by side may have drawn it smaller
    m_playground->setPosition(w / 2.f, h / 2.5f);
    // Read after the scale and position are set, because the edges below must be those of the
    // board as drawn.
    const engine::Size board = m_playground->getPlaygroundSize();
    const float boardLeft = m_playground->getPositionX() - board.width / 2.f;
    const float boardTop = m_playground->getPositionY() + board.height / 2.f;

    const float barY =
        BoardScreenArrangement::placeUprightBar(*m_buttonsLayer, {board.width, 0.f}, s, boardLeft, h, 1.2f);

    const engine::Size title = BoardScreenArrangement::fitUprightTitle(*m_title, s, 0.f);
    m_title->setPosition(origin.x + w / 2.f, barY + title.height / 2.f * s);

    m_upperLayer->setScale(1.f);
    m_upperLayer->setLayerSize({m_playground->getBasePlaygroundSize().width, 0.f});
    m_upperLayer->setScale(s);
    const float headerHeight = m_upperLayer->getLayerSize().height;
    // The free height between the board's top and the header. With barY at 900, the board's top at
    // 700 and a header 120 high it is 80, and a quarter of it lowers the header by 20, to 760.
    // Where there is no room the gap is negative and counts as 0, so the header sits directly
    // under the bar.
    const float gap = (h - boardTop) - (h - barY) - headerHeight * s;
    m_upperLayer->setPosition(origin.x + boardLeft, barY - headerHeight * s - std::max(0.f, gap) * 0.25f);
    m_upperLayer->updateDescriptionLabel();

    const engine::Size label = m_restartButton->getLabelOriginContentSize();
    m_restartButton->setRotation(0.f);
    m_restartButton->setScale(s);
    // The button starts at the board's left edge and its centre stands two thirds of its height
    // above the board, which leaves a sixth of the height free between them.
    m_restartButton->setPosition(boardLeft + s * label.width / 2.f, boardTop + s * label.height / 1.5f);

    m_panel->setScale(1.f);
    m_panel->setPosition(m_playground->getPosition());
}

// The window keeps its shape while the contents are turned by 90 degrees. The board's centre is a
// little left of the middle, at 400 in a window 840 wide, which leaves more room for the turned
// controls on its right.
void ChallengeHighscoreLayer::placeLandscape(float s) {
    const float w = m_arrangement.visibleRect().size.width;
    const float h = m_arrangement.visibleRect().size.height;
    m_playground->setPosition(w / 2.1f, h / 2.5f);
    const engine::Size board = m_playground->getPlaygroundSize();
    const float boardLeft = m_playground->getPositionX() - board.width / 2.f;
    const float boardRight = m_playground->getPositionX() + board.width / 2.f;
    const float boardTop = m_playground->getPositionY() + board.height / 2.f;

    const engine::Size label = m_restartButton->getLabelOriginContentSize();
    m_restartButton->setRotation(90.f);
    m_restartButton->setScale(s);
    // Turned, the label's height runs across and its width runs down, so the two swap places in
    // the offsets. The button touches the board's right edge and ends level with its top.
    m_restartButton->setPosition(boardRight + s * label.height / 2.f, boardTop - s * label.width / 2.f);

    // Turned along the restart button, the bar runs the window's height at its right side.
    m_buttonsLayer->setIsNeedUpdateScale(true);
    m_buttonsLayer->setLayerSize({h - m_buttonsLayer->getContentSize().height / 2.f, 0.f});
    m_buttonsLayer->setScale(s);
    m_buttonsLayer->setRotation(90.f);
    // Read again after the bar got its new size, as the height used above was the one from before.
    const float barContent = m_buttonsLayer->getContentSize().height;
    m_buttonsLayer->setPosition(m_restartButton->getPositionX() - barContent / 2.f, h - barContent / 3.f / s);
    m_buttonsLayer->updateButtons();

    // The header fills the band between the board's top and the bar, turned with the screen.
    const float barY = m_buttonsLayer->getPositionY();
    // At least 1, so the header never gets an empty or negative height when the bar lies at or
    // below the board's top.
    const float band = std::max(1.f, barY - boardTop);
    m_upperLayer->setScale(1.f);
    // Divided by s because the header is drawn at s: for a board 300 wide at 0.75 it is made 400
    // wide in its own units and drawn 300 wide.
    m_upperLayer->setLayerSize({board.width / s, band / s});
    m_upperLayer->setScale(s);
    const engine::Size header = m_upperLayer->getLayerSize();
    m_upperLayer->setPosition(boardLeft, barY - s * header.height);
    m_upperLayer->updateStaffs();
    m_upperLayer->updateDescriptionLabel();

    m_panel->setPosition(m_playground->getPosition());
    m_panel->setScale(s);

    const engine::Size title = m_title->getContentSize();
    m_title->setRotation(90.f);
    m_title->setScale(s);
    // The turned title's height lies across the header, so half of it moves the title in from the
    // header's right edge; along the header's height it is centred.
    m_title->setPosition(m_upperLayer->getPositionX() + s * header.width - s * title.height / 2.f,
                         m_upperLayer->getPositionY() + s * header.height / 2.f);
    if (title.width * s > header.height * s && title.width > 0.f)
        m_title->setScale(0.85f * header.height / title.width);
}

void ChallengeHighscoreLayer::updateStyle() {
    // The new style can change the title's size, so the layout runs again after it.
    HELPER::updateLabelStyleWithStyleName(LABELS::GAME_TITLE, m_title, false);
    updatePositions();
}

void ChallengeHighscoreLayer::onEnter() {
    // The base enters before the twist handling is told, and onExit goes the other way round, so
    // the twist handling is active only while the layer is entered.
    ChallengeLayer::onEnter();
    m_twist.screenEntered();
}

void ChallengeHighscoreLayer::onExit() {
    m_twist.screenExited();
    ChallengeLayer::onExit();
}
