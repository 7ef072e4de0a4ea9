/*
 * Keeps a column of buttons evenly spaced: each addButton call appends one and moves the whole
 * column to fit the new count.
 */
#include "menus/MMMain.h"

MMMain* MMMain::createMenuLayer(const engine::Size& size) {
    return engine::makeAutoreleased<MMMain>(size);
}

void MMMain::addButton(LABELS::LabelName style, LOCALITYC::StringName text,
                       std::function<void(engine::Ref*)> action) {
    LabelButton* button = LabelButton::createButton(style, text, std::move(action));
    if (button == nullptr)
        return;
    const engine::Size& size = getContentSize();
    button->setPosition(size.width / 2.f, size.height / 2.f);
    // The z-order is the count before this button joins the list: 0 for the first, 1 for the
    // second.
    addChild(button, static_cast<int>(m_buttons.size()));
    m_buttons.emplace_back(button);
    updateButtonsPositions();
}

void MMMain::updateButtonsPositions() {
    const engine::Size& size = getContentSize();
    // Three buttons on a page 400 high give a step of 100 and centres at 300, 200 and 100.
    const float step = size.height / static_cast<float>(m_buttons.size() + 1);
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setPosition(size.width / 2.f, size.height - static_cast<float>(i + 1) * step);
}

void MMMain::onExit() {
    MMLayer::onExit();
    m_buttons.clear();
}
