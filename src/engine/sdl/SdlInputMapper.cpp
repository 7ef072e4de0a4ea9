/*
 * Maps one SDL event at a time to engine touches, keys, pointer moves and wheel turns, appended to
 * the caller's list. Mouse, mirrored touch and fingers share one set of touch ids, so a press
 * first checks which ids are taken. A touch's began, moved and ended events all depend on state
 * kept between calls: one that was never begun here, or was already cancelled, yields nothing
 * more. Positions come out in frame points with y turned upwards, so setGeometry has to follow the
 * window's size.
 */
#include "engine/sdl/SdlInputMapper.h"

#include <SDL.h>

#include <type_traits>

namespace engine {

// The header stores finger ids as plain 64-bit integers so that it need not include SDL; this
// stops the build if SDL's type is ever a different one.
static_assert(std::is_same_v<SDL_FingerID, std::int64_t>, "the finger map's key is SDL's finger id");

namespace {

// Writes `key` only when it returns true, so the caller must test the result before reading it.
// `letters` lets through plain letters and digits; Ctrl+Z and the keys in the switch do not depend
// on it.
bool keyFor(SDL_Keycode sym, Uint16 mod, bool letters, InputKey& key) {
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & (KMOD_ALT | KMOD_GUI)) != 0;
    if (sym >= SDLK_a && sym <= SDLK_z) {
        // Ctrl+Z is the edit undo; other chords belong to the desktop, not to the game.
        if (ctrl && !alt && sym == SDLK_z) {
            key = InputKey::Undo;
            return true;
        }
        if (ctrl || alt || !letters)
            return false;
        // Needs InputKey's letters to be consecutive and in alphabetical order, as SDL's codes
        // are: SDLK_c is SDLK_a + 2 and becomes A + 2. The digits below rely on the same for
        // Digit0 onwards.
        key = static_cast<InputKey>(static_cast<int>(InputKey::A) + (sym - SDLK_a));
        return true;
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        if (ctrl || alt || !letters)
            return false;
        key = static_cast<InputKey>(static_cast<int>(InputKey::Digit0) + (sym - SDLK_0));
        return true;
    }
    // Apart from Shift with Tab, modifiers are not looked at here: Ctrl+Left still gives Left.
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            key = InputKey::Enter;
            return true;
        case SDLK_SPACE:
            key = InputKey::Space;
            return true;
        case SDLK_TAB:
            key = (mod & KMOD_SHIFT) != 0 ? InputKey::BackTab : InputKey::Tab;
            return true;
        case SDLK_LEFT:
            key = InputKey::Left;
            return true;
        case SDLK_RIGHT:
            key = InputKey::Right;
            return true;
        case SDLK_UP:
            key = InputKey::Up;
            return true;
        case SDLK_DOWN:
            key = InputKey::Down;
            return true;
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            key = InputKey::Back;
            return true;
        case SDLK_F1:
        case SDLK_MENU:
        case SDLK_APPLICATION:
            key = InputKey::Menu;
            return true;
        default:
            return false;
    }
}

}  // namespace

// A size with a zero or negative side is ignored and the last good one stays, because fromWindow
// divides by the window's sides. The two sizes are checked separately, so one can change without
// the other.
void SdlInputMapper::setGeometry(const Size& windowSize, const Size& frameSize) {
    if (windowSize.width > 0.f && windowSize.height > 0.f)
        m_window = windowSize;
    if (frameSize.width > 0.f && frameSize.height > 0.f)
        m_frame = frameSize;
}

// With a 540x960 window and a 1080x1920 frame both scales are 2, so window point (100, 200)
// becomes (200, 1920 - 400) = (200, 1520).
Vec2 SdlInputMapper::fromWindow(float x, float y) const {
    const float sx = m_frame.width / m_window.width;
    const float sy = m_frame.height / m_window.height;
    return Vec2(x * sx, m_frame.height - y * sy);
}

// Tries ids upwards from 0 and ends because only finitely many are held. Fingers on 0 and 2 give
// 1; a mouse drag with its mirror gives 2.
int SdlInputMapper::freeTouchId() const {
    for (int id = 0;; ++id) {
        bool used = (m_mouseDown && id == kMouseTouchId) || (m_mirrorActive && id == kMirrorTouchId);
        for (const auto& [finger, touch] : m_fingers)
            used = used || touch == id;
        if (!used)
            return id;
    }
}

std::size_t SdlInputMapper::activeTouchCount() const {
    return m_fingers.size() + (m_mouseDown ? 1u : 0u) + (m_mirrorActive ? 1u : 0u);
}

// Ctrl is remembered even with no button down, so that a press made later can start the mirror at
// once. The checks on m_mirrorActive keep began and ended events paired when the same state is
// passed twice.
void SdlInputMapper::setCtrl(bool held, std::vector<InputEvent>& out) {
    m_ctrlHeld = held;
    if (!m_mouseDown)
        return;
    using Type = InputEvent::Type;
    if (held && !m_mirrorActive) {
        m_mirrorActive = true;
        // In a 540x960 frame a mouse at (100, 200) puts the mirrored touch at (440, 760).
        out.push_back(InputEvent::touch(Type::TouchBegan, kMirrorTouchId, mirrored(m_mouseLocation)));
    } else if (!held && m_mirrorActive) {
        m_mirrorActive = false;
        out.push_back(InputEvent::touch(Type::TouchEnded, kMirrorTouchId, mirrored(m_mouseLocation)));
    }
}

void SdlInputMapper::map(const SDL_Event& event, std::vector<InputEvent>& out) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // Touches already arrive as finger events; SDL's mouse copies of them are dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            if (m_mouseDown)
                return;
            for (const auto& [finger, touch] : m_fingers) {
                if (touch == kMouseTouchId)
                    return;  // a finger holds touch 0
            }
            // The button state and location must be set before setCtrl: it returns early while the
            // button is up, and it places the mirrored touch from m_mouseLocation.
            m_mouseDown = true;
            m_mouseLocation =
                fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            out.push_back(InputEvent::touch(Type::TouchBegan, kMouseTouchId, m_mouseLocation));
            if (m_ctrlHeld)
                setCtrl(true, out);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return;
            if (!m_mouseDown) {
                if (m_desktopControls) {
                    out.push_back(InputEvent::pointerMoved(
                        fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))));
                }
                return;
            }
            m_mouseLocation =
                fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            out.push_back(InputEvent::touch(Type::TouchMoved, kMouseTouchId, m_mouseLocation));
            if (m_mirrorActive) {
                out.push_back(InputEvent::touch(Type::TouchMoved, kMirrorTouchId, mirrored(m_mouseLocation)));
            }
            return;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            if (!m_mouseDown)
                return;
            m_mouseLocation =
                fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            out.push_back(InputEvent::touch(Type::TouchEnded, kMouseTouchId, m_mouseLocation));
            if (m_mirrorActive) {
                out.push_back(InputEvent::touch(Type::TouchEnded, kMirrorTouchId, mirrored(m_mouseLocation)));
            }
            // m_ctrlHeld is left alone, so the next press with Ctrl still down begins both touches
            // again.
            m_mouseDown = false;
            m_mirrorActive = false;
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (!m_desktopControls || event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.y == 0)
                return;
            // SDL's y is positive away from the player; a turn towards the player scrolls onwards.
            const int away = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            out.push_back(InputEvent::wheel(
                fromWindow(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)),
                -away));
            return;
        }
        case SDL_FINGERDOWN: {
            if (m_fingers.count(event.tfinger.fingerId) != 0)
                return;
            // Picked before the map entry is made: the new entry would start as 0 and make touch 0
            // look taken.
            const int id = freeTouchId();
            m_fingers[event.tfinger.fingerId] = id;
            // SDL gives finger positions as fractions of the window, so they scale by the frame
            // alone: (0.25, 0.25) in a 540x960 frame is (135, 720).
            out.push_back(InputEvent::touch(
                Type::TouchBegan, id,
                Vec2(event.tfinger.x * m_frame.width, m_frame.height - event.tfinger.y * m_frame.height)));
            return;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = m_fingers.find(event.tfinger.fingerId);
            // After cancelAll a finger still on the glass has no entry, so its moves and its lift
            // are dropped until it goes down again.
            if (it == m_fingers.end())
                return;
            const Type type = event.type == SDL_FINGERUP ? Type::TouchEnded : Type::TouchMoved;
            out.push_back(InputEvent::touch(
                type, it->second,
                Vec2(event.tfinger.x * m_frame.width, m_frame.height - event.tfinger.y * m_frame.height)));
            if (type == Type::TouchEnded)
                m_fingers.erase(it);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool pressed = event.type == SDL_KEYDOWN;
            const SDL_Keycode sym = event.key.keysym.sym;
            // Handled before the repeat test; repeated Ctrl presses do no harm because setCtrl
            // acts only on a change.
            if (sym == SDLK_LCTRL || sym == SDLK_RCTRL) {
                setCtrl(pressed, out);
                return;
            }
            InputKey key;
            if (event.key.repeat != 0 || !keyFor(sym, event.key.keysym.mod, m_desktopControls, key))
                return;
            out.push_back(InputEvent::keyEvent(key, pressed));
            return;
        }
        default:
            return;
    }
}

// Fingers are cancelled at the origin because their positions are not stored; the mouse and its
// mirror use the last known location. The mirror is reported before the flags are cleared, since
// those flags decide what is sent.
void SdlInputMapper::cancelAll(std::vector<InputEvent>& out) {
    using Type = InputEvent::Type;
    if (m_mouseDown)
        out.push_back(InputEvent::touch(Type::TouchCancelled, kMouseTouchId, m_mouseLocation));
    if (m_mirrorActive) {
        out.push_back(InputEvent::touch(Type::TouchCancelled, kMirrorTouchId, mirrored(m_mouseLocation)));
    }
    for (const auto& [finger, id] : m_fingers)
        out.push_back(InputEvent::touch(Type::TouchCancelled, id, {}));
    m_mouseDown = false;
    m_mirrorActive = false;
    m_fingers.clear();
}

}  // namespace engine
