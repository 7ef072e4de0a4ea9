#include "host/ToastOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Director.h"
#include "engine/render/Texture2D.h"

namespace host {

namespace {

// A dark rounded rectangle with anti-aliased corners, `width` × `height` pixels.
engine::Texture2D* roundedBox(int width, int height, float radius, float contentScale) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    // The radius is held to half the shorter side, so a small box gets round ends and its corner
    // arcs do not overlap.
    const float r = std::min({radius, width / 2.f, height / 2.f});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance outside the rounded outline, measured from the pixel's centre.
            const float px = x + 0.5f, py = y + 0.5f;
            // dx and dy measure how far the pixel lies beyond the box inset by r, and are zero
            // inside it. With r = 12, the corner pixel has dx = dy = 11.5, a distance of about
            // 16.3, so it is 4.3 outside and transparent. A pixel midway along the left edge has
            // dx = 11.5 and dy = 0, so it is 0.5 inside and gets full coverage.
            const float dx = std::max({r - px, px - (width - r), 0.f});
            const float dy = std::max({r - py, py - (height - r), 0.f});
            const float outside = std::sqrt(dx * dx + dy * dy) - r;
            // Turns the distance into a ramp one pixel wide: a centre right on the outline is half
            // covered.
            const float coverage = std::clamp(0.5f - outside, 0.f, 1.f);
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4u];
            pixel[0] = pixel[1] = pixel[2] = 24;
            pixel[3] = static_cast<std::uint8_t>(std::lround(coverage * 215.f));
        }
    }
    return engine::Texture2D::createWithPixels(width, height, std::move(rgba), contentScale);
}

}  // namespace

ToastOverlay* ToastOverlay::create(const std::string& fontFile) {
    return engine::makeAutoreleased<ToastOverlay>(fontFile);
}

bool ToastOverlay::init() {
    return init(kDefaultFont);
}

bool ToastOverlay::init(const std::string& fontFile) {
    if (!Node::init())
        return false;
    m_box = engine::Sprite::create();
    m_label = engine::LabelBMFont::create("", fontFile, 0.f, engine::TextHAlignment::CENTER);
    if (!m_box || !m_label)
        return false;
    // Lets the fade run on this node reach the box and the label, its children.
    setCascadeOpacityEnabled(true);
    m_box->setAnchorPoint({0.5f, 0.5f});
    m_label->setAnchorPoint({0.5f, 0.5f});
    addChild(m_box.get(), 0);
    addChild(m_label.get(), 1);
    setVisible(false);
    return true;
}

void ToastOverlay::layout() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float maxTextWidth = std::max(window.width * 0.8f - 2.f * kPadding, 1.f);
    m_label->setScale(1.f);
    m_label->setWidth(maxTextWidth);
    engine::Size text = m_label->getContentSize();
    // A word longer than a line (a link, say) keeps its own line: shrink the text to fit instead.
    if (text.width > maxTextWidth) {
        m_label->setScale(maxTextWidth / text.width);
        text = text * (maxTextWidth / text.width);
    }
    // Low in the window, below the cards the screens place (board, menu, panels), which in a
    // portrait window start about a fifth of the way up.
    const float bottom = std::max(kPadding / 2.f, window.height * kBottomShare);
    const float room = window.height * kTopShare - bottom;
    // Where the strip is too low for the box, its margins give way before the text shrinks.
    float padding = kPadding;
    if (room > 0.f && text.height + 2.f * padding > room)
        padding = std::max(kLeastPadding, (room - text.height) / 2.f);
    const engine::Size box{text.width + 2.f * padding, text.height + 2.f * padding};

    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    const int pixelsWide = std::max(1, static_cast<int>(std::lround(box.width * scale)));
    const int pixelsHigh = std::max(1, static_cast<int>(std::lround(box.height * scale)));
    if (engine::Texture2D* texture =
            roundedBox(pixelsWide, pixelsHigh, std::min(kCornerRadius, padding) * scale, scale))
        m_box->setTexture(texture);

    setContentSize(box);
    setAnchorPoint({0.5f, 0.f});
    setScale(room > 0.f && box.height > room ? room / box.height : 1.f);
    setPosition(window.width / 2.f, bottom);
    m_box->setPosition(box.width / 2.f, box.height / 2.f);
    m_label->setPosition(box.width / 2.f, box.height / 2.f);
}

std::string ToastOverlay::shortened(const std::string& text) {
    if (text.size() <= kMaxShownBytes)
        return text;
    // Three bytes are left for the dots, so the result never exceeds kMaxShownBytes. text[end] is
    // the first byte dropped: if a two-byte character sits at 396 and 397, end moves from 397 to
    // 396 and the whole character goes.
    std::size_t end = kMaxShownBytes - 3;
    // Never cut inside a UTF-8 sequence: back up over continuation bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

void ToastOverlay::show(const std::string& text) {
    // A whole pasted document would make a box taller than the window (and a huge texture).
    m_label->setString(shortened(text));
    layout();
    // The previous message's fade must stop before the opacity is restored, or it would go on to
    // fade and hide the new text.
    stopActionByTag(kToastActionTag);
    setOpacity(255);
    setVisible(true);
    auto* fade = engine::Sequence::create(engine::DelayTime::create(kShowSeconds),
                                          engine::FadeOut::create(kFadeSeconds), engine::Hide::create());
    if (fade != nullptr)
        runActionReplacingTag(fade, kToastActionTag);
    engine::Director::getInstance()->setNeedsRedraw();
}

// The opacity counts too: a toast that has faded out fully is not showing, even before Hide has
// run.
bool ToastOverlay::isShowing() const {
    return isVisible() && getOpacity() > 0;
}

ToastOverlay* ToastOverlay::getOrInstall(const std::string& fontFile) {
    engine::Director* director = engine::Director::getInstance();
    // The cast gives null both when there is no overlay and when it is of another type; in either
    // case a new toast takes the place.
    if (auto* existing = dynamic_cast<ToastOverlay*>(director->getOverlayNode()))
        return existing;
    ToastOverlay* overlay = create(fontFile);
    if (overlay != nullptr)
        director->setOverlayNode(overlay);
    return overlay;
}

void ToastOverlay::present(const std::string& text) {
    if (ToastOverlay* overlay = getOrInstall())
        overlay->show(text);
}

}  // namespace host
