#include "tournament/TournamentLobbyLayer.h"

#include <algorithm>

#include "core/Config.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/Scene.h"
#include "persistence/GlobalSettings.h"
#include "style/AudioManager.h"
#include "style/ColorLayerManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {

// Lines of the card, from the top, as shares of its height.
constexpr float kTitleY = 0.9f;
constexpr float kKindY = 0.76f;
constexpr float kOpponentsY = 0.64f;
constexpr float kStartY = 0.52f;
constexpr float kRankingTitleY = 0.41f;
constexpr float kRankingStep = 0.055f;
// Ranking lines are read, not pressed: smaller than the buttons.
constexpr float kRankingScale = 0.72f;
constexpr float kBackY = 0.07f;
constexpr std::uint8_t kShadeOpacity = 235;
// The most of the card's height one button line may take.
constexpr float kLineBand = 0.1f;

void playClick() {
    if (GlobalSettings::getInstance()->isSoundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::CLICK_SOUND);
}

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
    // The lobby hides what is under it: the style's background colour, nearly opaque, over the window.
    m_shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    if (m_shade == nullptr)
        return false;
    addChild(m_shade, 0);
    m_background = engine::Sprite::create();
    if (m_background == nullptr)
        return false;
    addChild(m_background, 1);
    m_title = ColorLabel::createLabel(LABELS::ALERT_TITLE, "Tournaments");
    m_rankingTitle = ColorLabel::createLabel(LABELS::ALERT_TITLE, "");
    if (m_title == nullptr || m_rankingTitle == nullptr)
        return false;
    addChild(m_title, 2);
    addChild(m_rankingTitle, 2);

    m_classicButton = addButton(LABELS::ALERT_CONFIRM_BUTTON, "Classic", [this](engine::Ref*) {
        playClick();
        selectKind(Kind::CLASSIC);
    });
    m_survivalButton = addButton(LABELS::ALERT_CONFIRM_BUTTON, "Survival", [this](engine::Ref*) {
        playClick();
        selectKind(Kind::SURVIVAL);
    });
    m_opponentsButton =
        addButton(LABELS::ALERT_CONFIRM_BUTTON, opponentsText(m_opponents), [this](engine::Ref*) {
            playClick();
            nextOpponentCount();
        });
    m_startButton = addButton(LABELS::ALERT_CONFIRM_BUTTON, "Start", [this](engine::Ref*) {
        playClick();
        startTournament();
    });
    m_backButton = addButton(LABELS::ALERT_CANCEL_BUTTON, "Back", [this](engine::Ref*) {
        playClick();
        close();
    });
    if (m_classicButton == nullptr || m_survivalButton == nullptr || m_opponentsButton == nullptr ||
        m_startButton == nullptr || m_backButton == nullptr)
        return false;
    updateStyle();
    return true;
}

void TournamentLobbyLayer::updateScreenSize() {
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

LabelButton* TournamentLobbyLayer::addButton(LABELS::LabelName style, const std::string& text,
                                             LabelButton::Callback callback) {
    LabelButton* button = LabelButton::createButton(style, LOCALITYC::MULTIPLAYER, std::move(callback));
    if (button == nullptr)
        return nullptr;
    button->setString(text);
    addChild(button, 3);
    return button;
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
                standing.isLocal ? LABELS::ALERT_CONFIRM_BUTTON : LABELS::ALERT_CANCEL_BUTTON,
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
    const float w = m_cardSize.width;
    const float h = m_cardSize.height;
    auto at = [h](float share) { return h * (share - 0.5f); };
    const float bw = m_background->getContentSize().width;
    const float bh = m_background->getContentSize().height;
    if (bw > 0.f && bh > 0.f) {
        m_background->setScaleX(w / bw);
        m_background->setScaleY(h / bh);
    }
    m_background->setPosition(0.f, 0.f);
    // Labels larger than the card's width shrink to fit it.
    auto fit = [w](engine::Node* node, float share, float largest = 1.f) {
        const float width = node->getContentSize().width * largest;
        node->setScale(width > w * share && width > 0.f ? largest * w * share / width : largest);
    };
    // The fonts follow the device's size class, the card follows the window: the buttons shrink
    // together until the kinds share a line and every line keeps to its band of the card.
    float buttons = 1.f;
    for (LabelButton* button :
         {m_classicButton, m_survivalButton, m_opponentsButton, m_startButton, m_backButton}) {
        const engine::Size label = button->getLabelOriginContentSize();
        const float room = button == m_classicButton || button == m_survivalButton ? 0.4f : 0.8f;
        if (label.width > 0.f)
            buttons = std::min(buttons, w * room / label.width);
        if (label.height > 0.f)
            buttons = std::min(buttons, h * kLineBand / label.height);
    }
    for (LabelButton* button :
         {m_classicButton, m_survivalButton, m_opponentsButton, m_startButton, m_backButton})
        button->setScale(buttons);
    m_title->setPosition(0.f, at(kTitleY));
    fit(m_title, 0.9f);
    m_classicButton->setPosition(-w * 0.22f, at(kKindY));
    m_survivalButton->setPosition(w * 0.22f, at(kKindY));
    m_opponentsButton->setPosition(0.f, at(kOpponentsY));
    m_startButton->setPosition(0.f, at(kStartY));
    m_rankingTitle->setPosition(0.f, at(kRankingTitleY));
    fit(m_rankingTitle, 0.9f);
    float y = kRankingTitleY;
    for (const auto& line : m_rankingLines) {
        y -= kRankingStep;
        line->setPosition(0.f, at(y));
        fit(line.get(), 0.85f, kRankingScale);
    }
    m_backButton->setPosition(0.f, at(kBackY + 0.03f));
}

void TournamentLobbyLayer::selectKind(Kind kind) {
    m_kind = kind;
    updateKindLook();
}

void TournamentLobbyLayer::updateKindLook() {
    // The chosen kind reads in the confirm style, the other one in the quieter cancel style.
    m_classicButton->setStyleLabel(m_kind == Kind::CLASSIC ? LABELS::ALERT_CONFIRM_BUTTON
                                                           : LABELS::ALERT_CANCEL_BUTTON);
    m_survivalButton->setStyleLabel(m_kind == Kind::SURVIVAL ? LABELS::ALERT_CONFIRM_BUTTON
                                                             : LABELS::ALERT_CANCEL_BUTTON);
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
    // Closed from one of its own buttons: the lobby lives until the frame ends, so the press that
    // closed it finishes on a living button.
    retain();
    autorelease();
    removeFromParent();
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
    const engine::Color4B shade =
        ColorLayerManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER);
    m_shade->setColor({shade.r, shade.g, shade.b});
    m_shade->setOpacity(kShadeOpacity);
    HELPER::updateSpriteStyleWithStyleName(TEXTURES::PANEL_BACKGROUND, m_background);
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_TITLE, m_title, false);
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_TITLE, m_rankingTitle, false);
    for (LabelButton* button : {m_opponentsButton, m_startButton, m_backButton})
        button->updateStyle();
    updateKindLook();
    refresh();
}

void TournamentLobbyLayer::onEnter() {
    engine::Node::onEnter();
    // Modal: every touch that reaches the lobby stops here, so nothing under it reacts.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void TournamentLobbyLayer::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Node::onExit();
}
