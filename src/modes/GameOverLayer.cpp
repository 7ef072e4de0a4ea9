/*
 * Builds the end-of-game card and runs its appearance and disappearance. initLayer makes the
 * background picture first, because the card's size is read from it and the other parts are placed
 * as fractions of that size, as its children. The owner then sets the texts and adds lower
 * buttons; setting a text or restyling measures the labels afresh and shrinks those that don't
 * fit. show() acts on a hidden panel, starting the fades and the delayed buttons, and hide()
 * clears the result row, so the row's text is set again before the next show.
 */
#include "modes/GameOverLayer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Config.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/MenuItemSprite.h"
#include "persistence/GlobalSettings.h"
#include "promo/NativeBannerController.h"
#include "style/AudioManager.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {

// The label starts empty with the style's font and size, and the rest of the style is laid over
// it. A failed creation comes back as null, which initLayer turns into its own failure.
BMLabel* makeLabel(LABELS::LabelName style) {
    const LABELS::LabelStyleInfo info = StyleManager::getInstance()->getLabelStyleInfo(style);
    BMLabel* label = BMLabel::createLabel("", info.fontSize, info.font);
    if (label != nullptr)
        HELPER::updateLabelStyle(info, label, false);
    return label;
}

// An empty list gives null. showLowerButtons uses the result without a check, so it tests the
// lists for emptiness before it calls this.
engine::Menu* pickRandom(const std::vector<engine::RefPtr<engine::Menu>>& list) {
    if (list.empty())
        return nullptr;
    const auto index = engine::Random::get().uniform(static_cast<std::uint32_t>(list.size()));
    return list[index].get();
}

}  // namespace

GameOverLayer* GameOverLayer::createLayer(Callback mainCallback) {
    return createLayer(std::move(mainCallback), LOCALITYC::TRY_AGAIN);
}

GameOverLayer* GameOverLayer::createLayer(Callback mainCallback, LOCALITYC::StringName mainText) {
    return engine::makeAutoreleased<GameOverLayer>(std::move(mainCallback), mainText);
}

// Each part that can't be made ends the setup with false. The order matters: cardSize() is empty
// until the background exists and has its style, and the positions below are computed from it.
bool GameOverLayer::initLayer(Callback mainCallback, LOCALITYC::StringName mainText) {
    if (!engine::Node::init())
        return false;
    setAnchorPoint({0.f, 0.f});
    m_mainCallback = std::move(mainCallback);
    // These values are written here again, so a delay or lower button style chosen before this
    // call is lost. m_mainButtonStyle is left alone, which lets a subclass choose it before
    // calling the base.
    m_lowerButtonStyle = LABELS::GAME_OVER_LOWER_BUTTON;
    m_mainButtonDelay = 0.f;
    m_lowerButtonsDelay = 0.f;
    m_lowerButtonsShowDuration = 0.3f;
    m_mainText = mainText;

    m_background = engine::Sprite::create();
    if (m_background == nullptr)
        return false;
    // The sprite was created without a picture; the style has to come before the card is measured.
    HELPER::updateSpriteStyleWithStyleName(m_backgroundStyle, m_background);
    addChild(m_background, 1);
    const engine::Size card = cardSize();
    setContentSize(card);

    m_title = makeLabel(LABELS::GAME_OVER_TITLE);
    if (m_title == nullptr)
        return false;
    // The title high enough that the score row fits at its full size between it and the button.
    m_title->setPosition(card.width / 2.f, card.height * 0.68f);
    m_background->addChild(m_title, 2);

    // A virtual call, so a subclass can give the button another z-order. It returns nothing, hence
    // the check of the member for failure.
    createMainButton();
    if (m_mainButton == nullptr)
        return false;

    m_lowerText = makeLabel(LABELS::GAME_OVER_LOWER_TEXT);
    m_secondLowerText = makeLabel(LABELS::GAME_OVER_LOWER_TEXT);
    m_lowerNumber = makeLabel(LABELS::GAME_OVER_SCORE);
    if (m_lowerText == nullptr || m_secondLowerText == nullptr || m_lowerNumber == nullptr)
        return false;
    // A starting place at 0.4 of the card's height (200 on a card 500 high); layoutLowerRow moves
    // the labels once a text is set.
    const engine::Vec2 lowerAt(card.width / 2.f, card.height / 3.f * 1.2f);
    m_lowerText->setPosition(lowerAt);
    m_secondLowerText->setPosition(lowerAt);
    m_lowerNumber->setPosition(lowerAt);
    m_background->addChild(m_lowerText, 3);
    m_background->addChild(m_secondLowerText, 4);
    m_background->addChild(m_lowerNumber, 5);

    // Resting and hidden spots of the three lower slots. On a card of 600 x 480 they rest at x
    // 300, 100 and 500, y 30, and start at the same x on y 0. showLowerButtons moves the picked
    // buttons between them, whatever place they were added at.
    m_centralPosition = {card.width / 2.f, card.height * 0.0625f};
    m_centralHidePosition = {card.width / 2.f, 0.f};
    m_leftPosition = {card.width / 6.f, card.height * 0.0625f};
    m_leftHidePosition = {card.width / 6.f, 0.f};
    m_rightPosition = {card.width - card.width / 6.f, card.height * 0.0625f};
    m_rightHidePosition = {card.width - card.width / 6.f, 0.f};
    return true;
}

// The picture's unscaled size, in the coordinates its children use, so fractions of it stay right
// after setLayerSize scales the background. Before the background exists the size is empty.
engine::Size GameOverLayer::cardSize() const {
    return m_background != nullptr ? m_background->getContentSize() : engine::Size();
}

// The title's lower edge, not its centre: a title centred at 340 and 60 high on the card gives
// 310. It uses the scaled height, so the title has to be fitted before this is read.
float GameOverLayer::titleY() const {
    return m_title->getPositionY() - m_title->getScaledSize().height / 2.f;
}

void GameOverLayer::addMainButton(int z) {
    if (m_mainButton != nullptr)
        return;
    m_mainButton = LabelButton::createButton(m_mainButtonStyle, m_mainText,
                                             [this](engine::Ref* sender) { mainButtonAction(sender); });
    if (m_mainButton == nullptr)
        return;
    const engine::Size card = cardSize();
    m_mainButton->setPosition(card.width / 2.f, card.height * 0.29f);
    m_background->addChild(m_mainButton, z);
}

// Order 6 puts the button over the row's labels, which have 3 to 5.
void GameOverLayer::createMainButton() {
    addMainButton(6);
}

// The callback runs while the panel is still visible and hide() follows it. A show() made inside
// the callback would therefore return at once and the panel would still be hidden afterwards. The
// panel must also outlive the callback, since its members are used after it.
void GameOverLayer::mainButtonAction(engine::Ref*) {
    if (m_mainCallback)
        m_mainCallback();
    hide();
    if (GlobalSettings::getInstance()->isSoundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::CLICK_SOUND);
}

// The width alone sets the scale; the height follows the picture's proportions. m_layerSize keeps
// the size as asked for, before the small-window growth, and is stored even when the card has no
// width and nothing else can be done.
void GameOverLayer::setLayerSize(engine::Size size) {
    m_layerSize = size;
    const float width = cardSize().width;
    if (width <= 0.f)
        return;
    // A small window's board leaves the card's texts too small to read: it grows over the
    // header and bar there.
    size = size * HELPER::smallWindowCardBoost(size, engine::Director::getInstance()->getWinSize());
    // Dividing by the panel's own scale cancels it. A 500 wide card asked to be 300 wide, with no
    // boost and a panel scale of 0.5, gets 300 / 500 / 0.5 = 1.2, and 500 * 1.2 * 0.5 is 300
    // again. A zero scale counts as 1 to avoid dividing by it.
    const float own = getScaleX() != 0.f ? getScaleX() : 1.f;
    m_background->setScale(size.width / width / own);
    setContentSize(cardSize() * (size.width / width));
}

void GameOverLayer::setTitleText(const std::string& text) {
    m_title->setString(text);
    fitTitle();
}

void GameOverLayer::fitTitle() {
    // A title wider than the card (a long text, a narrow board picture) shrinks to fit it.
    m_title->setScale(1.f);
    // Measured after the reset to scale 1, so an earlier shrink neither adds up nor keeps a
    // shorter text small. On a card 400 wide the room is 380, and a title of 475 gets the scale
    // 0.8.
    const float width = m_title->getScaledSize().width;
    const float room = cardSize().width * 0.95f;
    if (width > room && width > 0.f)
        m_title->setScale(room / width);
}

// The new style can change the title's width and height. A result row already laid out isn't moved
// here, so the title is best set before the lower text.
void GameOverLayer::setTitle(LABELS::LabelName style) {
    HELPER::updateLabelStyleWithStyleName(style, m_title, false);
    fitTitle();
}

// Visibility selects what layoutLowerRow places: with the other two labels hidden, this text is
// centred alone.
void GameOverLayer::setLowerText(const std::string& text) {
    m_lowerNumber->setVisible(false);
    m_secondLowerText->setVisible(false);
    m_lowerText->setVisible(true);
    m_lowerText->setString(text);
    layoutLowerRow();
}

// The three labels must be visible before the layout, which skips hidden ones. The spaces around
// the number belong to its string, so they count in its measured width and make the gaps.
void GameOverLayer::setLowerText(const std::string& text, int value, const std::string& text2) {
    m_lowerText->setVisible(true);
    m_lowerNumber->setVisible(true);
    m_secondLowerText->setVisible(true);
    m_lowerText->setString(text);
    m_secondLowerText->setString(text2);
    m_lowerNumber->setString(" " + std::to_string(value) + " ");
    layoutLowerRow();
}

void GameOverLayer::layoutLowerRow() {
    // The row sits in the room between the title and the main button, and shrinks as a whole to
    // fit it and the card's width: a nine-digit score keeps clear of both and of the edges.
    std::vector<BMLabel*> row;
    // The list's order is the order on screen from left to right.
    for (BMLabel* label : {m_lowerText, m_lowerNumber, m_secondLowerText})
        if (label->isVisible())
            row.push_back(label);
    if (row.empty())
        return;
    // Back to full size first, so that a repeated layout measures the natural sizes and not the
    // last result.
    for (BMLabel* label : row)
        label->setScale(1.f);
    const engine::Size card = cardSize();
    const float top = titleY();
    float buttonHeight = 0.f;
    if (m_mainButton != nullptr) {
        // A style's back picture (Winter's pill) may stand taller than the button's text.
        buttonHeight = m_mainButton->getContentSize().height;
        // The picture's box is in the button's own coordinates; the button's scale brings it into
        // the card's.
        if (const engine::Sprite* back = m_mainButton->getBackSprite())
            buttonHeight =
                std::max(buttonHeight, back->getBoundingBox().size.height * m_mainButton->getScale());
    }
    const float bottom =
        m_mainButton != nullptr ? m_mainButton->getPositionY() + buttonHeight / 2.f + 2.f : card.height / 3.f;
    // Held at 1 or more, so the number's scale stays positive even when the title and the button
    // overlap.
    const float room = std::max(top - bottom, 1.f);
    // The number shrinks to the room's height (its glyphs fill about three quarters of its line);
    // then the whole row, captions too, to the card's width.
    const auto scaleFor = [&](const BMLabel* label) {
        const float height = label->getScaledSize().height * kInkShare;
        return label == m_lowerNumber && height > room ? room / height : 1.f;
    };
    // Too wide, the number gives way first, down to the captions' height, so the captions keep
    // their size; only then does the whole row shrink.
    const float most = card.width * kLowerRowWidth;
    float captions = 0.f;
    float captionHeight = 0.f;
    float numberWidth = 0.f;
    float numberScale = 1.f;
    // The captions are added up at full size and the number at the scale its height allows, so the
    // width test below compares what would really be drawn.
    for (BMLabel* label : row) {
        if (label == m_lowerNumber) {
            numberScale = scaleFor(label);
            numberWidth = label->getScaledSize().width * numberScale;
        } else {
            captions += label->getScaledSize().width;
            captionHeight = std::max(captionHeight, label->getScaledSize().height);
        }
    }
    // Example on a card 500 wide, where the row may take 450: captions of 300 in total and 40
    // high, a number 400 wide and 80 high. The number would need 150 / 400 = 0.375 but stops at 40
    // / 80 = 0.5, so it becomes 200 wide. The row is then 500 wide, and the fit of 0.9 below
    // brings it to 450.
    if (captions + numberWidth > most && numberWidth > 0.f) {
        const float numberHeight = m_lowerNumber->getScaledSize().height;
        const float least = numberHeight > 0.f ? std::min(1.f, captionHeight / numberHeight) : 1.f;
        // Captions wider than the whole row leave no room for the number; the inner maximum makes
        // that zero instead of negative, and the lower limit decides.
        const float shrink = std::max(least, std::max(0.f, most - captions) / numberWidth);
        if (shrink < 1.f) {
            numberScale *= shrink;
            numberWidth *= shrink;
        }
    }
    const float width = captions + numberWidth;
    const float fit = width > most ? most / width : 1.f;
    std::vector<float> scales;
    for (BMLabel* label : row)
        scales.push_back((label == m_lowerNumber ? numberScale : 1.f) * fit);
    // The left end of the centred row: 450 wide on a card of 500 starts at 25. Each label is
    // placed by its centre, half its scaled width further on, and then moves x to its right edge.
    float x = card.width / 2.f - width * fit / 2.f;
    const float y = (top + bottom) / 2.f;
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i]->setScale(scales[i]);
        const float w = row[i]->getScaledSize().width;
        row[i]->setPosition(x + w / 2.f, y);
        x += w;
    }
}

void GameOverLayer::setMainButtonString(const std::string& text) {
    if (m_mainButton != nullptr)
        m_mainButton->setString(text);
}

// Makes one candidate for a slot from two labels with the same caption, the pressed one at half
// the opacity. The menu and its labels enter their lists together and only once the menu exists,
// so after a failure the slot just lacks this candidate.
engine::Menu* GameOverLayer::addLowerButton(LOCALITYC::StringName text, ButtonCallback callback,
                                            engine::Vec2 at, int z,
                                            std::vector<engine::RefPtr<engine::Menu>>& list,
                                            std::vector<engine::RefPtr<BMLabel>>& normals,
                                            std::vector<engine::RefPtr<BMLabel>>& selected) {
    const LABELS::LabelStyleInfo style = StyleManager::getInstance()->getLabelStyleInfo(m_lowerButtonStyle);
    const std::string caption = StringsManager::getInstance()->getString(text);
    BMLabel* normal = BMLabel::createLabel(caption, style.fontSize, style.font);
    BMLabel* pressed = BMLabel::createLabel(caption, style.fontSize, style.font);
    if (normal == nullptr || pressed == nullptr)
        return nullptr;
    const engine::Color3B color{style.color.r, style.color.g, style.color.b};
    normal->setColor(color);
    pressed->setColor(color);
    normal->setOpacity(static_cast<std::uint8_t>(style.opacity));
    pressed->setOpacity(static_cast<std::uint8_t>(style.opacity / 2.f));
    auto* item = engine::MenuItemSprite::create(normal, pressed, std::move(callback));
    engine::Menu* menu = item != nullptr ? engine::Menu::createWithItem(item) : nullptr;
    if (menu == nullptr)
        return nullptr;
    menu->setPosition(at);
    m_background->addChild(menu, z);
    list.emplace_back(menu);
    normals.emplace_back(normal);
    selected.emplace_back(pressed);
    return menu;
}

// Calling this again adds another candidate at the same place. They overlap until showLowerButtons
// hides them all and raises one.
void GameOverLayer::addLowerLeftButton(LOCALITYC::StringName text, ButtonCallback callback) {
    const engine::Size card = cardSize();
    addLowerButton(text, std::move(callback), {card.width * 0.25f, card.height * 0.125f}, 9, m_leftButtons,
                   m_leftNormalLabels, m_leftSelectedLabels);
}

// The central slot is the one the others depend on: without a candidate here no lower button
// rises.
void GameOverLayer::addLowerCentralButton(LOCALITYC::StringName text, ButtonCallback callback) {
    const engine::Size card = cardSize();
    addLowerButton(text, std::move(callback), {card.width * 0.5f, card.height * 0.125f}, 8, m_centralButtons,
                   m_centralNormalLabels, m_centralSelectedLabels);
}

void GameOverLayer::addLowerRightButton(LOCALITYC::StringName text, ButtonCallback callback) {
    const engine::Size card = cardSize();
    addLowerButton(text, std::move(callback), {card.width * 0.25f * 3.f, card.height * 0.125f}, 7,
                   m_rightButtons, m_rightNormalLabels, m_rightSelectedLabels);
}

void GameOverLayer::createNativeBanner() {
    if (m_nativeBannerCreated)
        return;
    // Set before the checks, so a failed attempt isn't repeated. The flag can thus be true while
    // m_nativeBanner is null, and the methods below test the pointer too.
    m_nativeBannerCreated = true;
    const engine::Size card = cardSize();
    if (m_background == nullptr || card.width <= 0.f || card.height <= 0.f)
        return;
    m_nativeBanner = NativeBanner::createBanner(card.width * 0.9f, card.height * 0.15f);
    if (m_nativeBanner == nullptr)
        return;
    m_nativeBanner->setEaseInOutRate(2.f);
    m_background->addChild(m_nativeBanner, 10);
}

void GameOverLayer::showNativeBanner() {
    if (!m_nativeBannerCreated)
        return;
    // Counts the requests to show, also those where the banner itself couldn't be made.
    ++m_nativeBannerShowCount;
    if (m_nativeBanner == nullptr)
        return;
    // The game asks the banner server only when the build's configuration says so.
    if (Config::getInstance().get("BANNER_ON_GAME_OVER") == "1")
        NativeBannerController::getInstance()->sendRequest();
    const float height = m_nativeBanner->getBannerSize().height;
    m_nativeBanner->setPosition(getContentSize().width / 2.f, cardSize().height - height / 1.5f);
    m_nativeBanner->setVisible(true);
    m_nativeBanner->showBannerWithAnimation(BANNER_FROM_TOP, 0.3f);
}

void GameOverLayer::hideNativeBanner() {
    if (m_nativeBanner != nullptr)
        m_nativeBanner->hideBanner();
}

// The button is hidden as well as transparent during the delay. The sequence makes it visible at
// opacity 0, and the fade starts from there. The tag lets a new call replace a sequence that is
// still waiting.
void GameOverLayer::showButtonAfter(LabelButton* button, float delay, float duration, std::uint8_t opacity) {
    button->setOpacity(0);
    button->setVisible(false);
    auto* sequence = engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                              engine::FadeTo::create(duration, opacity));
    button->runActionReplacingTag(sequence, kMainButtonActionTag);
}

// A panel already visible is left as it is, so a repeated call doesn't restart the fades or pick
// other lower buttons.
void GameOverLayer::show() {
    if (isVisible())
        return;
    setVisible(true);
    const auto* background = StyleManager::getInstance()->getTextureInfo(m_backgroundStyle);
    m_background->setOpacity(0);
    m_background->runAction(engine::EaseOut::create(
        engine::FadeTo::create(kBackgroundFade, static_cast<std::uint8_t>(background->opacity)), 2.f));
    const auto opacity =
        static_cast<std::uint8_t>(StyleManager::getInstance()->getLabelStyleInfo(m_mainButtonStyle).opacity);
    // The banner is brought up only on the delayed path; with no delay the button appears at once
    // and the banner isn't requested.
    if (m_mainButtonDelay > 0.f) {
        showButtonAfter(m_mainButton, m_mainButtonDelay, 0.2f, opacity);
        showNativeBanner();
    } else {
        // A fade still waiting from an earlier delayed show would otherwise overwrite the opacity
        // set here.
        m_mainButton->stopActionByTag(kMainButtonActionTag);
        m_mainButton->setOpacity(opacity);
        m_mainButton->setVisible(true);
    }
    showLowerButtons();
}

// Hides all candidates and stops their motion first, so the last pick doesn't stay beside the new
// one. Then there are two cases that raise buttons: one from each of the three slots, or the
// central one alone. With just one side filled nothing rises.
void GameOverLayer::showLowerButtons() {
    if (m_leftButtons.empty() && m_centralButtons.empty() && m_rightButtons.empty())
        return;
    for (auto* list : {&m_leftButtons, &m_centralButtons, &m_rightButtons})
        for (auto& button : *list) {
            button->stopAllActions();
            button->setVisible(false);
        }
    if (m_centralButtons.empty())
        return;
    const float d = m_lowerButtonsShowDuration;
    const float D = m_lowerButtonsDelay;
    // Rises from the card's bottom edge, overshoots by a tenth of its height and settles.
    const auto rise = [d](engine::Menu* button, engine::Vec2 hidden, engine::Vec2 shown, float wait) {
        button->setOpacity(0);
        button->setPosition(hidden);
        // For a resting y of 30 the button goes up to 33 in d seconds and back to 30 in a third of
        // that.
        auto* up = engine::Spawn::create(engine::FadeTo::create(d, 255),
                                         engine::MoveTo::create(d, {shown.x, shown.y + shown.y / 10.f}));
        button->runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::Show::create(),
                                                   up, engine::MoveTo::create(d / 3.f, shown)));
    };
    if (!m_leftButtons.empty() && !m_rightButtons.empty()) {
        // The starts are staggered: with d 0.3 and D 1 the left button sets off at 1.0 s, the
        // central at 1.1 s and the right at 1.15 s.
        rise(pickRandom(m_leftButtons), m_leftHidePosition, m_leftPosition, D);
        rise(pickRandom(m_centralButtons), m_centralHidePosition, m_centralPosition, d / 3.f + D);
        rise(pickRandom(m_rightButtons), m_rightHidePosition, m_rightPosition, d / 2.f + D);
    } else if (m_leftButtons.empty() && m_rightButtons.empty()) {
        rise(pickRandom(m_centralButtons), m_centralHidePosition, m_centralPosition, D);
    }
}

void GameOverLayer::hide() {
    if (!isVisible())
        return;
    m_lowerText->setVisible(false);
    m_lowerNumber->setVisible(false);
    m_secondLowerText->setVisible(false);
    hideNativeBanner();
    setVisible(false);
}

// The background and title come before the row, because layoutLowerRow reads the card's size and
// the fitted title's lower edge. If the row is hidden it is skipped here and laid out by the next
// setLowerText.
void GameOverLayer::updateStyle() {
    HELPER::updateSpriteStyleWithStyleName(m_backgroundStyle, m_background);
    HELPER::updateLabelStyleWithStyleName(LABELS::GAME_OVER_TITLE, m_title, false);
    fitTitle();
    HELPER::updateLabelStyleWithStyleName(LABELS::GAME_OVER_LOWER_TEXT, m_lowerText, false);
    HELPER::updateLabelStyleWithStyleName(LABELS::GAME_OVER_LOWER_TEXT, m_secondLowerText, false);
    HELPER::updateLabelStyleWithStyleName(LABELS::GAME_OVER_SCORE, m_lowerNumber, false);
    layoutLowerRow();
    const LABELS::LabelStyleInfo style = StyleManager::getInstance()->getLabelStyleInfo(m_lowerButtonStyle);
    for (auto* list : {&m_leftNormalLabels, &m_centralNormalLabels, &m_rightNormalLabels})
        for (auto& label : *list) {
            HELPER::updateLabelStyle(style, label.get(), false);
            // The item takes its size from its picture when given it: the same picture again
            // sizes it to the text in the new font.
            if (auto* item = dynamic_cast<engine::MenuItemSprite*>(label->getParent()))
                item->setNormalImage(label.get());
        }
    for (auto* list : {&m_leftSelectedLabels, &m_centralSelectedLabels, &m_rightSelectedLabels})
        for (auto& label : *list) {
            HELPER::updateLabelStyle(style, label.get(), false);
            // Put back after the style, as in addLowerButton, to keep the pressed look apart from
            // the normal one.
            label->setOpacity(static_cast<std::uint8_t>(style.opacity / 2.f));
        }
}

// Drops the references held beside the node tree. From here on showLowerButtons finds no
// candidates and returns at once, until buttons are added again.
void GameOverLayer::onExit() {
    m_leftButtons.clear();
    m_centralButtons.clear();
    m_rightButtons.clear();
    for (auto* list : {&m_leftNormalLabels, &m_leftSelectedLabels, &m_centralNormalLabels,
                       &m_centralSelectedLabels, &m_rightNormalLabels, &m_rightSelectedLabels})
        list->clear();
    engine::Node::onExit();
}
