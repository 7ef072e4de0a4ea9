/*
 * Holds the players' score boxes and turns local score changes into messages and received messages
 * into box changes. Outgoing calls all pass through sendMessage; incoming packets go through
 * setData, which finds the box by player id. Creation has a fixed order: boxes, then labels, then
 * the first layout, since the layout needs both. Each later change of name, description, scale or
 * style runs updateStaffs again, which recomputes all positions and the header's height from the
 * current sizes.
 */
#include "tournament/MultiplayerUpperLayer.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/TournamentP2PData.h"
#include "style/StringsManager.h"

namespace {

constexpr int kLocalBoardZ = 10;
// The first opponent goes at 16 and the second at 17, above the local box and both labels.
constexpr int kOpponentBoardZ = 15;  // the n-th board (the local one is 0) goes at 15 + n
constexpr int kModeLabelZ = 9;
constexpr int kDescriptionZ = 8;

}  // namespace

MultiplayerUpperLayer* MultiplayerUpperLayer::createLayer(
    const std::vector<nextpeer::NextpeerPlayer>& players, engine::Size size) {
    return engine::makeAutoreleased<MultiplayerUpperLayer>(players, size);
}

bool MultiplayerUpperLayer::initLayer(const std::vector<nextpeer::NextpeerPlayer>& players,
                                      engine::Size size) {
    if (!engine::Layer::init())
        return false;
    // The caption is given its header before setLayerSize and createLabels use it.
    m_caption.header = this;
    setLayerSize(size);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.f, 0.f});
    createPlayersBoards(players);
    // A missing local box fails the whole header, because the score methods use m_mainBoard
    // without testing it.
    if (m_mainBoard == nullptr || !createLabels())
        return false;
    updateLayerSize();
    updateStaffs();
    enableLayer();
    return true;
}

// Fills m_boards with the local box first, so index 0 is also the leftmost place in the layout. A
// second call does nothing once boxes exist. An opponent whose box cannot be created is left out,
// and the following ones move up a place.
void MultiplayerUpperLayer::createPlayersBoards(const std::vector<nextpeer::NextpeerPlayer>& players) {
    if (!m_boards.empty())
        return;
    PlayerScoreBoard* local = PlayerScoreBoard::createBoard(
        kLocalPlayerName, nextpeer::Nextpeer::getInstance()->getCurrentPlayerId());
    if (local == nullptr)
        return;
    addChild(local, kLocalBoardZ);
    m_boards.emplace_back(local);
    m_mainBoard = local;
    for (const nextpeer::NextpeerPlayer& player : players) {
        PlayerScoreBoard* board = PlayerScoreBoard::createBoard(player.playerName, player.playerId);
        if (board == nullptr)
            continue;
        addChild(board, kOpponentBoardZ + static_cast<int>(m_boards.size()));
        m_boards.emplace_back(board);
    }
    // A duel shows two wide boxes instead of the narrow ones of a crowd.
    if (m_boards.size() == 2)
        for (const auto& board : m_boards)
            board->setBackgroundStyle(TEXTURES::PLAYER_BOX_ONE_OPPONENT);
}

bool MultiplayerUpperLayer::createLabels() {
    const auto strings = StringsManager::getInstance();
    if (!m_caption.create(*this, LABELS::HEADER_MODE_NAME, LABELS::HEADER_MODE_DESCRIPTION, kModeLabelZ,
                          kDescriptionZ, strings->getString(LOCALITYC::HEADER_CLASSIC),
                          strings->getString(LOCALITYC::TOURNAMENT_RULE)))
        return false;
    m_caption.descriptionBox->setVisible(true);  // laid out with the boxes, no posture to wait for
    return true;
}

void MultiplayerUpperLayer::updateLayerSize() {
    if (m_boards.size() == 1)
        m_mainBoard->setScale(m_mainBoard->getScale() * kSingleBoardScale);
}

void MultiplayerUpperLayer::setModeName(const std::string& name) {
    m_caption.setModeName(name);
    // The name's width decides how much room is left for the description, so a new name needs a
    // new layout.
    updateStaffs();
}

void MultiplayerUpperLayer::setModeDescription(const std::string& description) {
    m_caption.descriptionBox->setString(description);
    updateStaffs();
}

void MultiplayerUpperLayer::increaseMainPlayerScore(int n) {
    // The score is unsigned: without this test, -1 would be cast to a huge increase. Zero changes
    // nothing.
    if (n > 0)
        m_mainBoard->increasePlayerScore(static_cast<unsigned>(n));
}

int MultiplayerUpperLayer::getMainPlayerScore() const {
    return static_cast<int>(m_mainBoard->getPlayerScore());
}

// The service is given the real local score even when the packet carries the finish or quit value,
// so the tournament's result does not depend on those markers.
void MultiplayerUpperLayer::sendMessage(ScoreMessage message) {
    const auto bytes = message.encode();
    nextpeer::Nextpeer* service = nextpeer::Nextpeer::getInstance();
    service->reportScoreForCurrentTournament(m_mainBoard->getPlayerScore());
    service->pushDataToOtherPlayers(bytes.data(), bytes.size());
}

void MultiplayerUpperLayer::sendMainPlayerData() {
    sendMessage(ScoreMessage{m_mainBoard->getPlayerScore()});
}

void MultiplayerUpperLayer::sendFinishMessage() {
    // The packet holds the marker in place of a score, so opponents keep the last score they
    // received. MultiplayerSurvivalLayer::gameOver reads the flag set below to tell whether the
    // game has already ended.
    sendMessage(ScoreMessage{ScoreMessage::kFinished});
    m_mainBoard->setIsFinished(true);
}

void MultiplayerUpperLayer::sendQuitMessage() {
    sendMessage(ScoreMessage{ScoreMessage::kQuit});
}

void MultiplayerUpperLayer::setData(nextpeer::TournamentP2PData* packet) {
    if (packet == nullptr)
        return;
    const std::optional<ScoreMessage> message =
        ScoreMessage::decode(packet->message.data(), packet->message.size());
    if (!message)
        return;
    for (const auto& board : m_boards) {
        if (board->getPlayerId() != packet->playerId)
            continue;
        // Finish and quit travel in the same value as a score, so they are tested first; otherwise
        // a marker would be shown as points.
        if (message->isFinish())
            board->setIsFinished(true);
        else if (message->isQuit())
            board->setIsQuitted(true);
        else
            board->setPlayerScore(message->value);  // taken as sent, not maximised
    }
}

void MultiplayerUpperLayer::setLayerSize(engine::Size size) {
    m_caption.setLayerSize(size);
}

engine::Size MultiplayerUpperLayer::getLayerSize() const {
    return m_caption.getLayerSize();
}

void MultiplayerUpperLayer::setScale(float scale) {
    engine::Layer::setScale(scale);
    updateStaffs();
}

void MultiplayerUpperLayer::updateStaffs() {
    // Lets setScale and the setters run before the boxes and labels exist; initLayer lays
    // everything out once they do.
    if (m_mainBoard == nullptr || m_caption.modeLabel == nullptr || m_caption.descriptionBox == nullptr)
        return;
    placePortrait();
}

// Builds the header from the bottom up: the mode name and its description in the lowest row, the
// boxes above them, and finally the height that encloses both.
void MultiplayerUpperLayer::placePortrait() {
    m_caption.modeLabel->setRotation(0.f);
    m_caption.descriptionBox->setRotation(0.f);
    const engine::Size mode = m_caption.modeSize();
    m_caption.modeLabel->setPosition(mode.width * 0.5f, m_caption.modeFontSize * 0.5f);
    const float n = static_cast<float>(m_boards.size());
    // Half of one box's share of the width. With four boxes in a header 640 wide it is 80, which
    // puts the centres at 80, 240, 400 and 560.
    const float w = m_caption.layerSize.width / (2.f * n);
    for (std::size_t i = 0; i < m_boards.size(); ++i) {
        PlayerScoreBoard* board = m_boards[i].get();
        board->setRotation(0.f);
        // A crowd's cards wider than their share of the header are drawn smaller, a gap between
        // each two, so no box covers its neighbour's score.
        const float card = board->getContentSize().width;
        const float natural = m_boards.size() == 1 ? kSingleBoardScale : 1.f;
        // A box may take 0.94 of its share. In a share of 160 that is 150.4, so a card 200 wide is
        // scaled to 0.752 and a gap of 9.6 remains. A card that fits keeps its natural scale, and
        // one with no width yet does too, which avoids dividing by zero.
        board->setScale(card > 0.f ? natural * std::min(1.f, 2.f * w * kBoxShare / (card * natural))
                                   : natural);
        const float y =
            m_caption.modeLabel->getPositionY() + mode.height + board->getBoardSize().height / 2.5f;
        board->setPosition(w * (2.f * static_cast<float>(i) + 1.f), y);
    }
    // The height ends at the top edge of the local box, so it can be set only after the boxes are
    // placed. A box 100 high centred at 100 gives a header 150 high.
    m_caption.layerSize.height = m_mainBoard->getPositionY() + m_mainBoard->getBoardSize().height * 0.5f;
    setContentSize(m_caption.layerSize);
    // The description gets the width the name leaves over. The lower limit of 1 keeps the
    // dimensions positive when the name is as wide as the header.
    m_caption.descriptionBox->setDimensions(std::max(m_caption.layerSize.width - mode.width, 1.f),
                                            std::max(mode.height, 1.f));
    const engine::Size box = m_caption.descriptionBox->getDimensions();
    // The box begins at the name's right edge, and the two have their tops level whatever the
    // box's height.
    m_caption.descriptionBox->setPosition(
        m_caption.modeLabel->getPositionX() + mode.width * 0.5f + box.width * 0.5f,
        m_caption.modeLabel->getPositionY() - box.height * 0.5f + mode.height * 0.5f);
}

void MultiplayerUpperLayer::updateStyle() {
    m_caption.restyle(LABELS::HEADER_MODE_NAME, LABELS::HEADER_MODE_DESCRIPTION);
    // New label styles can change the text sizes from which the layout is computed.
    updateStaffs();
}
