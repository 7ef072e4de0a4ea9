#include "tournament/TournamentLobbyLayer.h"

#include <algorithm>

#include "core/Config.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {

// Lines of the card, from the top, as shares of its height.
constexpr float kOpponentsY = 0.64f;
constexpr float kStartY = 0.52f;
constexpr float kRankingTitleY = 0.41f;
constexpr float kRankingStep = 0.055f;
// Ranking lines are read, not pressed: in the card's caption and value inks (the button inks are
// white on Winter's pills and the lines have none), smaller than the buttons.
constexpr float kRankingScale = 1.1f;
constexpr float kBackY = 0.07f;

std::string opponentsText(int count) {
    return count == 1 ? "1 opponent" : std::to_string(count) + " opponents";
}

}  // namespace

std::unique_ptr<nextpeer::EmbeddedTournamentBackend> TournamentLobbyLayer::makeDefaultBackend() {
    const Config& config = Config::getInstance();
    auto backend = std::make_unique<nextpeer::EmbeddedTournamentBackend>(config.getTournamentClassicId(),
                                                                         config.getTournamentSurvivalId());
    backend->setLobbyPresenter([](nextpeer::EmbeddedTournamentBackend& self) { present(self); });
    return backend;
}

TournamentLobbyLayer* TournamentLobbyLayer::getShown() {
    const engine::Director* director = engine::Director::getInstanceIfExists();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    return scene != nullptr ? dynamic_cast<TournamentLobbyLayer*>(scene->getChildByTag(kLobbyTag)) : nullptr;
}

TournamentLobbyLayer* TournamentLobbyLayer::present(nextpeer::EmbeddedTournamentBackend& backend) {
    if (TournamentLobbyLayer* shown = getShown()) {
        shown->refresh();
        return shown;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
        return nullptr;
    TournamentLobbyLayer* lobby = createLobby(&backend);
    if (lobby == nullptr)
        return nullptr;
    scene->addChild(lobby, kLobbyZ, kLobbyTag);
    return lobby;
}

TournamentLobbyLayer* TournamentLobbyLayer::createLobby(nextpeer::EmbeddedTournamentBackend* backend) {
    return engine::makeAutoreleased<TournamentLobbyLayer>(backend);
}

bool TournamentLobbyLayer::initLobby(nextpeer::EmbeddedTournamentBackend* backend) {
    if (backend == nullptr || !engine::Node::init())
        return false;
    m_backend = backend;
    // A new lobby offers the last tournament's kind and number of opponents again.
    m_kind = backend->getLastKind();
    if (!backend->getLastRanking().empty())
        m_opponents = std::clamp(static_cast<int>(backend->getLastRanking().size()) - 1,
                                 nextpeer::EmbeddedTournamentBackend::kMinOpponents,
                                 nextpeer::EmbeddedTournamentBackend::kMaxOpponents);
    if (!m_card.addFrame(this))
        return false;
    m_rankingTitle = ColorLabel::createLabel(LABELS::ALERT_TITLE, "");
    if (m_rankingTitle == nullptr)
        return false;
    addChild(m_rankingTitle, 2);

    if (!m_card.addKindButtons([this] { selectKind(Kind::CLASSIC); }, [this] { selectKind(Kind::SURVIVAL); }))
        return false;
    m_opponentsButton = m_card.addButton(LABELS::ALERT_CONFIRM_BUTTON, opponentsText(m_opponents),
                                         [this] { nextOpponentCount(); });
    m_startButton = m_card.addButton(LABELS::ALERT_CONFIRM_BUTTON, "Start", [this] { startTournament(); });
    if (m_opponentsButton == nullptr || m_startButton == nullptr ||
        !m_card.addBackButton([this] { close(); }))
        return false;
    updateStyleOfTree();
    return true;
}

void TournamentLobbyLayer::updateScreenSize() {
    m_card.fitToWindow();
    layout();
}

std::string TournamentLobbyLayer::rankingLine(int place,
                                              const nextpeer::EmbeddedTournamentBackend::Standing& standing) {
    const std::string result = standing.hasQuit ? "gave up" : std::to_string(standing.score);
    return std::to_string(place) + ". " + standing.name + "  " + result;
}

void TournamentLobbyLayer::refresh() {
    for (const auto& line : m_rankingLines)
        line->removeFromParent();
    m_rankingLines.clear();
    const auto& ranking = m_backend->getLastRanking();
    if (ranking.empty()) {
        m_rankingTitle->setString("No tournament played yet");
    } else {
        m_rankingTitle->setString(m_backend->getLastKind() == Kind::CLASSIC ? "Last classic tournament"
                                                                            : "Last survival tournament");
        int place = 1;
        for (const auto& standing : ranking) {
            ColorLabel* line = ColorLabel::createLabel(
                standing.isLocal ? LABELS::VALUE_ROW_VALUE : LABELS::VALUE_ROW_CAPTION,
                rankingLine(place++, standing));
            if (line == nullptr)
                continue;
            addChild(line, 2);
            m_rankingLines.emplace_back(line);
        }
    }
    updateScreenSize();
}

void TournamentLobbyLayer::layout() {
    m_card.layoutFrame(kBackY + 0.03f);
    const float buttons = m_card.buttonScale({m_opponentsButton, m_startButton});
    for (LabelButton* button :
         {getClassicButton(), getSurvivalButton(), m_opponentsButton, m_startButton, getBackButton()})
        button->setScale(buttons);
    m_opponentsButton->setPosition(0.f, m_card.at(kOpponentsY));
    m_startButton->setPosition(0.f, m_card.at(kStartY));
    m_rankingTitle->setPosition(0.f, m_card.at(kRankingTitleY));
    m_card.fit(m_rankingTitle, 0.9f);
    float y = kRankingTitleY;
    for (const auto& line : m_rankingLines) {
        y -= kRankingStep;
        line->setPosition(0.f, m_card.at(y));
        m_card.fit(line.get(), 0.85f, kRankingScale);
    }
}

void TournamentLobbyLayer::selectKind(Kind kind) {
    m_kind = kind;
    updateKindLook();
}

void TournamentLobbyLayer::updateKindLook() {
    m_card.showKind(m_kind == Kind::SURVIVAL);
}

void TournamentLobbyLayer::nextOpponentCount() {
    m_opponents = m_opponents % nextpeer::EmbeddedTournamentBackend::kMaxOpponents + 1;
    m_opponentsButton->setString(opponentsText(m_opponents));
}

void TournamentLobbyLayer::startTournament() {
    nextpeer::EmbeddedTournamentBackend* backend = m_backend;
    const Kind kind = m_kind;
    const int opponents = m_opponents;
    close();  // may release this lobby: only locals from here on
    backend->startTournament(kind, opponents);
}

void TournamentLobbyLayer::close() {
    m_card.closeLobby();
}

bool TournamentLobbyLayer::cancelByKey() {
    close();
    return true;
}

bool TournamentLobbyLayer::confirmByKey() {
    startTournament();
    return true;
}

void TournamentLobbyLayer::updateStyle() {
    m_card.restyle();
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_TITLE, m_rankingTitle, false);
    updateKindLook();
    refresh();
}

void TournamentLobbyLayer::onEnter() {
    engine::Node::onEnter();
    // Modal: nothing under the lobby reacts to a touch.
    m_card.swallowTouches();
}

void TournamentLobbyLayer::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Node::onExit();
}
