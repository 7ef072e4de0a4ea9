#include "tutorial/TutorialLayer.h"

#include <algorithm>
#include <cstdint>

#include "board/Playground.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "modes/GameButtonsLayer.h"
#include "persistence/GlobalSettings.h"
#include "promo/GoogleAnalityc.h"
#include "promo/StatisticManager.h"
#include "rules/TileValue.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "style/TextureManager.h"
#include "widgets/BMLabelBox.h"
#include "widgets/Helper.h"

namespace {

constexpr int kBoardSize = 4;
constexpr int kBoardZ = 3;
constexpr int kBarZ = 2;
constexpr int kTextZ = 1;
constexpr int kArrowZ = 5;
// An arrow's length in cells, its nudge included: what the widest number of the tutorial ("16")
// leaves free between two cells' centres.
constexpr float kArrowLengthInCells = 0.42f;
constexpr float kBarHeightShare = 18.5f;  // the bar is a window height / 18.5 tall
// The first step has no slide to wait for, so its arrows start almost at once; later steps wait
// one or two slide times.
constexpr float kFirstArrowDelay = 0.01f;

// The face values the script places: level 1 is the 2 tile, level 2 the 4 tile.
constexpr TileValue kTwo = static_cast<TileValue>(1);
constexpr TileValue kFour = static_cast<TileValue>(2);

// The game's staff scale, smaller where the board would not fit across a very narrow window, or
// (centred at 40 % of the height) leave the message and the bar above it room in a wide or square one.
float staffScale(const Playground* board) {
    const float s = GlobalSettings::getInstance()->getGameStaffScale();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Size base = board != nullptr ? board->getBasePlaygroundSize() : engine::Size();
    const float width = base.width * s;
    const float height = base.height * s;
    // Written as a negation so that a missing board, a zero size or a NaN gives the plain scale
    // and the division below is not reached.
    if (!(width > 0.f && height > 0.f && window.width > 0.f && window.height > 0.f))
        return s;
    // The 1 keeps the board from growing past the staff scale. A board 500 by 500 at that scale in
    // a window 400 by 800 gets min(1, 368 / 500, 400 / 500) = 0.736 of it.
    return s * std::min({1.f, window.width * 0.92f / width, window.height * 0.5f / height});
}

// The message's scale: the staff scale, larger in a small squarish window where the board's
// leaves it too small to read (it then takes more than the board's width).
float messageScale(const Playground* board) {
    const float s = staffScale(board);
    if (board == nullptr)
        return s;
    return s * HELPER::smallWindowCardBoost(board->getPlaygroundSize(),
                                            engine::Director::getInstance()->getWinSize());
}

}  // namespace

// --- creation ------------------------------------------------------------------------------------

TutorialLayer* TutorialLayer::createTutorial() {
    return engine::makeAutoreleased<TutorialLayer>();
}

bool TutorialLayer::initTutorial() {
    if (!RootGameLayer::init())
        return false;
    m_isGameLayerEnabled = true;
    // No posture yet, so the first real one differs from it and setOrientation() does not return
    // early.
    m_layerOrientation = static_cast<GAME::GameOrientation>(GAME::GO_NONE);
    const engine::Director* director = engine::Director::getInstance();
    m_visibleRect = engine::Rect(director->getVisibleOrigin(), director->getWinSize());
    m_currentStep = 0;
    createPlayground();
    // The create methods return nothing: a member still null afterwards is their sign of failure,
    // and the next step would use it.
    if (m_playground == nullptr)
        return false;
    createButtonsLayer();
    if (m_buttonsLayer == nullptr)
        return false;
    createLabels();
    if (m_descriptionLabel == nullptr)
        return false;
    addTilesForStep();
    updateStep();
    // Sent only once everything is built, so a failed start is not counted.
    sendTutorialEvent("TUTORIAL_STARTED");
    return true;
}

void TutorialLayer::createPlayground() {
    Playground* board = Playground::createPlayground(kBoardSize, kBoardSize);
    if (board == nullptr)
        return;
    board->setScale(staffScale(board));
    // These callbacks drive the script: a finished turn moves on to the next step, and the board's
    // game over is what ends the lesson as completed.
    board->setTurnCallback([this] { turnEnded(); });
    board->setGameOverCallback([this] { endTutorial(); });
    board->setPosition(m_visibleRect.size.width / 2.f, m_visibleRect.size.height / 2.5f);
    board->enableTilesControl();
    addChild(board, kBoardZ);
    // A 16 is no win here, a full board no loss, and no random tile ever appears.
    board->setIsGameWon(true);
    board->setIsGameOver(false);
    board->setIsNeedToAddTileAfterTurn(false);
    // Set at the end, so the member is either null or a board that is fully set up and already a
    // child.
    m_playground = board;
}

void TutorialLayer::createButtonsLayer() {
    const float s = staffScale(m_playground);
    const float boardWidth = m_playground->getPlaygroundSize().width;
    GameButtonsLayer* bar =
        GameButtonsLayer::createLayer({boardWidth, m_visibleRect.size.height / kBarHeightShare});
    if (bar == nullptr)
        return;
    bar->addButton(
        GAME_BUTTON_EXIT, [this](engine::Ref*) { skipTutorial(); }, true);
    const float barHeight = bar->getContentSize().height;
    // Starts at the board's left edge, 1.2 bar heights below the window's top: a bar 50 tall at
    // scale 1 in a window 925 high stands at y = 925 - 60 = 865.
    bar->setPosition(m_playground->getPositionX() - boardWidth / 2.f,
                     m_visibleRect.size.height - barHeight * s * 1.2f);
    bar->setScale(s);
    bar->updateButtons();
    addChild(bar, kBarZ);
    m_buttonsLayer = bar;
}

float TutorialLayer::freeHeightAboveBoard() const {
    // The room between the board's top edge and the bar's position. A board centred at y = 370 and
    // 400 tall ends at 570, so a bar at 865 leaves 295; an overlap counts as 0.
    const float boardTop = m_playground->getPositionY() + m_playground->getPlaygroundSize().height / 2.f;
    return std::max(0.f, m_buttonsLayer->getPositionY() - boardTop);
}

void TutorialLayer::createLabels() {
    const LABELS::LabelStyleInfo style =
        StyleManager::getInstance()->getLabelStyleInfo(LABELS::TUTORIAL_MESSAGE);
    BMLabelBox* box = BMLabelBox::createBox("", style.fontSize, style.font, {1.f, 1.f});
    if (box == nullptr)
        return;
    const float s = staffScale(m_playground);
    box->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    box->setScale(messageScale(m_playground));
    box->setColor({style.color.r, style.color.g, style.color.b});
    box->setOpacity(static_cast<std::uint8_t>(style.opacity));
    const float gap = freeHeightAboveBoard();
    box->setPosition(m_playground->getPositionX(),
                     m_buttonsLayer->getPositionY() - gap / 2.f * s - std::max(0.f, gap - gap * s) / 4.f);
    box->setVisible(false);
    addChild(box, kTextZ);
    m_descriptionLabel = box;
}

// --- the script ----------------------------------------------------------------------------------

void TutorialLayer::addTilesForStep() {
    // Cells count rightwards from the bottom row, four to a row: 0 to 3 at the bottom, 12 to 15 at
    // the top. One more is a cell to the right, four less is a cell down.
    const float d = m_playground->getTileMoveSpeedDuration();
    switch (m_currentStep) {
        case 0:
            m_playground->destroyAllTiles();
            // The swipe right takes the 2s to cells 15 and 11 and the 4 to cell 3, so all three
            // end in the right column.
            m_playground->addTile(12, kTwo, 0.f, true);
            m_playground->addTile(9, kTwo, 0.f, true);
            m_playground->addTile(0, kFour, 0.f, true);
            break;
        case 1:
            // The swipe down merges these two into an 8 at cell 0, while the 2s at 15 and 11
            // become a 4 at cell 7, resting on the 4 at cell 3.
            m_playground->addTile(8, kFour, d, true);
            m_playground->addTile(4, kFour, 2.f * d, true);
            break;
        default:
            break;  // later steps play with the tiles already there
    }
}

void TutorialLayer::updateStep() {
    // Going past either end of the script closes the lesson instead of showing a step that does
    // not exist.
    if (m_currentStep < 0 || m_currentStep > kLastStep) {
        skipTutorial();
        return;
    }
    // The old arrows go first, so repeating a step after a turn or a style change does not stack a
    // second set on the board.
    removeArrows();
    const float d = m_playground->getTileMoveSpeedDuration();
    // At most one of these turns true in a step, so the player can only make the swipe the next
    // step's tiles count on.
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    int text = -1;  // the string shown, -1 to keep the one shown
    switch (m_currentStep) {
        case 0:
            addArrowBetweenPlaygroundPoints(12, 13, TUTORIAL::ARROW_MOVE, kFirstArrowDelay);
            addArrowBetweenPlaygroundPoints(0, 1, TUTORIAL::ARROW_MOVE, kFirstArrowDelay);
            addArrowBetweenPlaygroundPoints(9, 10, TUTORIAL::ARROW_MOVE, kFirstArrowDelay);
            right = true;
            text = LOCALITYC::TUTORIAL_SWIPE_RIGHT;
            break;
        case 1:
            // The arrows wait 2 * d, the longer of the two times given to this step's new tiles.
            addArrowBetweenPlaygroundPoints(8, 4, TUTORIAL::ARROW_PLUS, 2.f * d);
            addArrowBetweenPlaygroundPoints(4, 0, TUTORIAL::ARROW_MOVE, 2.f * d);
            addArrowBetweenPlaygroundPoints(15, 11, TUTORIAL::ARROW_PLUS, 2.f * d);
            addArrowBetweenPlaygroundPoints(11, 7, TUTORIAL::ARROW_MOVE, 2.f * d);
            down = true;
            text = LOCALITYC::TUTORIAL_TILES_MERGE;
            break;
        case 2:
            // The second swipe down merges the 4 at cell 7 into the 4 at cell 3, which makes an 8
            // in the other bottom corner.
            addArrowBetweenPlaygroundPoints(7, 3, TUTORIAL::ARROW_PLUS, d);
            addArrowBetweenPlaygroundPoints(11, 7, TUTORIAL::ARROW_MOVE, d);
            down = true;
            text = LOCALITYC::TUTORIAL_GET_16;
            break;
        case 3:
            // The 8 at cell 3 slides left into the 8 at cell 0 and makes the 16 that the message
            // of the step before asks for.
            addArrowBetweenPlaygroundPoints(3, 2, TUTORIAL::ARROW_MOVE, d);
            left = true;
            break;
        default:
            text = LOCALITYC::TUTORIAL_TAP_TO_START;
            break;
    }
    m_playground->setIsPossibleToMoveLeft(left);
    m_playground->setIsPossibleToMoveRight(right);
    m_playground->setIsPossibleToMoveUp(up);
    m_playground->setIsPossibleToMoveDown(down);
    const bool last = m_currentStep == kLastStep;
    // playKeyMove() reads this flag too: once it is set, a direction key closes the lesson instead
    // of moving tiles.
    m_playground->setIsGameOver(last);
    if (last && !m_isBoardHeldForTap) {
        // The board would end the game on the lift of the very swipe that made the 16; the tap
        // that ends the tutorial is counted here instead (touchEnded).
        m_playground->disableTilesControl();
        m_isBoardHeldForTap = true;
    } else if (!last && m_isBoardHeldForTap) {
        // Input comes back only if this method held it. Turning it on whenever a step is repeated
        // would also open the board in the middle of a slide.
        m_playground->enableTilesControl();
        m_isBoardHeldForTap = false;
    }
    if (last)
        m_buttonsLayer->disableLayer();
    else
        m_buttonsLayer->enableLayer();
    if (text >= 0)
        m_descriptionLabel->setString(
            StringsManager::getInstance()->getString(static_cast<LOCALITYC::StringName>(text)));
}

void TutorialLayer::nextStep() {
    ++m_currentStep;
    // Tiles come before the arrows and directions that refer to them. previousStep() leaves this
    // call out, because the undo brings the old tiles back.
    addTilesForStep();
    updateStep();
}

void TutorialLayer::turnEnded() {
    nextStep();
}

void TutorialLayer::previousStep() {
    // The tagged delay does nothing but mark time: while it runs, for one slide, further steps
    // back are ignored, so a quick double press undoes one swipe.
    if (m_isFinished || getActionByTag(kStepBackTag) != nullptr)
        return;
    runActionReplacingTag(engine::DelayTime::create(m_playground->getTileMoveSpeedDuration()), kStepBackTag);
    --m_currentStep;
    // Stepping back from step 0 leaves the lesson; there is no swipe to undo there.
    if (m_currentStep < 0) {
        skipTutorial();
        return;
    }
    // The undo takes the board as it was before the last swipe, even mid-slide or while the
    // last step holds the board for its tap.
    m_playground->enableTilesControl();
    // Cleared together with the enabling above, so updateStep() finds a flag that matches the
    // board's input.
    m_isBoardHeldForTap = false;
    m_playground->undo();
    updateStep();
}

void TutorialLayer::endTutorial() {
    if (m_isFinished)
        return;
    // Only this path reports the lesson as ended; leaving through skipTutorial() directly sends no
    // such event.
    sendTutorialEvent("TUTORIAL_ENDED");
    skipTutorial();
}

void TutorialLayer::skipTutorial() {
    exit(nullptr);
}

void TutorialLayer::exit(engine::Ref*) {
    if (m_isFinished)
        return;
    // Set before the callback runs, so a call back into exit() from there returns at the check
    // above.
    m_isFinished = true;
    removeArrows();
    m_playground->disableTilesControl();
    m_buttonsLayer->disableLayer();
    if (m_endCallback) {
        const Callback done = m_endCallback;  // the callback may let this layer go
        done();
    }
}

void TutorialLayer::sendTutorialEvent(const char* label) {
    StatisticManager::getInstance()->sendEvent(GoogleAnalityc::CATEGORY_EVENT_HAPPENED,
                                               GoogleAnalityc::ACTION_TUTORIAL, label);
}

// --- arrows --------------------------------------------------------------------------------------

TEXTURES::TextureName TutorialLayer::getArrowTextureInfo(TUTORIAL::arrowTypes type) {
    return type == TUTORIAL::ARROW_PLUS ? TEXTURES::TUTORIAL_ARROW_PLUS : TEXTURES::TUTORIAL_ARROW_MOVE;
}

void TutorialLayer::addArrowBetweenPlaygroundPoints(int fromCell, int toCell, TUTORIAL::arrowTypes type,
                                                    float delay) {
    const engine::Size half(m_playground->getBasePlaygroundSize().width / 2.f,
                            m_playground->getBasePlaygroundSize().height / 2.f);
    const engine::Vec2 fromCentre =
        m_playground->getPositionInPlaygroundFromPointIndex(static_cast<unsigned>(fromCell));
    const engine::Vec2 toCentre =
        m_playground->getPositionInPlaygroundFromPointIndex(static_cast<unsigned>(toCell));
    const engine::Vec2 from(fromCentre.x - half.width, fromCentre.y - half.height);
    const engine::Vec2 to(toCentre.x - half.width, toCentre.y - half.height);

    const TEXTURES::TextureStyleInfo* style =
        TextureManager::getInstance()->getTextureStyleInfo(getArrowTextureInfo(type));
    if (style == nullptr)
        return;
    TutorialArrow* arrow = TutorialArrow::create(style->texture.get());
    if (arrow == nullptr)
        return;
    // Arrows live on the board: they turn with it, and the board is scaled already.
    arrow->setColor(style->tint);
    arrow->setOpacity(0);

    // Between the tiles' numbers, not over them: the arrow is no longer than the gap the numbers
    // leave between the two cells' centres, so the player reads what merges.
    const float pitch = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const engine::Size picture = arrow->getContentSize();  // the pictures point right
    if (picture.width > 0.f && pitch > 0.f)
        arrow->setScale(std::min(1.f, kArrowLengthInCells * pitch / picture.width));
    const engine::Vec2 middle((from.x + to.x) / 2.f, (from.y + to.y) / 2.f);
    arrow->setPosition(middle);
    arrow->setToMovePosition(
        engine::Vec2(middle.x + (to.x - from.x) / 16.f, middle.y + (to.y - from.y) / 16.f));
    m_playground->addChild(arrow, kArrowZ);

    // The pictures point right; positive angles turn clockwise.
    float angle = 0.f;
    if (from.x == to.x)
        angle = from.y > to.y ? 90.f : 270.f;
    else if (from.y == to.y)
        angle = from.x > to.x ? 180.f : 0.f;
    arrow->setRotation(angle);

    const auto opacity = static_cast<std::uint8_t>(std::clamp(style->opacity, 0, 255));
    arrow->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::FadeTo::create(kArrowFadeSeconds, opacity),
                                              engine::CallFunc::create([this, arrow, type] {
                                                  if (type == TUTORIAL::ARROW_PLUS)
                                                      startPlusArrowRepeatAnimation(arrow);
                                                  else
                                                      startMoveArrowRepeatAnimation(arrow);
                                              })));
    m_arrows.emplace_back(arrow);
}

void TutorialLayer::removeArrows() {
    // The list's references keep the arrows alive while they leave the board; clearing it
    // afterwards drops them.
    for (const engine::RefPtr<TutorialArrow>& arrow : m_arrows)
        arrow->removeFromParent();
    m_arrows.clear();
}

void TutorialLayer::startPlusArrowRepeatAnimation(engine::Node* node) {
    if (node == nullptr)
        return;
    // The plus arrow stays put: its repeating moves go to where it already is.
    const engine::Vec2 here = node->getPosition();
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(kArrowFadeSeconds, here), engine::MoveTo::create(kArrowFadeSeconds, here))));
}

void TutorialLayer::startMoveArrowRepeatAnimation(engine::Node* node) {
    // A null node and a node that is not a TutorialArrow both give null here, as only that class
    // has a point to move to.
    auto* arrow = dynamic_cast<TutorialArrow*>(node);
    if (arrow == nullptr)
        return;
    // Taken before the loop starts, so each round returns to the same point and the arrow does not
    // drift.
    const engine::Vec2 middle = arrow->getPosition();
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(kMoveArrowSeconds, arrow->getToMovePosition()), 2.f),
        engine::EaseInOut::create(engine::MoveTo::create(kMoveArrowSeconds, middle), 2.f))));
}

// --- input ---------------------------------------------------------------------------------------

bool TutorialLayer::touchBegan(engine::Touch* touch, engine::Event*) {
    if (!isVisible())
        return false;
    // Remembers, for each finger, the step in which it went down. touchEnded() needs it to tell a
    // tap from the end of a swipe.
    if (touch != nullptr)
        m_touchStartSteps[touch->getId()] = m_currentStep;
    return true;
}

void TutorialLayer::touchMoved(engine::Touch*, engine::Event*) {
    // Swipes reach the board through its own input.
}

void TutorialLayer::touchEnded(engine::Touch* touch, engine::Event*) {
    if (touch == nullptr)
        return;
    const auto found = m_touchStartSteps.find(touch->getId());
    if (found == m_touchStartSteps.end())
        return;
    // Both ends of the touch must fall in the last step. The swipe that makes the 16 starts one
    // step earlier, so lifting that finger does not end the lesson.
    const bool tapAtLastStep = found->second == kLastStep && m_currentStep == kLastStep;
    // Erased before gameOver(), whose callbacks may let this layer go; the result was worked out
    // first because this makes the iterator invalid.
    m_touchStartSteps.erase(found);
    if (tapAtLastStep && isVisible())
        m_playground->gameOver();  // the board's game-over callback ends the tutorial
}

void TutorialLayer::playKeyMove(int windowDirection) {
    if (m_isFinished)
        return;
    // True in the last step, where there is nothing left to slide, so a key in any direction
    // closes the lesson.
    if (m_playground->getIsGameOver()) {
        skipTutorial();
        return;
    }
    // A slide still playing keeps the board's input off: a key waits for it as a swipe does.
    if (m_playground->getIsTileControlEnabled())
        m_playground->moveTowardsWindow(windowDirection, false);
}

// --- posture and style -----------------------------------------------------------------------------

void TutorialLayer::setOrientation(GAME::GameOrientation orientation) {
    if (orientation == m_layerOrientation)
        return;
    m_descriptionLabel->setVisible(false);
    // The text box is laid out on the next frame, once the board and the bar stand where they go.
    unschedule(kLabelLayoutKey);
    // A zero delay under one key: several turns within a frame leave a single pending layout, the
    // latest.
    scheduleOnce([this](float) { updateTutorialDescriptionLabel(); }, 0.f, kLabelLayoutKey);
    RootGameLayer::setOrientation(orientation);
    // With any other posture the board and the bar stay where they are.
    if (!GAME::isPortrait(orientation) && !GAME::isLandscape(orientation))
        return;
    const float s = staffScale(m_playground);
    const float w = m_visibleRect.size.width;
    const float h = m_visibleRect.size.height;
    const float barHeight = h / kBarHeightShare;
    const float boardWidth = m_playground->getPlaygroundSize().width;
    if (GAME::isLandscape(orientation)) {
        // Here the board, its tiles and the bar all turn a quarter clockwise; the bar's length
        // then runs along the window's height, which is why it is taken from h.
        m_playground->setPosition(w / 2.1f, h / 2.5f);
        m_playground->setRotation(90.f);
        m_playground->setTileRotation(90.f);
        m_buttonsLayer->setRotation(90.f);
        m_buttonsLayer->setLayerSize({h - barHeight / 2.f, barHeight});
        m_buttonsLayer->setPosition(m_playground->getPositionX() + boardWidth / 2.f - barHeight / 7.f / s,
                                    h - barHeight / 3.f / s);
    } else {
        m_playground->setPosition(w / 2.f, h / 2.5f);
        m_playground->setRotation(0.f);
        m_playground->setTileRotation(0.f);
        m_buttonsLayer->setRotation(0.f);
        m_buttonsLayer->setLayerSize({boardWidth, barHeight});
        m_buttonsLayer->setPosition(m_playground->getPositionX() - boardWidth / 2.f + barHeight / 7.f / s,
                                    h - barHeight * 1.2f * s);
    }
    m_buttonsLayer->setScale(s);
    m_buttonsLayer->updateButtons();
    if (GAME::isPortrait(orientation)) {
        // The bar's buttons may stand taller than its share of the window: the row keeps below
        // the window's top edge with the same margin either way.
        float tallest = 0.f;
        for (const auto* row : {&m_buttonsLayer->getLeftButtons(), &m_buttonsLayer->getRightButtons()})
            for (const auto& button : *row)
                tallest = std::max(tallest, button->getContentSize().height * button->getScaleY());
        // With h = 925, a bar share of 50 and a button 60 tall at scale 1, the row's limit is 925
        // - 72 = 853.
        const float top = h - std::max(barHeight, tallest) * 1.2f * s;
        // The smaller value wins, so the bar can only move down here: from about 865 to 853 in
        // that example.
        m_buttonsLayer->setPositionY(std::min(m_buttonsLayer->getPositionY(), top));
    }
    updateStep();  // arrows again for the new layout; the tiles stay as they are
}

void TutorialLayer::updateTutorialDescriptionLabel() {
    m_descriptionLabel->setVisible(true);
    const float s = staffScale(m_playground);
    const float boardWidth = m_playground->getPlaygroundSize().width;
    if (GAME::isLandscape(m_layerOrientation)) {
        const float boardTop = m_playground->getPositionY() + boardWidth / 2.f;
        const float free = std::max(0.f, m_visibleRect.size.height - boardTop);
        m_descriptionLabel->setRotation(90.f);
        m_descriptionLabel->setDimensions(0.9f * free, boardWidth);
        m_descriptionLabel->setPosition(m_playground->getPositionX(), m_visibleRect.size.height - free / 2.f);
    } else {
        const float gap = freeHeightAboveBoard();
        m_descriptionLabel->setRotation(0.f);
        // The box is drawn at the message's scale: its width in its own units is the board's on
        // screen, or in a small window as much wider as the message is larger (no wider than the
        // window).
        const float ms = messageScale(m_playground);
        const float width = std::min(boardWidth * (s > 0.f ? ms / s : 1.f), m_visibleRect.size.width * 0.92f);
        m_descriptionLabel->setDimensions(ms > 0.f ? width / ms : width, gap);
        m_descriptionLabel->setPosition(
            m_playground->getPositionX(),
            m_buttonsLayer->getPositionY() - gap / 2.f * s - std::max(0.f, gap - gap * s) / 4.f);
    }
}

void TutorialLayer::updateScreenSize() {
    const engine::Director* director = engine::Director::getInstance();
    m_visibleRect = engine::Rect(director->getVisibleOrigin(), director->getWinSize());
    const GAME::GameOrientation orientation = m_layerOrientation;
    if (!GAME::isPortrait(orientation) && !GAME::isLandscape(orientation))
        return;  // laid out by the first posture it gets
    // Forgets the posture, kept in the local above, so setOrientation() does not take it as
    // unchanged and skip the new layout.
    m_layerOrientation = static_cast<GAME::GameOrientation>(GAME::GO_NONE);
    setOrientation(orientation);
}

void TutorialLayer::updateStyle() {
    HELPER::updateLabelStyleWithStyleName(LABELS::TUTORIAL_MESSAGE, m_descriptionLabel, false);
    updateStep();
}

void TutorialLayer::onExit() {
    // A finger still down when the layer leaves must not count as a known touch if the layer is
    // entered again.
    m_touchStartSteps.clear();
    RootGameLayer::onExit();
}
