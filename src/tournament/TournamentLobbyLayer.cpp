/*
 * Runs the lobby of the embedded tournament host, from choosing a kind and a number of opponents
 * to starting the tournament. The backend opens it through the presenter set in
 * makeDefaultBackend, and present reuses a lobby already on the running scene. Choices stay in
 * this layer until startTournament hands them to the backend, while the ranking is read back from
 * the backend in refresh. Style and size changes both end in layout, which relies on the card
 * having been fitted to the window first.
 */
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
    // The presenter captures nothing and receives the backend on each call, so it holds no pointer
    // that could outlive it.
    backend->setLobbyPresenter([](nextpeer::EmbeddedTournamentBackend& self) { present(self); });
    return backend;
}

TournamentLobbyLayer* TournamentLobbyLayer::getShown() {
    const engine::Director* director = engine::Director::getInstanceIfExists();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    // The tag finds the candidate and the cast confirms its type; a missing child or one of
    // another class gives null.
    return scene != nullptr ? dynamic_cast<TournamentLobbyLayer*>(scene->getChildByTag(kLobbyTag)) : nullptr;
}

TournamentLobbyLayer* TournamentLobbyLayer::present(nextpeer::EmbeddedTournamentBackend& backend) {
    // Keeps a second lobby from being stacked on the first; the one shown only rereads the ranking
    // and fits itself again.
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
    // The lobby comes autoreleased from createLobby, so the scene's reference is what keeps it
    // alive after this frame.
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
    // A new lobby offers the kind and number of opponents of the running or last tournament again
    // (a capitulation opens it while the opponents still finish).
    m_kind = backend->getChosenKind();
    // With no opponents known the default of 3 stays; otherwise the count is clamped to the range
    // the button can step through.
    if (!backend->getOpponents().empty())
        m_opponents = std::clamp(static_cast<int>(backend->getOpponents().size()),
                                 nextpeer::EmbeddedTournamentBackend::kMinOpponents,
                                 nextpeer::EmbeddedTournamentBackend::kMaxOpponents);
    if (!m_card.addFrame(this))
        return false;
    if (!m_ranking.addTitle(this))
        return false;

    if (!m_card.addKindButtons([this] { selectKind(Kind::CLASSIC); }, [this] { selectKind(Kind::SURVIVAL); }))
        return false;
    m_opponentsButton = m_card.addButton(LABELS::ALERT_CONFIRM_BUTTON, opponentsText(m_opponents),
                                         [this] { nextOpponentCount(); });
    m_startButton = m_card.addButton(LABELS::ALERT_CONFIRM_BUTTON, "Start", [this] { startTournament(); });
    if (m_opponentsButton == nullptr || m_startButton == nullptr ||
        !m_card.addBackButton([this] { close(); }))
        return false;
    // Comes after all buttons exist, because updateStyle reaches them through updateKindLook and
    // layout without null checks.
    updateStyleOfTree();
    return true;
}

void TournamentLobbyLayer::updateScreenSize() {
    m_card.fitToWindow();
    layout();
}

std::string TournamentLobbyLayer::rankingLine(int place,
                                              const nextpeer::EmbeddedTournamentBackend::Standing& standing) {
    return TournamentRankingLines::line(place, standing);
}

void TournamentLobbyLayer::refresh() {
    // An empty ranking replaces the title with a message and still goes to show, with no standings
    // to list.
    const auto& ranking = m_backend->getLastRanking();
    m_ranking.show(ranking.empty()
                       ? "No tournament played yet"
                       : TournamentRankingLines::titleOf(m_backend->getLastKind() == Kind::SURVIVAL),
                   ranking);
    // The text just set may have other widths, so the whole card is fitted and placed again.
    updateScreenSize();
}

void TournamentLobbyLayer::layout() {
    // The back button's centre is at 0.07 + 0.03 = 0.1 of the height, which at turns into 0.4 of
    // the height below the middle.
    m_card.layoutFrame(kBackY + 0.03f);
    // One scale for all five buttons, so a long text on one of them shrinks the others too. It is
    // worked out after fitToWindow, whose size it uses.
    const float buttons = m_card.buttonScale({m_opponentsButton, m_startButton});
    for (LabelButton* button :
         {getClassicButton(), getSurvivalButton(), m_opponentsButton, m_startButton, getBackButton()})
        button->setScale(buttons);
    m_opponentsButton->setPosition(0.f, m_card.at(kOpponentsY));
    m_startButton->setPosition(0.f, m_card.at(kStartY));
    m_ranking.layout(m_card, kRankingTitleY, kRankingStep, kRankingScale);
}

void TournamentLobbyLayer::selectKind(Kind kind) {
    m_kind = kind;
    updateKindLook();
}

void TournamentLobbyLayer::updateKindLook() {
    m_card.showKind(m_kind == Kind::SURVIVAL);
}

void TournamentLobbyLayer::nextOpponentCount() {
    // The remainder wraps the count: with a maximum of 3, 1 gives 2, 2 gives 3, and 3 gives 0 + 1
    // = 1.
    m_opponents = m_opponents % nextpeer::EmbeddedTournamentBackend::kMaxOpponents + 1;
    m_opponentsButton->setString(opponentsText(m_opponents));
}

void TournamentLobbyLayer::startTournament() {
    // Copied before the lobby closes, because the call that starts the tournament runs after it
    // and must not read members.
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
    m_ranking.restyle();
    updateKindLook();
    // Last, because its layout measures the title and the buttons, and those sizes have to come
    // from the new style.
    refresh();
}

void TournamentLobbyLayer::onEnter() {
    engine::Node::onEnter();
    // Modal: nothing under the lobby reacts to a touch.
    m_card.swallowTouches();
}

void TournamentLobbyLayer::onExit() {
    // Takes away the touch listener made in onEnter; each entry creates a new one, so leaving it
    // would let them pile up.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Node::onExit();
}
