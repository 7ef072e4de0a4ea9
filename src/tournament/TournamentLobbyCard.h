#pragma once
// What both tournament lobbies draw over the game: a shade over the window, the panel, the title,
// the classic and survival buttons and the back button, with their sizes, places, style and the
// modal touch handling. Each lobby keeps one as a member and adds its own lines to the same node.

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "widgets/ColorLabel.h"
#include "widgets/LabelButton.h"

class TournamentLobbyCard final {
public:
    // The click every lobby button plays, when sounds are on.
    static void playClick();

    // Adds the shade (z-order 0), the panel (1) and the title (2) to `lobby`; false when one
    // cannot be made.
    bool addFrame(engine::Node* lobby);
    // A button of the card (z-order 3) that clicks and runs `action` when pressed; null when it
    // cannot be made.
    LabelButton* addButton(LABELS::LabelName style, const std::string& text, std::function<void()> action);
    bool addKindButtons(std::function<void()> classic, std::function<void()> survival);
    bool addBackButton(std::function<void()> back);

    // The chosen kind reads in the confirm style, the other one in the quieter cancel style.
    void showKind(bool survival);
    // Centres the lobby on the window and sizes the card to it; the lobby lays out afterwards.
    void fitToWindow();
    // Scales the panel to the card and places the title, the kind buttons and the back button at
    // `backShare` of the card's height.
    void layoutFrame(float backShare);
    // The scale the card's buttons and `others` share: they shrink together until the kinds share
    // a line and every line keeps to its band. The width of `widthFree` does not count (it fits on
    // its own line by itself).
    float buttonScale(std::initializer_list<LabelButton*> others, LabelButton* widthFree = nullptr) const;
    // The height in the lobby of a line at `share` of the card's height from its bottom.
    float at(float share) const { return m_size.height * (share - 0.5f); }
    // Scales `node` to `largest`, smaller when it is wider than `share` of the card.
    void fit(engine::Node* node, float share, float largest = 1.f) const;
    const engine::Size& getSize() const { return m_size; }

    // The shade's, panel's and title's style (the kind buttons follow showKind); the lobby calls it
    // from its own updateStyle, after its buttons restyled themselves.
    void restyle();
    // Modal: every touch that reaches the lobby stops there (from the lobby's onEnter).
    void swallowTouches();
    // Removes the lobby, which lives until the frame ends, so the press that closed it finishes on a
    // living button.
    void closeLobby();

    LabelButton* getClassicButton() const { return m_classicButton; }
    LabelButton* getSurvivalButton() const { return m_survivalButton; }
    LabelButton* getBackButton() const { return m_backButton; }

private:
    engine::Node* m_lobby = nullptr;         // weak: the lobby that keeps this card as a member
    engine::Size m_size;                     // zero until fitToWindow
    engine::LayerColor* m_shade = nullptr;   // weak: child of the lobby; the whole window
    engine::Sprite* m_background = nullptr;  // weak: child of the lobby
    ColorLabel* m_title = nullptr;           // weak: child of the lobby
    LabelButton* m_classicButton = nullptr;  // weak: children of the lobby
    LabelButton* m_survivalButton = nullptr;
    LabelButton* m_backButton = nullptr;
};
