#include "services/GameServiceScreen.h"

#include <algorithm>

#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "style/StyleManager.h"

namespace {

constexpr engine::Color4B kDim{0, 0, 0, 150};
constexpr float kMargin = 0.05f;       // of the window, around the card
constexpr float kHeaderShare = 0.08f;  // of the card height, for the title
constexpr float kFooterShare = 0.08f;  // for the button
constexpr float kMaxRowHeight = 90.f;

}  // namespace

GameServiceScreen* GameServiceScreen::createScreen(const std::string& title, const std::vector<Row>& rows,
                                                   const std::string& button, Action action,
                                                   engine::Size window) {
    return engine::makeAutoreleased<GameServiceScreen>(title, rows, button, std::move(action), window);
}

void GameServiceScreen::fit(ColorLabel* label, float height, float width) {
    const engine::Size size = label->getContentSize();
    float scale = 1.f;
    if (size.height > height && size.height > 0.f)
        scale = height / size.height;
    if (size.width * scale > width && size.width > 0.f)
        scale = width / size.width;
    label->setScale(scale);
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

    // A card just tall enough for its rows, within the window's margins.
    const float cardWidth = window.width * (1.f - 2.f * kMargin);
    const float maxHeight = window.height * (1.f - 2.f * kMargin);
    const float chrome = maxHeight * (kHeaderShare + kFooterShare);
    const float rowHeight =
        rows.empty() ? 0.f : std::min(kMaxRowHeight, (maxHeight - chrome) / static_cast<float>(rows.size()));
    const float cardHeight = std::min(maxHeight, chrome + rowHeight * static_cast<float>(rows.size()) +
                                                     (rows.empty() ? maxHeight * 0.1f : 0.f));
    m_card = engine::LayerColor::create(engine::Color4B(), cardWidth, cardHeight);
    m_card->setPosition((window.width - cardWidth) / 2.f, (window.height - cardHeight) / 2.f);
    addChild(m_card, 1);
    m_header = maxHeight * kHeaderShare;
    m_footer = maxHeight * kFooterShare;
    m_rowHeight = rowHeight;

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
        for (ColorLabel* label : {name, line, status}) {
            m_card->addChild(label, 1);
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
    const engine::Size card = m_card->getContentSize();
    const float inner = card.width * 0.94f;
    const float left = card.width * 0.03f;
    if (m_title) {
        fit(m_title, m_header * 0.6f, inner);
        m_title->setPosition(card.width / 2.f, card.height - m_header / 2.f);
    }
    float top = card.height - m_header;
    for (std::size_t i = 0; i + 2 < m_rowLabels.size(); i += 3) {
        ColorLabel* name = m_rowLabels[i];
        ColorLabel* line = m_rowLabels[i + 1];
        ColorLabel* status = m_rowLabels[i + 2];
        const float middle = top - m_rowHeight / 2.f;
        // The name and the status share the upper line; the description, which says how to earn
        // the row, has the whole lower one, as tall as the name.
        fit(status, m_rowHeight * 0.42f, inner * 0.25f);
        status->setPosition(left + inner, middle + m_rowHeight * 0.23f);
        fit(name, m_rowHeight * 0.42f, inner * 0.7f);
        name->setPosition(left, middle + m_rowHeight * 0.23f);
        fit(line, m_rowHeight * 0.44f, inner);
        line->setPosition(left, middle - m_rowHeight * 0.22f);
        top -= m_rowHeight;
    }
    if (m_button) {
        m_button->setScale(1.f);
        const engine::Size size = m_button->getLabelOriginContentSize();
        if (size.height > m_footer * 0.6f && size.height > 0.f)
            m_button->setScale(m_footer * 0.6f / size.height);
        m_button->setPosition(card.width / 2.f, m_footer / 2.f);
    }
}

void GameServiceScreen::updateStyle() {
    layout();
}

void GameServiceScreen::addListeners() {
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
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
    keys->onKeyPressed = [](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::BACK)
            event->stopPropagation();
    };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

void GameServiceScreen::close() {
    if (getParent() != nullptr)
        removeFromParent();
}
