#pragma once
// The driver's line-based script, parsed up front so a typo fails before anything runs.
//
//   wait SECONDS                 round(SECONDS * 60) frames of 1/60 s (0 allowed, at most an hour)
//   frames N                     exactly N frames
//   wait-until SECONDS TEXT      frames of 1/60 s, paced to real time, until a shown label's text is
//                                exactly TEXT (the rest of the line); fails after SECONDS of real
//                                time (at most an hour): for scripts that meet a real server
//   wait-while SECONDS TEXT      the same, until no shown label's text is TEXT
//   wait-real SECONDS            frames paced to real time for SECONDS of it
//   touch down|move|up X Y [ID]  a touch in window points (origin bottom-left), id 0 by default
//   swipe left|right|up|down     a one-finger drag from the window centre (see Driver)
//   tap TEXT                     press and release (one frame each) at the centre of the
//                                front-most visible label whose text is exactly TEXT (the rest of
//                                the line); the script fails when no such label is on screen
//   key back|menu|left|right|up|down
//   key enter|spacebar|tab|backtab|undo|a..z
//   pad a|b|x|start|lb|rb|up|down|left|right   a gamepad button: the key it stands for (GamepadMap)
//   wheel STEPS [X Y]            the mouse wheel turned STEPS notches (positive: towards the player,
//                                scrolling onwards) at X Y, or at the window centre
//   posture 0..3
//   background | foreground
//   screenshot FILE.png
//   dump FILE.json
//
// Blank lines and lines starting with '#' are ignored. Words are separated by blanks; file names
// run to the end of the line, so they may contain spaces.

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/runtime/InputEvent.h"

namespace engine {

enum class SwipeDirection { Left, Right, Up, Down };

struct DriverCommand {
    enum class Type {
        Wait,
        WaitUntil,
        Touch,
        Swipe,
        Key,
        Posture,
        Background,
        Foreground,
        Screenshot,
        Dump,
        Tap,
        Wheel
    };
    Type type = Type::Wait;
    int line = 0;                                                // 1-based line of the script
    int frames = 0;                                              // Wait
    double seconds = 0.0;                                        // WaitUntil: the real-time limit
    bool untilShown = true;                                      // WaitUntil: false for wait-while
    bool forTheTime = false;                                     // WaitUntil: wait-real (no text)
    InputEvent::Type touchPhase = InputEvent::Type::TouchBegan;  // Touch
    Vec2 location;                                               // Touch, Wheel
    int touchId = 0;                                             // Touch
    SwipeDirection direction = SwipeDirection::Left;             // Swipe
    InputKey key = InputKey::Back;                               // Key
    int posture = 0;                                             // Posture
    std::string path;                                            // Screenshot, Dump
    std::string text;                                            // Tap, WaitUntil: the label's text
    int steps = 0;                                               // Wheel (its place: location)
    bool atCentre = true;                                        // Wheel: no place given
};

class DriverScript final {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kMaxWaitFrames = 3600 * kFramesPerSecond;

    // On the first bad line: nullopt, `errorLine` set to it and `error` to "line N: reason".
    static std::optional<std::vector<DriverCommand>> parse(const std::string& text, std::string& error,
                                                           int& errorLine);
};

}  // namespace engine
