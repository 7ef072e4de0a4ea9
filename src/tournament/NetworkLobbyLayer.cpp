#include "tournament/NetworkLobbyLayer.h"

#include <algorithm>

#include "core/Config.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/FocusNavigator.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/NotificationCenter.h"
#include "multiplayer/Nextpeer.h"
#include "persistence/GlobalSettings.h"
#include "style/AudioManager.h"
#include "style/ColorLayerManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {

using Phase = nextpeer::NetworkTournamentBackend::Phase;

// Lines of the card, from the top, as shares of its height.
constexpr float kTitleY = 0.9f;
constexpr float kKindY = 0.76f;
constexpr float kNameCaptionY = 0.685f;
constexpr float kNameY = 0.62f;
constexpr float kJoinY = 0.5f;
constexpr float kStatusY = 0.38f;
constexpr float kServerY = 0.3f;
constexpr float kBackY = 0.1f;
// Read, not pressed: smaller than the buttons.
constexpr float kStatusScale = 0.72f;
constexpr float kServerScale = 0.55f;
constexpr std::uint8_t kShadeOpacity = 235;
// The most of the card's height one button line may take.
constexpr float kLineBand = 0.1f;
// The name editor's keys go before the focus navigator's, so typing "s" or space never presses a button.
constexpr int kTypingPriority = engine::FocusNavigator::kListenerPriority - 1;

void playClick() {
    if (GlobalSettings::getInstance()->isSoundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::CLICK_SOUND);
}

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
    engine::NotificationCenter::getInstance()->addObserver(weak, nextpeer::Nextpeer::kConnectionLost,
                                                           [weak](engine::Ref*) { present(*weak); });
    return backend;
}

NetworkLobbyLayer* NetworkLobbyLayer::getShown() {
    const engine::Director* director = engine::Director::getInstanceIfExists();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    return scene != nullptr ? dynamic_cast<NetworkLobbyLayer*>(scene->getChildByTag(kLobbyTag)) : nullptr;
}

NetworkLobbyLayer* NetworkLobbyLayer::present(nextpeer::NetworkTournamentBackend& backend) {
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
    m_shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    m_background = engine::Sprite::create();
    if (m_shade == nullptr || m_background == nullptr)
        return false;
    addChild(m_shade, 0);
    addChild(m_background, 1);
    m_title = ColorLabel::createLabel(LABELS::ALERT_TITLE, "Tournaments");
    m_status = ColorLabel::createLabel(LABELS::ALERT_TITLE, "");
    m_server = ColorLabel::createLabel(LABELS::ALERT_CANCEL_BUTTON, "Server " + backend->getServerText());
    m_nameCaption = ColorLabel::createLabel(LABELS::ALERT_CANCEL_BUTTON, "Your name (press to type)");
    if (m_title == nullptr || m_status == nullptr || m_server == nullptr || m_nameCaption == nullptr)
        return false;
    addChild(m_nameCaption, 2);
    addChild(m_title, 2);
    addChild(m_status, 2);
    addChild(m_server, 2);

    m_classicButton = addButton(LABELS::ALERT_CONFIRM_BUTTON, "Classic", [this](engine::Ref*) {
        playClick();
        selectKind(Kind::CLASSIC);
    });
    m_survivalButton = addButton(LABELS::ALERT_CONFIRM_BUTTON, "Survival", [this](engine::Ref*) {
        playClick();
        selectKind(Kind::SURVIVAL);
    });
    m_nameButton = addButton(LABELS::ALERT_CONFIRM_BUTTON, "", [this](engine::Ref*) {
        playClick();
        toggleNameEditing();
    });
    m_joinButton = addButton(LABELS::ALERT_CONFIRM_BUTTON, "Join", [this](engine::Ref*) {
        playClick();
        joinOrCancel();
    });
    m_backButton = addButton(LABELS::ALERT_CANCEL_BUTTON, "Back", [this](engine::Ref*) {
        playClick();
        close();
    });
    if (m_classicButton == nullptr || m_survivalButton == nullptr || m_nameButton == nullptr ||
        m_joinButton == nullptr || m_backButton == nullptr)
        return false;
    updateNameText();
    updateStyle();
    return true;
}

LabelButton* NetworkLobbyLayer::addButton(LABELS::LabelName style, const std::string& text,
                                          LabelButton::Callback callback) {
    LabelButton* button = LabelButton::createButton(style, LOCALITYC::MULTIPLAYER, std::move(callback));
    if (button == nullptr)
        return nullptr;
    button->setString(text);
    addChild(button, 3);
    return button;
}

std::string NetworkLobbyLayer::kindId() const {
    const Config& config = Config::getInstance();
    return m_kind == Kind::CLASSIC ? config.getTournamentClassicId() : config.getTournamentSurvivalId();
}

void NetworkLobbyLayer::selectKind(Kind kind) {
    m_kind = kind;
    updateKindLook();
}

void NetworkLobbyLayer::updateKindLook() {
    // The chosen kind reads in the confirm style, the other one in the quieter cancel style.
    m_classicButton->setStyleLabel(m_kind == Kind::CLASSIC ? LABELS::ALERT_CONFIRM_BUTTON
                                                           : LABELS::ALERT_CANCEL_BUTTON);
    m_survivalButton->setStyleLabel(m_kind == Kind::SURVIVAL ? LABELS::ALERT_CONFIRM_BUTTON
                                                             : LABELS::ALERT_CANCEL_BUTTON);
}

void NetworkLobbyLayer::joinOrCancel() {
    if (m_editing)
        toggleNameEditing();
    const bool waiting = waitsOrConnects(m_backend->getStatus().phase);
    if (waiting) {
        m_backend->cancel();
    } else {
        m_backend->setPlayerName(m_name);
        m_backend->joinLobby(kindId());
    }
    // The network thread answers later; until then the lines already say what was asked.
    m_statusText = waiting ? "Not connected" : "Connecting\xe2\x80\xa6";
    m_status->setString(m_statusText);
    m_joinButton->setString(waiting ? "Join" : "Cancel");
    layout();
}

void NetworkLobbyLayer::toggleNameEditing() {
    m_editing = !m_editing;
    if (!m_editing) {
        if (m_name.empty())
            m_name = nextpeer::NetworkTournamentBackend::defaultPlayerName();
        // The login name stays the default: only a name the player typed is kept.
        const std::shared_ptr<GlobalSettings> settings = GlobalSettings::getInstance();
        settings->setPlayerName(
            m_name == nextpeer::NetworkTournamentBackend::defaultPlayerName() ? std::string() : m_name);
        settings->saveSettings();
        m_backend->setPlayerName(m_name);
    }
    updateNameText();
}

bool NetworkLobbyLayer::typeKey(engine::KeyCode code) {
    if (!m_editing)
        return false;
    const int value = static_cast<int>(code);
    const int letter = value - static_cast<int>(engine::KeyCode::KEY_A);
    const int digit = value - static_cast<int>(engine::KeyCode::KEY_0);
    if (code == engine::KeyCode::ENTER) {
        toggleNameEditing();
        return true;
    }
    if (code == engine::KeyCode::BACK) {
        if (!m_name.empty())
            m_name.pop_back();
    } else if (m_name.size() >= kMaxNameLength) {
        return true;  // full: the key is still the editor's, it only adds nothing
    } else if (letter >= 0 && letter < 26) {
        // A word starts with a capital, the rest of it is small.
        const bool wordStart = m_name.empty() || m_name.back() == ' ';
        m_name.push_back(static_cast<char>((wordStart ? 'A' : 'a') + letter));
    } else if (digit >= 0 && digit < 10) {
        m_name.push_back(static_cast<char>('0' + digit));
    } else if (code == engine::KeyCode::SPACE) {
        if (!m_name.empty() && m_name.back() != ' ')
            m_name.push_back(' ');
    } else {
        return false;
    }
    updateNameText();
    return true;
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
    const std::string text = status.describe();
    const std::string join = waitsOrConnects(status.phase) ? "Cancel" : "Join";
    if (text == m_statusText && join == m_joinButton->getString())
        return;
    m_statusText = text;
    m_status->setString(text);
    m_joinButton->setString(join);
    layout();
}

void NetworkLobbyLayer::updateScreenSize() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    setPosition(origin.x + window.width / 2.f, origin.y + window.height / 2.f);
    const float side = std::min(window.width * 0.9f, window.height * 0.8f);
    m_cardSize = engine::Size(side, side * 1.1f);
    m_shade->setContentSize(window);
    m_shade->setPosition(-window.width / 2.f, -window.height / 2.f);
    layout();
}

void NetworkLobbyLayer::layout() {
    const float w = m_cardSize.width;
    const float h = m_cardSize.height;
    if (w <= 0.f || h <= 0.f)
        return;
    auto at = [h](float share) { return h * (share - 0.5f); };
    const float bw = m_background->getContentSize().width;
    const float bh = m_background->getContentSize().height;
    if (bw > 0.f && bh > 0.f) {
        m_background->setScaleX(w / bw);
        m_background->setScaleY(h / bh);
    }
    m_background->setPosition(0.f, 0.f);
    // Labels larger than their share of the card's width shrink to fit it.
    auto fit = [w](engine::Node* node, float share, float largest = 1.f) {
        const float width = node->getContentSize().width * largest;
        node->setScale(width > w * share && width > 0.f ? largest * w * share / width : largest);
    };
    // The buttons shrink together until the kinds share a line and every line keeps to its band.
    float buttons = 1.f;
    for (LabelButton* button :
         {m_classicButton, m_survivalButton, m_nameButton, m_joinButton, m_backButton}) {
        const engine::Size label = button->getLabelOriginContentSize();
        const float room = button == m_classicButton || button == m_survivalButton ? 0.4f : 0.8f;
        // A long name may not shrink every other button: it fits on its own below.
        if (label.width > 0.f && button != m_nameButton)
            buttons = std::min(buttons, w * room / label.width);
        if (label.height > 0.f)
            buttons = std::min(buttons, h * kLineBand / label.height);
    }
    for (LabelButton* button : {m_classicButton, m_survivalButton, m_joinButton, m_backButton})
        button->setScale(buttons);
    const float nameWidth = m_nameButton->getLabelOriginContentSize().width * buttons;
    m_nameButton->setScale(nameWidth > w * 0.85f && nameWidth > 0.f ? buttons * w * 0.85f / nameWidth
                                                                    : buttons);
    m_title->setPosition(0.f, at(kTitleY));
    fit(m_title, 0.9f);
    m_classicButton->setPosition(-w * 0.22f, at(kKindY));
    m_survivalButton->setPosition(w * 0.22f, at(kKindY));
    m_nameButton->setPosition(0.f, at(kNameY));
    m_joinButton->setPosition(0.f, at(kJoinY));
    m_status->setPosition(0.f, at(kStatusY));
    fit(m_status, 0.9f, kStatusScale);
    m_nameCaption->setPosition(0.f, at(kNameCaptionY));
    fit(m_nameCaption, 0.85f, kServerScale);
    m_server->setPosition(0.f, at(kServerY));
    fit(m_server, 0.85f, kServerScale);
    m_backButton->setPosition(0.f, at(kBackY));
}

void NetworkLobbyLayer::close() {
    if (m_editing)
        toggleNameEditing();
    if (waitsOrConnects(m_backend->getStatus().phase))
        m_backend->cancel();
    // Closed from one of its own buttons: the lobby lives until the frame ends, so the press that
    // closed it finishes on a living button.
    retain();
    autorelease();
    removeFromParent();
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
    const engine::Color4B shade =
        ColorLayerManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER);
    m_shade->setColor({shade.r, shade.g, shade.b});
    m_shade->setOpacity(kShadeOpacity);
    HELPER::updateSpriteStyleWithStyleName(TEXTURES::PANEL_BACKGROUND, m_background);
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_TITLE, m_title, false);
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_TITLE, m_status, false);
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_CANCEL_BUTTON, m_server, false);
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_CANCEL_BUTTON, m_nameCaption, false);
    for (LabelButton* button : {m_nameButton, m_joinButton, m_backButton})
        button->updateStyle();
    updateKindLook();
    m_statusText.clear();
    refreshStatus();
    updateScreenSize();
}

void NetworkLobbyLayer::onEnter() {
    engine::Node::onEnter();
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Modal: every touch that reaches the lobby stops here, so nothing under it reacts.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    // While the name is edited its keys (press and release) are the editor's alone.
    m_typing = engine::EventListenerKeyboard::create();
    m_typing->onKeyPressed = [this](engine::KeyCode code, engine::Event* event) {
        if (typeKey(code))
            event->stopPropagation();
    };
    m_typing->onKeyReleased = [this](engine::KeyCode, engine::Event* event) {
        if (m_editing)
            event->stopPropagation();
    };
    dispatcher->addEventListenerWithFixedPriority(m_typing.get(), kTypingPriority);
    scheduleUpdate();
}

void NetworkLobbyLayer::onExit() {
    unscheduleUpdate();
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (m_typing != nullptr)
        dispatcher->removeEventListener(m_typing.get());
    m_typing = nullptr;
    dispatcher->removeEventListenersForTarget(this);
    engine::Node::onExit();
}
