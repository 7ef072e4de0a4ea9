#include "tournament/NetworkLobbyLayer.h"

#include <algorithm>

#include "core/Config.h"
#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/FocusNavigator.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/NotificationCenter.h"
#include "multiplayer/Nextpeer.h"
#include "persistence/GlobalSettings.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {

using Phase = nextpeer::NetworkTournamentBackend::Phase;

// Lines of the card, from the top, as shares of its height.
constexpr float kNameCaptionY = 0.685f;
constexpr float kNameY = 0.62f;
constexpr float kJoinY = 0.5f;
constexpr float kStatusY = 0.38f;
constexpr float kServerY = 0.3f;
// The last tournament's ranking: a title and up to four players, above the back button.
constexpr float kRankingTitleY = 0.25f;
constexpr float kRankingStep = 0.035f;
constexpr float kRankingTitleScale = 0.6f;
constexpr float kRankingScale = 0.45f;
constexpr std::size_t kRankingLines = 4;  // what fits above the back button
constexpr float kBackY = 0.055f;
// Read, not pressed: smaller than the buttons.
constexpr float kStatusScale = 0.72f;
constexpr float kServerScale = 0.55f;
// The name editor's keys go before the focus navigator's, so typing "s" or space never presses a button.

bool waitsOrConnects(Phase phase) {
    return phase == Phase::Connecting || phase == Phase::Waiting;
}

}  // namespace

std::unique_ptr<nextpeer::NetworkTournamentBackend> NetworkLobbyLayer::makeBackend(
    nextpeer::NetworkTournamentBackend::Options options) {
    auto backend = std::make_unique<nextpeer::NetworkTournamentBackend>(std::move(options));
    backend->setLobbyPresenter([](nextpeer::NetworkTournamentBackend& self) { present(self); });
    // The player learns of a connection lost mid-game from the lobby, which shows the error and
    // offers to join again. The observer's target is the backend, kept by the bridge for the process.
    nextpeer::NetworkTournamentBackend* weak = backend.get();
    // The callback holds a raw pointer, which stays valid when the returned unique_ptr is moved,
    // since a move hands over the object without relocating it.
    engine::NotificationCenter::getInstance()->addObserver(weak, nextpeer::Nextpeer::kConnectionLost,
                                                           [weak](engine::Ref*) { present(*weak); });
    return backend;
}

NetworkLobbyLayer* NetworkLobbyLayer::getShown() {
    const engine::Director* director = engine::Director::getInstanceIfExists();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    // Only direct children of the running scene are searched, which is where present adds the
    // lobby. The cast gives null for a missing child and for a node of another type with the same
    // tag.
    return scene != nullptr ? dynamic_cast<NetworkLobbyLayer*>(scene->getChildByTag(kLobbyTag)) : nullptr;
}

NetworkLobbyLayer* NetworkLobbyLayer::present(nextpeer::NetworkTournamentBackend& backend) {
    // A lobby already on the scene keeps the backend it was created with; the argument serves only
    // a new one.
    if (NetworkLobbyLayer* shown = getShown()) {
        shown->refreshStatus();
        return shown;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
        return nullptr;
    NetworkLobbyLayer* lobby = createLobby(&backend);
    if (lobby == nullptr)
        return nullptr;
    scene->addChild(lobby, kLobbyZ, kLobbyTag);
    return lobby;
}

NetworkLobbyLayer* NetworkLobbyLayer::createLobby(nextpeer::NetworkTournamentBackend* backend) {
    return engine::makeAutoreleased<NetworkLobbyLayer>(backend);
}

std::string NetworkLobbyLayer::shownName() {
    const std::string& chosen = GlobalSettings::getInstance()->getPlayerName();
    return chosen.empty() ? nextpeer::NetworkTournamentBackend::defaultPlayerName() : chosen;
}

bool NetworkLobbyLayer::initLobby(nextpeer::NetworkTournamentBackend* backend) {
    if (backend == nullptr || !engine::Node::init())
        return false;
    m_backend = backend;
    m_name = shownName();
    // A new lobby offers the kind last joined again.
    m_kind = backend->getLastJoinedKind() == Config::getInstance().getTournamentSurvivalId() ? Kind::SURVIVAL
                                                                                             : Kind::CLASSIC;
    if (!m_card.addFrame(this) || !m_ranking.addTitle(this))
        return false;
    m_status = ColorLabel::createLabel(LABELS::ALERT_TITLE, "");
    m_server = ColorLabel::createLabel(LABELS::VALUE_ROW_CAPTION, "Server " + backend->getServerText());
    m_nameCaption = ColorLabel::createLabel(LABELS::VALUE_ROW_CAPTION, "Your name (press to type)");
    if (m_status == nullptr || m_server == nullptr || m_nameCaption == nullptr)
        return false;
    addChild(m_nameCaption, 2);
    addChild(m_status, 2);
    addChild(m_server, 2);

    if (!m_card.addKindButtons([this] { selectKind(Kind::CLASSIC); }, [this] { selectKind(Kind::SURVIVAL); }))
        return false;
    m_nameButton = m_card.addButton(LABELS::ALERT_CONFIRM_BUTTON, "", [this] { toggleNameEditing(); });
    m_joinButton = m_card.addButton(LABELS::ALERT_CONFIRM_BUTTON, "Join", [this] { joinOrCancel(); });
    if (m_nameButton == nullptr || m_joinButton == nullptr || !m_card.addBackButton([this] { close(); }))
        return false;
    updateNameText();
    updateStyleOfTree();
    return true;
}

std::string NetworkLobbyLayer::kindId() const {
    const Config& config = Config::getInstance();
    return m_kind == Kind::CLASSIC ? config.getTournamentClassicId() : config.getTournamentSurvivalId();
}

// Choosing a kind only stores it and restyles the buttons. kindId is read at the moment of
// joining, so a change made while waiting counts from the next join.
void NetworkLobbyLayer::selectKind(Kind kind) {
    m_kind = kind;
    updateKindLook();
}

void NetworkLobbyLayer::updateKindLook() {
    m_card.showKind(m_kind == Kind::SURVIVAL);
}

void NetworkLobbyLayer::joinOrCancel() {
    // Ending the edit first replaces an empty name with the default and saves it, so the join
    // below sends a finished name.
    if (m_editing)
        toggleNameEditing();
    // Read once, before the backend is called: the call may change the phase, and the texts below
    // must describe the action that was taken.
    const bool waiting = waitsOrConnects(m_backend->getStatus().phase);
    if (waiting) {
        m_backend->cancel();
    } else {
        m_backend->setPlayerName(m_name);
        m_backend->joinLobby(kindId());
    }
    // The network thread answers later; until then the lines already say what was asked.
    m_statusText = waiting ? "Not connected" : "Connecting\xe2\x80\xa6";
    // m_statusText must stay equal to the label, because refreshStatus compares against it to see
    // whether anything needs redrawing.
    m_status->setString(m_statusText);
    m_joinButton->setString(waiting ? "Join" : "Cancel");
    layout();
}

void NetworkLobbyLayer::toggleNameEditing() {
    m_editing = !m_editing;
    if (!m_editing) {
        // The login name stays the default: only a name the player typed is kept.
        const std::shared_ptr<GlobalSettings> settings = GlobalSettings::getInstance();
        settings->setPlayerName(PlayerNameTyping::finish(m_name));
        settings->saveSettings();
        m_backend->setPlayerName(m_name);
    }
    updateNameText();
}

bool NetworkLobbyLayer::typeKey(engine::KeyCode code) {
    return m_editing && PlayerNameTyping::handle(
                            code, m_name, [this] { toggleNameEditing(); }, [this] { updateNameText(); });
}

void NetworkLobbyLayer::updateNameText() {
    // A bar after the name shows that keys type into it.
    m_nameButton->setString(m_name + (m_editing ? "|" : ""));
    layout();
}

void NetworkLobbyLayer::refreshStatus() {
    const nextpeer::NetworkTournamentBackend::Status status = m_backend->getStatus();
    const Phase before = m_phase;
    m_phase = status.phase;
    if (status.phase == Phase::Playing && before != Phase::Playing) {
        // The tournament's screen opens from its start event: the lobby makes way for it.
        close();
        return;
    }
    const bool newRanking = refreshRanking();
    const std::string text = status.describe();
    const std::string join = waitsOrConnects(status.phase) ? "Cancel" : "Join";
    if (!newRanking && text == m_statusText && join == m_joinButton->getString())
        return;
    m_statusText = text;
    m_status->setString(text);
    m_joinButton->setString(join);
    layout();
}

bool NetworkLobbyLayer::refreshRanking() {
    nextpeer::NetworkTournamentBackend::Ranking ranking = m_backend->getLastRanking();
    if (ranking.generation <= m_rankingGeneration)
        return false;  // generations only grow: this one is shown
    showRanking(ranking);
    return true;
}

void NetworkLobbyLayer::showRanking(const nextpeer::NetworkTournamentBackend::Ranking& ranking) {
    m_shownRanking = ranking;
    m_rankingGeneration = ranking.generation;
    const bool survival = ranking.kind == Config::getInstance().getTournamentSurvivalId();
    m_ranking.show(ranking.generation == 0 ? "" : TournamentRankingLines::titleOf(survival),
                   ranking.standings, kRankingLines);
    layout();
}

void NetworkLobbyLayer::updateScreenSize() {
    // layout places everything by the card's size, so the size has to follow the window first.
    m_card.fitToWindow();
    layout();
}

void NetworkLobbyLayer::layout() {
    const float w = m_card.getSize().width;
    if (w <= 0.f || m_card.getSize().height <= 0.f)
        return;
    m_card.layoutFrame(kBackY);
    // A long name may not shrink every other button: it fits on its own below.
    const float buttons = m_card.buttonScale({m_nameButton, m_joinButton}, m_nameButton);
    for (LabelButton* button : {getClassicButton(), getSurvivalButton(), m_joinButton, getBackButton()})
        button->setScale(buttons);
    const float nameWidth = m_nameButton->getLabelOriginContentSize().width * buttons;
    m_nameButton->setScale(nameWidth > w * 0.85f && nameWidth > 0.f ? buttons * w * 0.85f / nameWidth
                                                                    : buttons);
    m_nameButton->setPosition(0.f, m_card.at(kNameY));
    m_joinButton->setPosition(0.f, m_card.at(kJoinY));
    m_status->setPosition(0.f, m_card.at(kStatusY));
    m_card.fit(m_status, 0.9f, kStatusScale);
    m_nameCaption->setPosition(0.f, m_card.at(kNameCaptionY));
    m_card.fit(m_nameCaption, 0.85f, kServerScale);
    m_server->setPosition(0.f, m_card.at(kServerY));
    m_card.fit(m_server, 0.85f, kServerScale);
    m_ranking.layout(m_card, kRankingTitleY, kRankingStep, kRankingScale, kRankingTitleScale);
}

void NetworkLobbyLayer::close() {
    if (m_editing)
        toggleNameEditing();
    // Playing is not one of these phases, so when refreshStatus closes the lobby for a tournament
    // that starts, that tournament is not cancelled.
    if (waitsOrConnects(m_backend->getStatus().phase))
        m_backend->cancel();
    m_card.closeLobby();
}

bool NetworkLobbyLayer::cancelByKey() {
    close();
    return true;
}

bool NetworkLobbyLayer::confirmByKey() {
    joinOrCancel();
    return true;
}

void NetworkLobbyLayer::update(float) {
    refreshStatus();
}

void NetworkLobbyLayer::updateStyle() {
    m_card.restyle();
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_TITLE, m_status, false);
    HELPER::updateLabelStyleWithStyleName(LABELS::VALUE_ROW_CAPTION, m_server, false);
    HELPER::updateLabelStyleWithStyleName(LABELS::VALUE_ROW_CAPTION, m_nameCaption, false);
    updateKindLook();
    m_ranking.restyle();
    m_statusText.clear();
    showRanking(nextpeer::NetworkTournamentBackend::Ranking(m_shownRanking));  // its lines in the new style
    refreshStatus();
    updateScreenSize();
}

void NetworkLobbyLayer::onEnter() {
    engine::Node::onEnter();
    // Modal: nothing under the lobby reacts to a touch.
    m_card.swallowTouches();
    // While the name is edited its keys (press and release) are the editor's alone.
    m_typing = PlayerNameTyping::listen([this](engine::KeyCode code) { return typeKey(code); },
                                        [this] { return m_editing; });
    scheduleUpdate();
}

void NetworkLobbyLayer::onExit() {
    unscheduleUpdate();
    PlayerNameTyping::stopListening(m_typing);
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Node::onExit();
}
