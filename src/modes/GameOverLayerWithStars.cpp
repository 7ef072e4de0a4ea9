/*
 * Extends the game-over card with a star rating and a button to the next level. setMark stores the
 * result and arranges the buttons; show() then starts the stars, fades in the next-level button if
 * setMark left it visible, lets the base show the card and picks a title for the mark. Two sets of
 * stars lie at the same spots: the lower ones stay empty, and the upper ones are filled and pop up
 * over them. The order of calls is the minimum mark, then setMark, then show().
 */
#include "modes/GameOverLayerWithStars.h"

#include <algorithm>
#include <cstdint>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"

GameOverLayerWithStars* GameOverLayerWithStars::createLayerWithStars(Callback mainCallback,
                                                                     Callback nextLevelCallback) {
    return engine::makeAutoreleased<GameOverLayerWithStars>(std::move(mainCallback),
                                                            std::move(nextLevelCallback));
}

bool GameOverLayerWithStars::initLayerWithStars(Callback mainCallback, Callback nextLevelCallback) {
    // The stars panel's buttons use their own style, read before the base makes the main button.
    m_mainButtonStyle = LABELS::CHALLENGE_GAME_OVER_BUTTON;
    if (!GameOverLayer::initLayer(std::move(mainCallback), LOCALITYC::TRY_AGAIN))
        return false;
    m_nextLevelCallback = std::move(nextLevelCallback);
    m_hasNext = true;
    const engine::Size card = cardSize();
    // Lower than the base puts it, to leave the upper part of the card to the stars.
    m_title->setPosition(card.width / 2.f, card.height / 2.f);
    m_isWithStars = true;

    m_nextLevelButton = LabelButton::createButton(m_nextLevelStyle, LOCALITYC::NEXT_LEVEL,
                                                  [this](engine::Ref* sender) { nextLevel(sender); });
    if (m_nextLevelButton == nullptr)
        return false;
    m_nextLevelButton->setPosition(card.width / 2.f, card.height / 3.f);
    // Hidden until setMark allows it; show() reads this visibility to decide whether to animate
    // the button.
    m_nextLevelButton->setVisible(false);
    m_background->addChild(m_nextLevelButton, 1);

    for (int row = 0; row < 2; ++row) {
        auto& stars = row == 0 ? m_lowerStars : m_upperStars;
        for (int i = 0; i < kStarCount; ++i) {
            ScrollItemStar* star = ScrollItemStar::createStar(
                TEXTURES::BIG_STAR_FULL, TEXTURES::BIG_STAR_EMPTY, TEXTURES::BIG_STAR_EMPTY);
            if (star == nullptr)
                return false;
            star->uncollect();
            // On a card of 600 x 400 the first three stars stand at x 150, 300 and 450, y 300.
            // Both rows get the same places, and the z-orders 54 and 55 keep the filled star over
            // the empty one.
            star->setPosition(card.width * 0.25f * static_cast<float>(i + 1), card.height * 0.25f * 3.f);
            m_background->addChild(star, row == 0 ? 54 : 55);
            stars[static_cast<std::size_t>(i)] = star;
        }
    }
    return true;
}

// Called from the base's initLayer, before this class has made its own parts, so it can't use
// them. Order 11 lies above the banner's 10.
void GameOverLayerWithStars::createMainButton() {
    addMainButton(11);
}

// The mark serves as a loop bound and an index into the star arrays, so it has to stay between 0
// and kStarCount: -1 becomes 0.
int GameOverLayerWithStars::clampMark(int mark) {
    if (mark > kStarCount)
        return kStarCount;
    return mark < 0 ? 0 : mark;
}

void GameOverLayerWithStars::setMark(int mark, bool hasNext) {
    m_mark = clampMark(mark);
    m_hasNext = hasNext;
    updateButtons();
}

// Doesn't rearrange the buttons; the new limit counts from the next setMark.
void GameOverLayerWithStars::setMinimumMarkForCompleteLevel(int mark) {
    m_minimumMark = clampMark(mark);
}

// The next-level button needs both a sufficient mark and a next level. Then the two buttons share
// the card, otherwise the main button stands alone in the middle.
void GameOverLayerWithStars::updateButtons() {
    const engine::Size card = cardSize();
    if (m_mark >= m_minimumMark && m_hasNext) {
        m_nextLevelButton->setVisible(true);
        m_nextLevelButton->setPosition(card.width * 0.75f, card.height * 0.25f);
        m_mainButton->setVisible(true);
        m_mainButton->setPosition(card.width * 0.25f, card.height * 0.25f);
        // Side by side each has half the card: a wide font shrinks both alike so they never touch.
        // Unscaled widths: the back picture when there is one (it pads the label), else the label.
        const auto width = [](const LabelButton* button) {
            const engine::Sprite* back = button->getBackSprite();
            return std::max(button->getLabelOriginContentSize().width,
                            back != nullptr ? back->getBoundingBox().size.width : 0.f);
        };
        // On a card 500 wide the room is 230: widths of 250 and 200 give both buttons the scale
        // 0.92, so 230 and 184. Their centres are 250 apart, which leaves a gap between them.
        const float widest = std::max(width(m_mainButton), width(m_nextLevelButton));
        const float room = card.width * 0.46f;
        const float scale = widest > room && widest > 0.f ? room / widest : 1.f;
        m_mainButton->setScale(scale);
        m_nextLevelButton->setScale(scale);
    } else {
        m_nextLevelButton->setVisible(false);
        m_mainButton->setVisible(true);
        // Undoes a shrink left by an earlier side-by-side layout.
        m_mainButton->setScale(1.f);
        m_mainButton->setPosition(card.width / 2.f, card.height / 3.3f);
    }
}

// Some marks have several phrases and one is drawn at random, so two calls with the same mark can
// differ.
std::string GameOverLayerWithStars::getTitleForMark(int mark) const {
    const auto strings = StringsManager::getInstance();
    auto pick = [](std::uint32_t count) { return engine::Random::get().uniform(count); };
    if (mark >= 3)
        return strings->getString(pick(2) == 0 ? LOCALITYC::PANEL_EXELLENT : LOCALITYC::PANEL_PERFECT);
    if (mark == 2)
        return strings->getString(LOCALITYC::PANEL_NICE_ONE);
    if (mark == 1)
        return strings->getString(pick(2) == 0 ? LOCALITYC::PANEL_NOT_BAD : LOCALITYC::PANEL_WELL_DONE);
    static constexpr LOCALITYC::StringName kLost[] = {LOCALITYC::PANEL_TOO_BAD, LOCALITYC::PANEL_NO_WAY,
                                                      LOCALITYC::PANEL_GAME_OVER};
    return strings->getString(kLost[pick(3)]);
}

// The visibility test is repeated from the base because the stars start before the base is called;
// without it a second call would restart them on a visible panel.
void GameOverLayerWithStars::show() {
    if (isVisible())
        return;
    showStarsAnimationWithDelay(m_markDelay);
    if (m_nextLevelButton->isVisible()) {
        const auto opacity = static_cast<std::uint8_t>(
            StyleManager::getInstance()->getLabelStyleInfo(m_nextLevelStyle).opacity);
        // Starts 0.2 s after the main button: with a delay of 1 s that one fades in from 1.0 to
        // 1.2 s and this one from 1.2 to 1.5 s.
        if (m_mainButtonDelay > 0.f)
            showButtonAfter(m_nextLevelButton, m_mainButtonDelay + 0.2f, 0.3f, opacity);
        else
            m_nextLevelButton->setVisible(true);
    }
    GameOverLayer::show();
    // Replaces a title set earlier by the owner, and fits the new one to the card.
    setTitleText(getTitleForMark(m_mark));
}

// The times derive from t. For t = 2.7, f is 1: the empty stars fade in from 1.7 to 2.7 s, and the
// earned ones pop at 2.2, 2.4 and 2.6 s.
void GameOverLayerWithStars::showStarsAnimationWithDelay(float t) {
    const float f = t / 2.7f;
    // Both rows go back to empty, hidden and transparent, and sequences of an earlier show are
    // stopped, so a lower mark leaves no filled star behind.
    for (auto* stars : {&m_lowerStars, &m_upperStars})
        for (ScrollItemStar* star : *stars) {
            star->stopActionByTag(kStarActionTag);
            star->uncollect();
            star->setVisible(false);
            star->setOpacity(0);
        }
    const float fadeAt = t - f > 0.f ? t - f : 0.f;
    // Stars not earned: the empty one fades in and stays.
    for (int i = m_mark; i < kStarCount; ++i) {
        ScrollItemStar* star = m_lowerStars[static_cast<std::size_t>(i)];
        star->runActionReplacingTag(
            engine::Sequence::create(engine::DelayTime::create(fadeAt), engine::Show::create(),
                                     engine::FadeTo::create(f, 255)),
            kStarActionTag);
    }
    for (int j = 0; j < m_mark; ++j) {
        const float step = 0.2f * static_cast<float>(j);
        ScrollItemStar* upper = m_upperStars[static_cast<std::size_t>(j)];
        upper->collect();
        // A pop stopped midway may have left the star enlarged.
        upper->setScale(1.f);
        const float popAt = t - f / 2.f + step > 0.f ? t - f / 2.f + step : 0.f;
        auto* pop = engine::Spawn::create(engine::EaseIn::create(engine::FadeTo::create(0.2f, 255), 2.f),
                                          engine::ScaleTo::create(0.2f, 1.12f));
        upper->runActionReplacingTag(
            engine::Sequence::create(engine::DelayTime::create(popAt), engine::Show::create(), pop,
                                     engine::ScaleTo::create(0.2f, 1.f)),
            kStarActionTag);
        // Under an earned star the empty one fades in as well, then hides after the same step. For
        // t = 2.7 the first hides at 2.7 s, when its filled star has finished popping at 2.6 s.
        ScrollItemStar* lower = m_lowerStars[static_cast<std::size_t>(j)];
        lower->runActionReplacingTag(
            engine::Sequence::create(engine::DelayTime::create(fadeAt), engine::Show::create(),
                                     engine::FadeTo::create(f, 255), engine::DelayTime::create(step),
                                     engine::Hide::create()),
            kStarActionTag);
    }
}

// Unlike mainButtonAction this doesn't hide the panel; that is left to the callback.
void GameOverLayerWithStars::nextLevel(engine::Ref*) {
    if (m_nextLevelCallback)
        m_nextLevelCallback();
}
