#pragma once
// A short message over everything in the window: the text on a rounded dark box at the bottom,
// shown for a few seconds, then faded out. It is the director's overlay node, so it is drawn
// above every scene and survives scene changes; a new message replaces the one on show.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"

namespace host {

class ToastOverlay final : public engine::Node {
public:
    static constexpr const char* kDefaultFont = "fonts/mainFont_30.fnt";
    static constexpr float kShowSeconds = 2.5f;  // fully visible
    static constexpr float kFadeSeconds = 0.5f;  // then fading out
    static constexpr int kToastActionTag = 70701;
    static constexpr float kPadding = 16.f;        // points between the text and the box's edge
    static constexpr float kLeastPadding = 4.f;    // the same where the window is too low for kPadding
    static constexpr float kCornerRadius = 12.f;   // points
    static constexpr float kBottomShare = 0.015f;  // of the window's height, under the box
    // Of the window's height, the most the box's top may reach: the cards of a square or wide
    // window come down to about 15 % of it, and a taller toast is drawn smaller.
    static constexpr float kTopShare = 0.145f;

    static ToastOverlay* create(const std::string& fontFile = kDefaultFont);
    bool init() override;
    bool init(const std::string& fontFile);

    // Shows `text` (several lines allowed) from now on, replacing any message on show. Texts
    // longer than kMaxShownBytes are cut (at a character boundary) and end in "...".
    void show(const std::string& text);
    static constexpr std::size_t kMaxShownBytes = 400;
    static std::string shortened(const std::string& text);
    bool isShowing() const;

    // The director's toast overlay, made and installed on first use (replacing any other overlay).
    static ToastOverlay* getOrInstall(const std::string& fontFile = kDefaultFont);
    // Shows the text through the installed overlay: what the runtime gives DesktopHost as its
    // toast presenter.
    static void present(const std::string& text);

    engine::LabelBMFont* getLabel() const { return m_label.get(); }
    engine::Sprite* getBox() const { return m_box.get(); }
    const char* getDescription() const override { return "ToastOverlay"; }

private:
    void layout();

    engine::RefPtr<engine::Sprite> m_box;         // also a child: the rounded backdrop
    engine::RefPtr<engine::LabelBMFont> m_label;  // also a child
};

}  // namespace host
