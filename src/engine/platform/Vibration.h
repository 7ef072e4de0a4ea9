#pragma once
// A short buzz of the device the game runs on, where it has one: the browser's navigator.vibrate
// on a phone (engine/web/Vibration.cpp); a desktop has nothing to buzz and ignores it.

namespace engine {

class Vibration final {
public:
    // Buzzes for `milliseconds` (1..1000; others are ignored). Whether the device did is not known.
    static void pulse(int milliseconds);
};

}  // namespace engine
