/*
 * Builds a rectangular outline from four colour layers positioned around the node's origin. init()
 * creates the bars and colours them; frame() must then be called to give them their real size and
 * place, and again whenever the framed box changes.
 */
#include "widgets/FocusMark.h"

#include "style/StyleManager.h"

FocusMark* FocusMark::createMark() {
    return engine::makeAutoreleased<FocusMark>();
}

bool FocusMark::init() {
    if (!Node::init())
        return false;
    for (auto& bar : m_bars) {
        bar = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, 1.f, 1.f);
        if (bar == nullptr)
            return false;
        // With the anchor in force and at the middle, setPosition() in frame() places a bar's
        // centre.
        bar->setIgnoreAnchorPointForPosition(false);
        bar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        addChild(bar);
    }
    updateStyle();
    return true;
}

void FocusMark::frame(engine::Size size) {
    m_size = size;
    const float w = size.width + 2.f * kPadding;
    const float h = size.height + 2.f * kPadding;
    // Each bar is longer by one thickness so that the corners close. A 100 x 40 box gives w = 112
    // and h = 52: the top bar is 115 x 3 at y = 26, and its ends at ±57.5 meet the outer edges of
    // the side bars centred at ±56.
    m_bars[0]->changeWidthAndHeight(w + kThickness, kThickness);
    m_bars[0]->setPosition(0.f, h / 2.f);
    m_bars[1]->changeWidthAndHeight(w + kThickness, kThickness);
    m_bars[1]->setPosition(0.f, -h / 2.f);
    m_bars[2]->changeWidthAndHeight(kThickness, h + kThickness);
    m_bars[2]->setPosition(-w / 2.f, 0.f);
    m_bars[3]->changeWidthAndHeight(kThickness, h + kThickness);
    m_bars[3]->setPosition(w / 2.f, 0.f);
}

void FocusMark::updateStyle() {
    const engine::Color4B color =
        StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::FOCUS_MARK_LAYER);
    for (engine::LayerColor* bar : m_bars) {
        bar->setColor(engine::Color3B{color.r, color.g, color.b});
        bar->setOpacity(color.a);
    }
}

engine::Color4B FocusMark::getColor() const {
    // updateStyle() gives all bars the same colour and opacity, so the first one speaks for them.
    const engine::Color3B c = m_bars[0]->getColor();
    return {c.r, c.g, c.b, m_bars[0]->getOpacity()};
}
