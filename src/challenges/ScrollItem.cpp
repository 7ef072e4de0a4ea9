/*
 * Builds one row of the level list: a title button on the left, stars on the right, and a callback
 * that receives the row's index when an enabled row is clicked. placeStars shares the width
 * between title and stars and runs again when the text or style changes. The enabled state picks
 * the style whose opacity readFactor stores, and setOpacity later uses that factor for the title.
 */
#include "challenges/ScrollItem.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"

ScrollItem* ScrollItem::createItem(engine::Size size, LOCALITYC::StringName title, int index,
                                   Callback callback) {
    return engine::makeAutoreleased<ScrollItem>(size, title, index, std::move(callback));
}

bool ScrollItem::initItem(engine::Size size, LOCALITYC::StringName title, int index, Callback callback) {
    if (!engine::Node::init())
        return false;
    setContentSize(size);
    m_title = title;
    m_challengesNameIndex = index;
    m_callback = std::move(callback);
    m_button = LabelButton::createButton(m_enabledStyle, m_disabledStyle, title,
                                         [this](engine::Ref* sender) { clicked(sender); });
    if (m_button == nullptr)
        return false;
    addChild(m_button, 1);
    readFactor(m_enabledStyle);
    for (int i = 0; i < kStarCount; ++i) {
        ScrollItemStar* star = ScrollItemStar::createStar(TEXTURES::STAR_FULL, TEXTURES::STAR_EMPTY,
                                                          TEXTURES::STAR_EMPTY_DIMMED);
        // A missing star fails the whole row, because setMark, enabledItem and setOpacity use the
        // stars without a null check.
        if (star == nullptr)
            return false;
        m_stars[static_cast<std::size_t>(i)] = star;
        addChild(star, i + 2);
    }
    placeStars();
    setMark(0);
    enabledItem();
    return true;
}

void ScrollItem::placeStars() {
    const engine::Size size = getContentSize();
    float starsWidth = 0.f;  // from the leftmost star's left edge to the row's right end
    for (int i = 0; i < kStarCount; ++i) {
        ScrollItemStar* star = m_stars[static_cast<std::size_t>(i)];
        if (star == nullptr)
            continue;
        const float w = star->getContentSize().width;
        // Index 0 is the rightmost star. In a row 300 wide, stars 20 wide have their centres at
        // 290, 268 and 246.
        star->setPosition(size.width - w / 2.f - w * 1.1f * static_cast<float>(i), size.height / 2.f);
        starsWidth = std::max(starsWidth, w * (1.f + 1.1f * static_cast<float>(i)) + w * kTitleGapInStars);
    }
    // A title too long for the room left of the stars is drawn smaller rather than touch them.
    m_button->setScale(1.f);
    // Measured at scale 1, so a shrink from an earlier call cannot carry over into this one.
    const float natural = m_button->getDrawnOriginSize().width;
    const float room = size.width - starsWidth;
    // A title 250 wide with room for 200 gets scale 0.8 and spans 0 to 200. With no room at all
    // the scale stays 1, never zero or negative.
    const float scale = natural > room && room > 0.f ? room / natural : 1.f;
    m_button->setScale(scale);
    m_button->setPosition(natural * scale / 2.f, size.height / 2.f);
}

void ScrollItem::readFactor(LABELS::LabelName style) {
    m_opacityFactor =
        static_cast<float>(StyleManager::getInstance()->getLabelStyleInfo(style).opacity) / 255.f;
}

void ScrollItem::setButtonString(const std::string& text) {
    m_button->setString(text);
    placeStars();
}

void ScrollItem::setMark(int mark) {
    mark = std::clamp(mark, 0, kStarCount);
    // Clearing all stars first lets a lower mark replace a higher one. With three stars, a mark of
    // 2 then collects indexes 1 and 2, the two on the left.
    for (ScrollItemStar* star : m_stars)
        star->uncollect();
    // The stars with the highest indexes are the leftmost.
    for (int i = kStarCount - mark; i < kStarCount; ++i)
        m_stars[static_cast<std::size_t>(i)]->collect();
}

void ScrollItem::enabledItem() {
    readFactor(m_enabledStyle);
    m_button->setEnabled(true);
    m_isEnabled = true;
    for (ScrollItemStar* star : m_stars)
        star->enable();
}

void ScrollItem::disableItem() {
    readFactor(m_disabledStyle);
    m_button->setEnabled(false);
    m_isEnabled = false;
    for (ScrollItemStar* star : m_stars)
        star->disable();
}

void ScrollItem::setOpacity(std::uint8_t opacity) {
    engine::Node::setOpacity(opacity);
    // The row's opacity is multiplied by the style's: 200 with a style opacity of 128 gives the
    // title 100, the fraction being cut off. The stars take the plain 200.
    m_button->setOpacity(static_cast<std::uint8_t>(static_cast<float>(opacity) * m_opacityFactor));
    for (ScrollItemStar* star : m_stars)
        star->setOpacity(opacity);
}

void ScrollItem::updateStyle() {
    readFactor(m_isEnabled ? m_enabledStyle : m_disabledStyle);
    placeStars();
}

void ScrollItem::clicked(engine::Ref*) {
    if (m_isEnabled && m_callback)
        m_callback(m_challengesNameIndex);
}
