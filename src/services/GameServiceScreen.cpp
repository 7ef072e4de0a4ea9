#include "services/GameServiceScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "style/StyleManager.h"

namespace {

constexpr engine::Color4B kDim{0, 0, 0, 150};
constexpr float kMargin = 0.05f;  // of the window, around the card
// A window narrower than this gives the card all but kNarrowMargin of each side, for its texts.
constexpr float kNarrowWindow = 480.f;
constexpr float kNarrowMargin = 0.02f;
constexpr float kHeaderShare = 0.08f;  // of the card height, for the title
constexpr float kFooterShare = 0.08f;  // for the button
constexpr float kMaxRowHeight = 90.f;
constexpr float kDragThreshold = 8.f;  // points a touch moves before it scrolls the list

}  // namespace

GameServiceScreen* GameServiceScreen::createScreen(const std::string& title, const std::vector<Row>& rows,
                                                   const std::string& button, Action action,
                                                   engine::Size window) {
    return engine::makeAutoreleased<GameServiceScreen>(title, rows, button, std::move(action), window);
}

float GameServiceScreen::legibleScale(const ColorLabel* label) {
    const float capital = label->getCapitalHeight();
    return capital > 0.f ? kLegibleGlyph / capital : 0.f;
}

void GameServiceScreen::fit(ColorLabel* label, float height, float width, float least) {
    const engine::Size size = label->getContentSize();
    float scale = 1.f;
    if (size.height > height && size.height > 0.f)
        scale = height / size.height;
    if (size.width * scale > width && size.width > 0.f)
        scale = width / size.width;
    label->setScale(std::max(scale, least > 0.f ? least : legibleScale(label)));
}

bool GameServiceScreen::init(const std::string& title, const std::vector<Row>& rows,
                             const std::string& button, Action action, engine::Size window) {
    if (!engine::Layer::init())
        return false;
    m_rows = rows;
    m_action = std::move(action);
    setContentSize(window);
    setTag(SCREEN_TAG);

    addChild(engine::LayerColor::create(kDim, window.width, window.height), 0);
    m_window = window;

    // The card's size and the rows' heights follow the style's fonts: layout() sets them.
    m_card = engine::LayerColor::create(engine::Color4B(), window.width, window.height);
    addChild(m_card, 1);
    m_list = engine::ClippingNode::create();
    m_card->addChild(m_list, 1);
    m_rowsNode = engine::Node::create();
    m_list->addChild(m_rowsNode);

    m_title = ColorLabel::createLabel(LABELS::ALERT_TITLE, title);
    if (m_title)
        m_card->addChild(m_title, 1);
    for (const Row& row : rows) {
        ColorLabel* name = ColorLabel::createLabel(LABELS::VALUE_ROW_CAPTION, row.title);
        ColorLabel* line = ColorLabel::createLabel(LABELS::MODE_DESCRIPTION, row.description);
        ColorLabel* status = ColorLabel::createLabel(
            row.dimmed ? LABELS::CHALLENGE_ITEM_TITLE_DIMMED : LABELS::VALUE_ROW_VALUE, row.status);
        for (ColorLabel* label : {name, line, status})
            if (label == nullptr)
                return false;
        status->setAnchorPoint(engine::Vec2(1.f, 0.5f));
        name->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        line->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        line->setLineAlignment(engine::TextHAlignment::LEFT);
        for (ColorLabel* label : {name, line, status}) {
            m_rowsNode->addChild(label, 1);
            m_rowLabels.push_back(label);
        }
    }

    m_button =
        LabelButton::createButton(LABELS::ALERT_CANCEL_BUTTON, LOCALITYC::ACHIEVEMENTS, [this](engine::Ref*) {
            const Action action = m_action;
            retain();  // the action may show another screen
            close();
            if (action)
                action();
            release();
        });
    if (m_button) {
        m_button->setString(button);
        m_card->addChild(m_button, 2);
    }
    layout();
    addListeners();
    return true;
}

void GameServiceScreen::layout() {
    engine::Color4B cardColor = StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER);
    m_card->setColor(engine::Color3B{cardColor.r, cardColor.g, cardColor.b});
    m_card->setOpacity(255);
    // A card just tall enough for its rows, within the window's margins; the title's and the
    // button's strips and every row at least as tall as their texts at the legible size.
    const float cardWidth =
        m_window.width * (1.f - 2.f * (m_window.width < kNarrowWindow ? kNarrowMargin : kMargin));
    const float maxHeight = m_window.height * (1.f - 2.f * kMargin);
    const float inner = cardWidth * 0.94f;
    const float left = cardWidth * 0.03f;
    // Every text measured at its own size, whatever size the last layout gave it.
    if (m_title)
        m_title->setScale(1.f);
    for (ColorLabel* label : m_rowLabels)
        label->setScale(1.f);
    for (std::size_t row = 0; row * 3 + 1 < m_rowLabels.size() && row < m_rows.size(); ++row)
        m_rowLabels[row * 3 + 1]->setString(m_rows[row].description);  // on one line to measure
    m_header = maxHeight * kHeaderShare;
    if (m_title)
        m_header = std::max(m_header, m_title->getContentSize().height * legibleScale(m_title) / 0.6f);
    m_footer = maxHeight * kFooterShare;
    if (m_button) {
        m_button->setScale(1.f);
        m_footer = std::max(m_footer, m_button->getLabelOriginContentSize().height *
                                          legibleScale(m_button->getNormalLabel()) / 0.6f);
    }
    const std::size_t count = m_rowLabels.size() / 3;
    const float chrome = m_header + m_footer;
    m_rowHeight =
        count == 0 ? 0.f : std::min(kMaxRowHeight, (maxHeight - chrome) / static_cast<float>(count));
    for (std::size_t i = 0; i + 2 < m_rowLabels.size(); i += 3) {
        const auto least = [](const ColorLabel* label, float share) {
            return label->getContentSize().height * legibleScale(label) / share;
        };
        m_rowHeight = std::max({m_rowHeight, least(m_rowLabels[i], 0.42f), least(m_rowLabels[i + 1], 0.44f),
                                least(m_rowLabels[i + 2], 0.42f)});
    }
    // A description too long for the card at the legible size goes on two lines, broken at the
    // space nearest its middle; its row grows by a line.
    m_lineScales.assign(count, 0.f);
    m_extraHeights.assign(count, 0.f);
    float rowsHeight = 0.f;
    for (std::size_t row = 0; row < count; ++row) {
        ColorLabel* line = m_rowLabels[row * 3 + 1];
        const std::string& text = m_rows[row].description;
        m_lineScales[row] = legibleScale(line);
        const std::size_t middle = text.size() / 2;
        const std::size_t before = text.rfind(' ', middle);
        const std::size_t after = text.find(' ', middle);
        const std::size_t cut = before == std::string::npos                                       ? after
                                : after == std::string::npos || middle - before <= after - middle ? before
                                                                                                  : after;
        if (line->getContentSize().width * m_lineScales[row] > inner && cut != std::string::npos) {
            line->setString(text.substr(0, cut) + "\n" + text.substr(cut + 1));
            m_extraHeights[row] = m_rowHeight * 0.44f;
        }
        rowsHeight += m_rowHeight + m_extraHeights[row];
    }
    // A list that scrolls shows whole rows: none cut at its lower edge.
    float shown = rowsHeight;
    if (rowsHeight > maxHeight - chrome) {
        shown = 0.f;
        for (std::size_t row = 0; row < count; ++row) {
            const float next = shown + m_rowHeight + m_extraHeights[row];
            if (next > maxHeight - chrome && row > 0)
                break;
            shown = next;
        }
    }
    const float cardHeight = std::min(maxHeight, chrome + (count == 0 ? maxHeight * 0.1f : shown));
    m_card->setContentSize(engine::Size(cardWidth, cardHeight));
    m_card->setPosition((m_window.width - cardWidth) / 2.f, (m_window.height - cardHeight) / 2.f);
    const engine::Size card = m_card->getContentSize();

    if (m_title) {
        fit(m_title, m_header * 0.6f, inner);
        m_title->setPosition(card.width / 2.f, card.height - m_header / 2.f);
    }
    // The rows show between the title's strip and the button's; the rest scroll into view.
    const float listHeight = std::max(0.f, card.height - chrome);
    // The list's box is its clip, so what looks at the scene sees where the rows show.
    m_list->setPosition(0.f, m_footer);
    m_list->setContentSize(engine::Size(card.width, listHeight));
    m_list->setClippingRegion(engine::Rect(0.f, 0.f, card.width, listHeight));
    m_maxScroll = std::max(0.f, rowsHeight - listHeight);
    float top = 0.f;
    for (std::size_t i = 0; i + 2 < m_rowLabels.size(); i += 3) {
        ColorLabel* name = m_rowLabels[i];
        ColorLabel* line = m_rowLabels[i + 1];
        ColorLabel* status = m_rowLabels[i + 2];
        const float middle = top - m_rowHeight / 2.f;
        const float extra = m_extraHeights[i / 3];
        // The name and the status share the upper line; the description, which says how to earn
        // the row, has the whole lower one (or two), as tall as the name.
        fit(status, m_rowHeight * 0.42f, inner * 0.25f);
        status->setPosition(left + inner, middle + m_rowHeight * 0.23f);
        fit(name, m_rowHeight * 0.42f,
            inner - status->getContentSize().width * status->getScale() - inner * 0.03f);
        name->setPosition(left, middle + m_rowHeight * 0.23f);
        fit(line, m_rowHeight * 0.44f + extra, inner, m_lineScales[i / 3]);
        line->setPosition(left, middle - m_rowHeight * 0.22f - extra / 2.f);
        top -= m_rowHeight + extra;
    }
    scrollTo(m_scroll);
    if (m_button) {
        const engine::Size size = m_button->getLabelOriginContentSize();
        if (size.height > m_footer * 0.6f && size.height > 0.f)
            m_button->setScale(m_footer * 0.6f / size.height);
        m_button->setPosition(card.width / 2.f, m_footer / 2.f);
    }
}

void GameServiceScreen::scrollTo(float offset) {
    m_scroll = std::clamp(offset, 0.f, m_maxScroll);
    m_rowsNode->setPosition(0.f, m_list->getContentSize().height + m_scroll);
}

bool GameServiceScreen::scrollBy(int steps) {
    const float before = m_scroll;
    scrollTo(m_scroll + static_cast<float>(steps) * m_rowHeight);
    return m_scroll != before;
}

void GameServiceScreen::updateStyle() {
    // The sizes follow the texts' fonts: the texts take the new style before the card is laid out.
    if (m_title)
        m_title->updateStyle();
    for (ColorLabel* label : m_rowLabels)
        label->updateStyle();
    if (m_button)
        m_button->updateStyle();
    layout();
}

void GameServiceScreen::addListeners() {
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        m_touchStart = convertToNodeSpace(touch->getLocation());
        m_scrollAtTouch = m_scroll;
        m_dragged = false;
        return true;
    };
    // A drag along the list scrolls it (the rows follow the finger); it never ends as a tap.
    touches->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        const float dy = convertToNodeSpace(touch->getLocation()).y - m_touchStart.y;
        if (m_maxScroll > 0.f && (m_dragged || std::abs(dy) > kDragThreshold)) {
            m_dragged = true;
            scrollTo(m_scrollAtTouch + dy);
        }
    };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        if (m_dragged)
            return;
        const engine::Rect card = m_card->getBoundingBox();
        const engine::Vec2 start = convertToNodeSpace(touch->getStartLocation());
        const engine::Vec2 end = convertToNodeSpace(touch->getLocation());
        if (!card.containsPoint(start) && !card.containsPoint(end))
            close();
    };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::BACK)
            return;
        event->stopPropagation();
        close();
    };
    keys->onKeyPressed = [this](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::BACK)
            event->stopPropagation();
        // Up and Down scroll a list longer than the card, a row at a time.
        if ((key == engine::KeyCode::UP_ARROW || key == engine::KeyCode::DOWN_ARROW) &&
            scrollBy(key == engine::KeyCode::DOWN_ARROW ? 1 : -1))
            event->stopPropagation();
    };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

void GameServiceScreen::close() {
    // A screen already removed has no parent, which makes a repeated close harmless.
    if (getParent() != nullptr)
        removeFromParent();
}
