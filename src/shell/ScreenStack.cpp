/*
 * Keeps the added screens in a list whose last entry is on top. Back and menu go to that entry's
 * callbacks, moves to its layer, or to the layer passed in when the list is empty. Only entries
 * are handled here: removing one leaves the node in the scene.
 */
#include "shell/ScreenStack.h"

#include <algorithm>

#include "modes/RootGameLayer.h"

void ScreenStack::push(Screen screen) {
    const Kind kind = screen.kind;
    // Each kind appears at most once: pushing TOURNAMENT onto TOURNAMENT, CHALLENGE leaves
    // CHALLENGE, TOURNAMENT.
    std::erase_if(m_screens, [kind](const Screen& shown) { return shown.kind == kind; });
    m_screens.push_back(std::move(screen));
}

bool ScreenStack::remove(const RootGameLayer* layer) {
    if (layer == nullptr)
        return false;
    return std::erase_if(m_screens, [layer](const Screen& shown) { return shown.layer == layer; }) > 0;
}

RootGameLayer* ScreenStack::find(Kind kind) const {
    const auto shown = std::find_if(m_screens.rbegin(), m_screens.rend(),
                                    [kind](const Screen& s) { return s.kind == kind; });
    return shown != m_screens.rend() ? shown->layer : nullptr;
}

RootGameLayer* ScreenStack::activeLayer(RootGameLayer* underneath) const {
    return m_screens.empty() ? underneath : m_screens.back().layer;
}

bool ScreenStack::pressBack() const {
    return pressTop(&Screen::back);
}

bool ScreenStack::pressMenu() const {
    return pressTop(&Screen::menu);
}

bool ScreenStack::pressTop(std::function<void()> Screen::*key) const {
    if (m_screens.empty())
        return false;
    // A screen without a callback for the key still yields true, so the caller knows a screen was
    // on top.
    if (const std::function<void()>& press = m_screens.back().*key)
        press();
    return true;
}

void ScreenStack::move(void (RootGameLayer::*step)(), RootGameLayer* underneath) const {
    if (RootGameLayer* layer = activeLayer(underneath))
        (layer->*step)();
}
