/*
 * Lays out a title and a stack of option buttons in one place, shows one of them, and draws a pill
 * behind the row from two pieces of the same picture. A press moves the index on, swaps the
 * visible button and then calls back. Layout runs in a fixed order: the texts are scaled and
 * placed, the largest option is measured, and the pill is drawn from those results. Changing an
 * indent or the card's edges therefore repeats the whole layout, while a new shared pill span
 * repeats the last step alone.
 */
#include "widgets/MenuToggle.h"

#include <algorithm>

#include "engine/nodes/Director.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

MenuToggle* MenuToggle::createToggleWithCallback(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle,
                                                 Callback callback, LOCALITYC::StringName title,
                                                 std::vector<LOCALITYC::StringName> options) {
    return engine::makeAutoreleased<MenuToggle>(titleStyle, itemStyle, std::move(callback), title,
                                                std::move(options));
}

bool MenuToggle::initToggleWithCallback(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle,
                                        Callback callback, LOCALITYC::StringName title,
                                        std::vector<LOCALITYC::StringName> options) {
    if (!Node::init())
        return false;
    m_callback = std::move(callback);
    m_options = std::move(options);
    m_titleStyle = titleStyle;
    m_itemStyle = itemStyle;
    m_title = ColorLabel::createLabel(titleStyle, StringsManager::getInstance()->getString(title));
    if (!m_title)
        return false;
    m_title->setPosition(-m_title->getContentSize().width / 2.f, 0.f);
    addChild(m_title, 3);
    for (LOCALITYC::StringName option : m_options) {
        // Every option's press leads to the same switchItem, which ignores the sender: the button
        // pressed is the one shown, so the next index follows from the current one.
        LabelButton* button =
            LabelButton::createButton(itemStyle, option, [this](engine::Ref* sender) { switchItem(sender); });
        if (!button)
            return false;
        // The row draws one pill behind title and option; an option never draws its own.
        button->setBackAllowed(false);
        addChild(button, 2);
        m_buttons.emplace_back(button);
    }
    updateStyleOfTree();
    return true;
}

LabelButton* MenuToggle::getButton(int index) const {
    return index >= 0 && index < getItemsCount() ? m_buttons[index].get() : nullptr;
}

void MenuToggle::switchItem(engine::Ref*) {
    // The index may run one past the end here, and updateButtons brings it back: with three
    // options, 2 becomes 3 and then 0. The callback comes last, so it reads the new selection.
    ++m_selectedIndex;
    updateButtons();
    if (m_callback)
        m_callback(this);
}

void MenuToggle::updateButtons() {
    // With no options the index still ends at 0, although there is no button 0; getButton then
    // returns null.
    if (m_selectedIndex < 0 || m_selectedIndex >= getItemsCount())
        m_selectedIndex = 0;
    for (int i = 0; i < getItemsCount(); ++i)
        m_buttons[i]->setVisible(i == m_selectedIndex);
}

void MenuToggle::setSelectedIdex(int index) {
    m_selectedIndex = index;
    updateButtons();
}

void MenuToggle::setStyleForItem(int index, LABELS::LabelName style) {
    if (LabelButton* button = getButton(index))
        button->setStyleLabel(style);
}

engine::Size MenuToggle::getToggleSize() const {
    const engine::Size title = m_title->getContentSize();
    // The option's size includes any shrinking to the card, while the title counts at its unscaled
    // size.
    return {m_biggestSize.width + title.width + m_indent, m_biggestSize.height + title.height};
}

void MenuToggle::setIntentForLabels(float indent) {
    // This is the x where the options' left edges stand.
    m_indentForLabels = indent;
    setLabelOnPositions();
}

void MenuToggle::setIntent(float indent) {
    // This is the gap kept between the title's right edge and the options' left edges.
    m_indent = indent;
    setLabelOnPositions();
}

namespace {
// Where the pill picture is cut and where its knob is, as shares of its width: the body left of
// the cut stretches, the end right of it keeps its shape.
constexpr float kPillCut = 0.714f;
// It must stay right of the cut (0.845 against 0.714), so that the whole knob lies in the piece
// that keeps its shape.
constexpr float kPillKnobLeft = 0.845f;
constexpr float kPillCap = 0.057f;   // the rounded start, before the title
constexpr float kPillHeight = 1.3f;  // the pill's height over the title's line height
constexpr float kKnobGap = 6.f;      // points between the widest option and the knob
}  // namespace

void MenuToggle::setLabelOnPositions() {
    const float f = engine::Director::getInstance()->getContentScaleFactor();
    // With a content scale factor of 1, options starting at 20 and a gap of 30 put the title's
    // right edge at -10.
    const float titleRight = m_indentForLabels * f - m_indent * f;
    const bool hasCard = m_cardRight > m_cardLeft;
    const float texWidth = m_backSprite != nullptr && m_backSprite->getTexture() != nullptr
                               ? m_backSprite->getTexture()->getContentSize().width
                               : 0.f;
    const float sy = backScale();
    // Room for the pill's rounded start and its knob. A picture 200 wide at scale 0.5 takes 200 *
    // 0.057 * 0.5 = 5.7 before the title and 6 + 200 * 0.155 * 0.5 = 21.5 after the options.
    // Without a picture the start takes nothing and the gap of 6 remains.
    const float cap = texWidth * kPillCap * sy;
    const float knobRoom = kKnobGap + texWidth * (1.f - kPillKnobLeft) * sy;
    // Back to full size first, so a title shrunk for a narrower card grows again when there is
    // room.
    m_title->setScale(1.f);
    const float titleWidth = m_title->getContentSize().width;
    const float widestTitle = titleRight - m_cardLeft - cap;
    // With the right edge at -10, the card's left at -160 and a cap of 5, there is room for 145: a
    // title 290 wide is halved. A room of zero or less leaves it at full size instead of giving a
    // zero or negative scale.
    if (hasCard && widestTitle > 0.f && titleWidth > widestTitle)
        m_title->setScale(widestTitle / titleWidth);
    m_title->setPosition(titleRight - titleWidth * m_title->getScale() / 2.f, 0.f);
    for (const auto& button : m_buttons) {
        // A button's content size includes its scale, so it must be reset before measuring;
        // otherwise an already shrunk option would pass as fitting and jump back to full size on
        // the next layout.
        button->setScale(1.f);
        const float width = button->getContentSize().width;
        const float widest = m_cardRight - m_indentForLabels - knobRoom;
        if (hasCard && widest > 0.f && width > widest)
            button->setScale(widest / width);
        // The content size is read again because setScale has changed it. Half of it keeps the
        // left edge on the indent: an option 125 wide in a room of 100 gets scale 0.8, and from an
        // indent of 20 its centre is at 70.
        button->setPosition(m_indentForLabels + button->getContentSize().width / 2.f, 0.f);
    }
    // It has to follow the scaling and precede layoutBack, which takes the pill's right end from
    // the widest option as drawn.
    defineBiggestSize();
    layoutBack();
}

void MenuToggle::setCardSpan(float left, float right) {
    m_cardLeft = left;
    // A card counts as given when its right edge is greater than its left; otherwise nothing is
    // shrunk or cut.
    m_cardRight = right;
    setLabelOnPositions();
}

void MenuToggle::setBackSpan(float left, float right) {
    m_backLeft = left;
    m_backRight = right;
    // The texts do not depend on the shared span, so the pill alone is laid out again.
    layoutBack();
}

void MenuToggle::lineUpBacks(const std::vector<MenuToggle*>& rows) {
    float left = 0.f;
    float right = 0.f;
    bool any = false;
    for (MenuToggle* row : rows) {
        if (row == nullptr || row->m_backSprite == nullptr)
            continue;
        row->setBackSpan(0.f, 0.f);
        const auto [rowLeft, rowRight] = row->getNaturalBackSpan();
        // The first row with a pill seeds both ends, since starting from 0 would pull the span
        // towards the origin. Rows of (-150, 120) and (-130, 140) give (-150, 140).
        left = any ? std::min(left, rowLeft) : rowLeft;
        right = any ? std::max(right, rowRight) : rowRight;
        any = true;
    }
    for (MenuToggle* row : rows)
        if (row != nullptr && any)
            row->setBackSpan(left, right);
}

float MenuToggle::backScale() const {
    if (m_backSprite == nullptr || m_backSprite->getTexture() == nullptr)
        return 1.f;
    const float height = m_backSprite->getTexture()->getContentSize().height;
    // A title 40 high gives a pill of 40 * 1.3 = 52; with a picture 80 high the scale is 0.65. The
    // title's unscaled height is used, so shrinking a long title does not make its pill thinner
    // than the others.
    return height > 0.f ? m_title->getContentSize().height * kPillHeight / height : 1.f;
}

std::pair<float, float> MenuToggle::getNaturalBackSpan() const {
    if (m_backSprite == nullptr || m_backSprite->getTexture() == nullptr)
        return {0.f, 0.f};
    const float texWidth = m_backSprite->getTexture()->getContentSize().width;
    const float sy = backScale();
    // The title is anchored by its centre, so half of its drawn width leads to its left edge. The
    // span is valid after setLabelOnPositions has placed the texts, and it ignores both the card
    // and the shared span.
    const float titleLeft =
        m_title->getPositionX() - m_title->getContentSize().width * m_title->getScale() / 2.f;
    const float left = titleLeft - texWidth * kPillCap * sy;
    const float right =
        m_indentForLabels + m_biggestSize.width + kKnobGap + texWidth * (1.f - kPillKnobLeft) * sy;
    return {left, right};
}

void MenuToggle::layoutBack() {
    if (m_backSprite == nullptr || m_backKnob == nullptr || m_backSprite->getTexture() == nullptr)
        return;
    const engine::Size tex = m_backSprite->getTexture()->getContentSize();
    const float sy = backScale();
    auto [left, right] = getNaturalBackSpan();
    // A shared span can lengthen the pill but not cut into this row's own texts. The card is
    // applied after it and so has the last word.
    if (m_backRight > m_backLeft) {
        left = std::min(left, m_backLeft);
        right = std::max(right, m_backRight);
    }
    if (m_cardRight > m_cardLeft) {
        left = std::max(left, m_cardLeft);
        right = std::min(right, m_cardRight);
    }
    // For a picture 200 wide at scale 0.5 the end piece is 200 * 0.286 * 0.5 = 28.6 wide. A pill
    // from -160 to 140 then has its end at 111.4 and a body of 272.4.
    const float endWidth = tex.width * (1.f - kPillCut) * sy;
    const float endLeft = right - endWidth;
    // One point under the knob's piece (drawn after it), so no seam shows where they meet.
    const float body = std::max(0.f, endLeft - left + 1.f);
    // The body shows as much of the picture as it needs and stretches only beyond the cut.
    const float bodyTexture = std::clamp(body / sy, 1.f, tex.width * kPillCut);
    m_backSprite->setAnchorPoint({0.f, 0.5f});
    m_backSprite->setTextureRect(engine::Rect(0.f, 0.f, bodyTexture, tex.height));
    // A body of 272.4 uses the full 142.8 of the picture left of the cut and is stretched by about
    // 1.91. A body of 50 shows 100 of it at 0.5, equal to the vertical scale, so it is not
    // distorted. The lower bound of 1 on the shown part keeps this division valid for an empty
    // body.
    m_backSprite->setScaleX(body / bodyTexture);
    m_backSprite->setScaleY(sy);
    m_backSprite->setPosition(left, m_title->getPositionY());
    m_backKnob->setAnchorPoint({0.f, 0.5f});
    // This piece begins at the cut, where the body's longest part of the picture ends, so the two
    // join without repeating any of it.
    m_backKnob->setTextureRect(
        engine::Rect(tex.width * kPillCut, 0.f, tex.width * (1.f - kPillCut), tex.height));
    m_backKnob->setScale(sy);
    m_backKnob->setPosition(endLeft, m_title->getPositionY());
}

void MenuToggle::defineBiggestSize() {
    m_biggestSize = engine::Size();
    // Hidden options count too, so the row and its pill keep their length while the selection
    // cycles.
    for (const auto& button : m_buttons) {
        m_biggestSize.width = std::max(m_biggestSize.width, button->getContentSize().width);
        m_biggestSize.height = std::max(m_biggestSize.height, button->getContentSize().height);
    }
}

void MenuToggle::tryToCreateBackSprite() {
    // Both pieces go together, and a style without a picture leaves both pointers null, which
    // layoutBack takes as no pill.
    for (engine::Sprite** sprite : {&m_backSprite, &m_backKnob})
        if (*sprite) {
            removeChild(*sprite);
            *sprite = nullptr;
        }
    // The title's style decides the pill; the options' style is not asked.
    const TEXTURES::TextureName back =
        StyleManager::getInstance()->getLabelStyleInfo(m_titleStyle).backTexture;
    if (back == TEXTURES::NONE)
        return;
    m_backSprite = engine::Sprite::create();
    m_backKnob = engine::Sprite::create();
    if (m_backSprite == nullptr || m_backKnob == nullptr)
        return;
    HELPER::updateSpriteStyleWithStyleName(back, m_backSprite);
    HELPER::updateSpriteStyleWithStyleName(back, m_backKnob);
    addChild(m_backSprite, 1);
    addChild(m_backKnob, 1);
    // The title and options may now have less room: the pill's cap and knob take some.
    setLabelOnPositions();
}

void MenuToggle::updateStyle() {
    // The pill first: the options' room depends on whether the style draws one.
    tryToCreateBackSprite();
    defineBiggestSize();
    // Needed even though making a pill already lays the row out: for a style without one,
    // tryToCreateBackSprite returns early and the restyled texts would keep their old places.
    setLabelOnPositions();
    updateButtons();
}

void MenuToggle::onExit() {
    // The option list keeps its references until the toggle is destroyed: a toggle taken out of
    // the scene and put back (menu pages are) still cycles through all its options.
    Node::onExit();
}
