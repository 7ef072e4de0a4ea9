/*
 * Builds and places the frame of a lobby directly on the lobby's own node, so the card itself is a
 * plain helper and not a node. addFrame comes first because it stores the lobby that the other
 * methods add to, then the kind and back buttons are added. fitToWindow sets the card size from
 * which layoutFrame, buttonScale, fit and at derive their results, so it must run before them and
 * again when the window changes.
 */
#include "tournament/TournamentLobbyCard.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "persistence/GlobalSettings.h"
#include "style/AudioManager.h"
#include "style/ColorLayerManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {

constexpr float kTitleY = 0.9f;
constexpr float kKindY = 0.76f;
constexpr std::uint8_t kShadeOpacity = 255;  // nothing behind reads through
// The most of the card's height one button line may take.
constexpr float kLineBand = 0.1f;

}  // namespace

void TournamentLobbyCard::playClick() {
    if (GlobalSettings::getInstance()->isSoundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::CLICK_SOUND);
}

bool TournamentLobbyCard::addFrame(engine::Node* lobby) {
    m_lobby = lobby;
    // The lobby hides what is under it: the style's background colour, opaque, over the window.
    m_shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    m_background = engine::Sprite::create();
    m_title = ColorLabel::createLabel(LABELS::ALERT_TITLE, "Tournaments");
    // Checked before the first addChild, so a failure here leaves the lobby without any of the
    // three.
    if (m_shade == nullptr || m_background == nullptr || m_title == nullptr)
        return false;
    lobby->addChild(m_shade, 0);
    lobby->addChild(m_background, 1);
    lobby->addChild(m_title, 2);
    return true;
}

LabelButton* TournamentLobbyCard::addButton(LABELS::LabelName style, const std::string& text,
                                            std::function<void()> action) {
    // The lambda owns the moved action for as long as the button keeps the callback. The click
    // plays first, since the action may close the lobby.
    LabelButton* button =
        LabelButton::createButton(style, LOCALITYC::MULTIPLAYER, [action = std::move(action)](engine::Ref*) {
            playClick();
            action();
        });
    if (button == nullptr)
        return nullptr;
    button->setString(text);
    m_lobby->addChild(button, 3);
    return button;
}

bool TournamentLobbyCard::addKindButtons(std::function<void()> classic, std::function<void()> survival) {
    m_classicButton = addButton(LABELS::ALERT_CONFIRM_BUTTON, "Classic", std::move(classic));
    m_survivalButton = addButton(LABELS::ALERT_CONFIRM_BUTTON, "Survival", std::move(survival));
    return m_classicButton != nullptr && m_survivalButton != nullptr;
}

bool TournamentLobbyCard::addBackButton(std::function<void()> back) {
    m_backButton = addButton(LABELS::ALERT_CANCEL_BUTTON, "Back", std::move(back));
    return m_backButton != nullptr;
}

void TournamentLobbyCard::showKind(bool survival) {
    // Both kind buttons are used without a check, so addKindButtons must have succeeded before.
    m_classicButton->setStyleLabel(!survival ? LABELS::ALERT_CONFIRM_BUTTON : LABELS::ALERT_CANCEL_BUTTON);
    m_survivalButton->setStyleLabel(survival ? LABELS::ALERT_CONFIRM_BUTTON : LABELS::ALERT_CANCEL_BUTTON);
}

void TournamentLobbyCard::fitToWindow() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // The lobby's origin becomes the window's centre, so children use coordinates around zero: x =
    // 0 is the middle, and at(0.5) gives y = 0.
    m_lobby->setPosition(origin.x + window.width / 2.f, origin.y + window.height / 2.f);
    // A 1000 by 600 window gives min(900, 480) = 480, so the card is 480 wide and 528 high. Its
    // height stays within 0.88 of the window's.
    const float side = std::min(window.width * 0.9f, window.height * 0.8f);
    m_size = engine::Size(side, side * 1.1f);
    m_shade->setContentSize(window);
    // Moves the shade back by half a window, because the lobby it hangs on sits at the centre.
    m_shade->setPosition(-window.width / 2.f, -window.height / 2.f);
}

void TournamentLobbyCard::layoutFrame(float backShare) {
    const float w = m_size.width;
    const float h = m_size.height;
    const float bw = m_background->getContentSize().width;
    const float bh = m_background->getContentSize().height;
    // A sprite without a picture yet has size zero; it keeps its scale instead of dividing by
    // zero.
    if (bw > 0.f && bh > 0.f) {
        m_background->setScaleX(w / bw);
        m_background->setScaleY(h / bh);
    }
    m_background->setPosition(0.f, 0.f);
    m_title->setPosition(0.f, at(kTitleY));
    fit(m_title, 0.9f);
    // buttonScale holds each kind button to 0.4 of the card's width, so centres at 0.22 on either
    // side leave a gap of 0.04 between them.
    m_classicButton->setPosition(-w * 0.22f, at(kKindY));
    m_survivalButton->setPosition(w * 0.22f, at(kKindY));
    m_backButton->setPosition(0.f, at(backShare));
}

float TournamentLobbyCard::buttonScale(std::initializer_list<LabelButton*> others,
                                       LabelButton* widthFree) const {
    // The fonts follow the device's size class, the card follows the window.
    const float w = m_size.width;
    const float h = m_size.height;
    // Starts at 1, so buttons only shrink, and the tightest limit wins. On a 480 by 528 card a
    // kind button 240 wide and 96 high allows 480 * 0.4 / 240 = 0.8 by width but 52.8 / 96 = 0.55
    // by height, so all take 0.55.
    float scale = 1.f;
    auto shrinkFor = [&](LabelButton* button, float room) {
        // A button with a back picture takes the picture's room (Winter's pills are taller than
        // their text).
        const engine::Size label = button->getDrawnOriginSize();
        if (label.width > 0.f && button != widthFree)
            scale = std::min(scale, w * room / label.width);
        if (label.height > 0.f)
            scale = std::min(scale, h * kLineBand / label.height);
    };
    shrinkFor(m_classicButton, 0.4f);
    shrinkFor(m_survivalButton, 0.4f);
    for (LabelButton* button : others)
        shrinkFor(button, 0.8f);
    shrinkFor(m_backButton, 0.8f);
    return scale;
}

void TournamentLobbyCard::fit(engine::Node* node, float share, float largest) const {
    const float w = m_size.width;
    const float width = node->getContentSize().width * largest;
    // For a node 500 wide, largest 1.1 and share 0.9 of a 480 card, 550 exceeds 432, so the scale
    // is 1.1 * 432 / 550 = 0.864. The test for a positive width avoids dividing by zero while the
    // card has no size.
    node->setScale(width > w * share && width > 0.f ? largest * w * share / width : largest);
}

void TournamentLobbyCard::restyle() {
    const engine::Color4B shade =
        ColorLayerManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER);
    // Only the style's red, green and blue are used; its alpha gives way to the fixed opacity.
    m_shade->setColor({shade.r, shade.g, shade.b});
    m_shade->setOpacity(kShadeOpacity);
    HELPER::updateSpriteStyleWithStyleName(TEXTURES::PANEL_BACKGROUND, m_background);
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_TITLE, m_title, false);
}

void TournamentLobbyCard::swallowTouches() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, which is what lets the swallowing listener keep it from
    // those behind.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  m_lobby);
}

void TournamentLobbyCard::closeLobby() {
    // The extra reference must be taken before the removal, which could otherwise drop the last
    // one and destroy the lobby, and this card inside it, during the call.
    m_lobby->retain();
    m_lobby->autorelease();
    m_lobby->removeFromParent();
}
