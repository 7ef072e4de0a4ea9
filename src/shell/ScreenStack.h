#pragma once
// The screens slid over the single-player screen (a tournament game, a challenge, the tutorial),
// the one on top last. Every added screen enters with push and leaves with remove, and carries
// what the back and menu keys do on it; the keys and the moves go to the top entry alone (the
// screen under them when none is added).

#include <functional>
#include <vector>

class RootGameLayer;

class ScreenStack final {
public:
    // The values are the main scene's status while a screen of the kind is on top.
    enum class Kind { TOURNAMENT = 0, CHALLENGE = 1, TUTORIAL = 3 };

    struct Screen {
        Kind kind = Kind::CHALLENGE;
        RootGameLayer* layer = nullptr;  // weak: a child of the main scene until it is removed
        std::function<void()> back;      // the back key on it
        std::function<void()> menu;      // the menu key (and the exit button) on it
    };

    // Puts `screen` on top. An earlier screen of the same kind is forgotten first: one still
    // leaving removes itself from the tree when its slide ends.
    void push(Screen screen);
    // Forgets `layer`; false when it was not here.
    bool remove(const RootGameLayer* layer);
    // The screen shown on top, or null when the single-player screen is the one shown.
    const Screen* top() const { return m_screens.empty() ? nullptr : &m_screens.back(); }
    bool isTop(Kind kind) const { return top() != nullptr && top()->kind == kind; }
    // The layer of `kind`, or null when none is shown.
    RootGameLayer* find(Kind kind) const;
    const std::vector<Screen>& screens() const { return m_screens; }

    // The layer the keys and moves go to: the screen on top, else `underneath` (the game screen,
    // which may be null).
    RootGameLayer* activeLayer(RootGameLayer* underneath) const;
    // Runs the top screen's back or menu key; false when no screen is added.
    bool pressBack() const;
    bool pressMenu() const;
    // One of RootGameLayer's move operations, played on the active layer; the desktop's arrow
    // keys play a tournament board as they play every other board.
    void move(void (RootGameLayer::*step)(), RootGameLayer* underneath) const;

private:
    // Runs the top screen's `key` (nothing when it has none); false when no screen is added.
    bool pressTop(std::function<void()> Screen::*key) const;

    std::vector<Screen> m_screens;
};
