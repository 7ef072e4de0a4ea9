/*
 * Turns the text of a driver script into a list of commands, one for each line that is neither
 * blank nor a comment. DriverScript::parse cuts the text into lines and numbers them, and
 * parseLine picks the command by its first word and checks its arguments. Arguments that are
 * single words come from splitWords, while labels and file names come from restOfLine, which keeps
 * their inner spaces. The first bad line ends the parse with its number and a reason. Checks that
 * depend on the running program, such as whether a label exists, are not made here.
 */
#include "engine/runtime/DriverScript.h"

#include "engine/base/FloatChars.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/runtime/GamepadMap.h"

namespace engine {

namespace {

// Every kind of ASCII white space separates words; a line of nothing else is blank.
constexpr const char* kBlanks = " \t\r\n\v\f";

// Runs of blanks count as one separator, so no word is ever empty. A blank line gives an empty
// list.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t pos = line.find_first_not_of(kBlanks);
    while (pos != std::string::npos) {
        const std::size_t end = line.find_first_of(kBlanks, pos);
        // Without a blank after it, the word runs to the end of the line, and setting pos to npos
        // then ends the loop.
        words.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? end : line.find_first_not_of(kBlanks, end);
    }
    return words;
}

// The text with every byte outside printable ASCII written as \xNN, so an error about a binary
// or strangely spaced line stays one readable line on a terminal.
std::string printable(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            // The high four bits come first, then the low four: a tab, byte 9, is written as \x09.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

// The whole word must be used up, so "3x" fails, and infinity and NaN are refused even where the
// conversion accepts them. Range checks in parseLine rely on this, because comparisons with NaN
// are false and would let it through.
bool parseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = FloatChars::fromChars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Fails on an empty word, on trailing characters, on a leading '+' and on a value that does not
// fit an int.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The rest of the line after the command word, without surrounding blanks.
std::string restOfLine(const std::string& line, const std::string& command) {
    // The command is the first word of the line, so the first match of find is the command itself,
    // even if the same text comes again later. "tap  Play  now " gives "Play  now", with both
    // inner spaces kept.
    std::string rest = line.substr(line.find(command) + command.size());
    const auto first = rest.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    const auto last = rest.find_last_not_of(kBlanks);
    return rest.substr(first, last - first + 1);
}

// The line must hold at least one word, since words[0] is read unchecked; parse skips blank lines
// before calling. On false the command may be half filled and must be dropped.
bool parseLine(const std::string& line, DriverCommand& command, std::string& error) {
    const auto words = splitWords(line);
    const std::string& name = words[0];
    auto expectArgs = [&](std::size_t min, std::size_t max, const char* form) {
        // The command word itself is not counted as an argument.
        const std::size_t n = words.size() - 1;
        if (n < min || n > max) {
            error = std::string("expected '") + form + "'";
            return false;
        }
        return true;
    };

    using Type = DriverCommand::Type;
    if (name == "wait" || name == "frames") {
        if (!expectArgs(1, 1, name == "wait" ? "wait SECONDS" : "frames N"))
            return false;
        command.type = Type::Wait;
        double amount = 0.0;
        if (!parseNumber(words[1], amount) || amount < 0.0) {
            error =
                "'" + words[1] + "' is not a number of " + (name == "wait" ? "seconds" : "frames") + " >= 0";
            return false;
        }
        // Seconds are rounded to the nearest whole frame, so a very short wait may come to 0
        // frames. A frame count is not rounded: "wait 2.5" is accepted and "frames 2.5" is
        // refused.
        const double frames = name == "wait" ? std::round(amount * DriverScript::kFramesPerSecond) : amount;
        if (name == "frames" && frames != std::floor(frames)) {
            error = "frames wants a whole number";
            return false;
        }
        // This limit has to come before the cast below, because converting a double too large for
        // an int is undefined.
        if (frames > DriverScript::kMaxWaitFrames) {
            error = "at most one hour of frames at a time";
            return false;
        }
        command.frames = static_cast<int>(frames);
    } else if (name == "touch") {
        if (!expectArgs(3, 4, "touch down|move|up X Y [ID]"))
            return false;
        command.type = Type::Touch;
        if (words[1] == "down") {
            command.touchPhase = InputEvent::Type::TouchBegan;
        } else if (words[1] == "move") {
            command.touchPhase = InputEvent::Type::TouchMoved;
        } else if (words[1] == "up") {
            command.touchPhase = InputEvent::Type::TouchEnded;
        } else {
            error = "touch phase must be down, move or up, not '" + words[1] + "'";
            return false;
        }
        double x = 0.0;
        double y = 0.0;
        if (!parseNumber(words[2], x) || !parseNumber(words[3], y)) {
            error = "touch wants numeric X and Y";
            return false;
        }
        command.location = Vec2(static_cast<float>(x), static_cast<float>(y));
        // Five words means an ID was given; otherwise touchId keeps its default. Scripts that hold
        // several touches at once need a different ID for each.
        if (words.size() == 5 && (!parseInt(words[4], command.touchId) || command.touchId < 0)) {
            error = "touch id must be a whole number >= 0";
            return false;
        }
    } else if (name == "swipe") {
        if (!expectArgs(1, 1, "swipe left|right|up|down"))
            return false;
        command.type = Type::Swipe;
        static const std::pair<const char*, SwipeDirection> kDirections[] = {{"left", SwipeDirection::Left},
                                                                             {"right", SwipeDirection::Right},
                                                                             {"up", SwipeDirection::Up},
                                                                             {"down", SwipeDirection::Down}};
        bool found = false;
        for (const auto& [text, direction] : kDirections) {
            if (words[1] == text) {
                command.direction = direction;
                found = true;
            }
        }
        if (!found) {
            error = "swipe direction must be left, right, up or down, not '" + words[1] + "'";
            return false;
        }
    } else if (name == "key") {
        if (!expectArgs(1, 1, "key back|menu|left|right|up|down|enter|spacebar|tab|backtab|undo|a..z"))
            return false;
        command.type = Type::Key;
        if (!inputKeyFromName(words[1], command.key)) {
            error = "unknown key '" + words[1] + "'";
            return false;
        }
    } else if (name == "pad") {
        // A gamepad button, pressed and released: the key it stands for.
        if (!expectArgs(1, 1, "pad a|b|x|start|lb|rb|up|down|left|right"))
            return false;
        command.type = Type::Key;
        PadButton button = PadButton::A;
        // There are two ways to fail: the name is no button at all, or the button exists but
        // stands for no key. known tells them apart for the message. The result is an ordinary key
        // command, so the driver needs no case for gamepads.
        const bool known = GamepadMap::buttonFromName(words[1], button);
        const std::optional<InputKey> key = known ? GamepadMap::keyFor(button) : std::nullopt;
        if (!key) {
            error = known ? "pad button '" + words[1] + "' does nothing"
                          : "unknown pad button '" + words[1] + "'";
            return false;
        }
        command.key = *key;
    } else if (name == "wheel") {
        // The mouse wheel: STEPS notches (positive: towards the player), at X Y or the centre.
        if (!expectArgs(1, 3, "wheel STEPS [X Y]"))
            return false;
        // expectArgs lets 1 to 3 arguments through, but 2 would be an X without a Y.
        if (words.size() == 3) {
            error = "expected 'wheel STEPS [X Y]'";
            return false;
        }
        command.type = Type::Wheel;
        if (!parseInt(words[1], command.steps) || command.steps == 0 || command.steps < -100 ||
            command.steps > 100) {
            error = "wheel steps must be a whole number from -100 to 100, not 0";
            return false;
        }
        // With only STEPS given, the location stays unset and the driver uses the window centre
        // when the command runs.
        command.atCentre = words.size() == 2;
        double x = 0.0;
        double y = 0.0;
        if (!command.atCentre) {
            if (!parseNumber(words[2], x) || !parseNumber(words[3], y)) {
                error = "wheel position must be numeric";
                return false;
            }
            command.location = Vec2(static_cast<float>(x), static_cast<float>(y));
        }
    } else if (name == "posture") {
        if (!expectArgs(1, 1, "posture 0..3"))
            return false;
        command.type = Type::Posture;
        if (!parseInt(words[1], command.posture) || command.posture < 0 || command.posture > 3) {
            error = "posture must be 0, 1, 2 or 3";
            return false;
        }
    } else if (name == "background" || name == "foreground") {
        if (!expectArgs(0, 0, name.c_str()))
            return false;
        command.type = name == "background" ? Type::Background : Type::Foreground;
    } else if (name == "screenshot" || name == "dump") {
        command.type = name == "screenshot" ? Type::Screenshot : Type::Dump;
        // The path is the rest of the line and not one word, so a file name may contain spaces.
        // Quotes are not special and would become part of the name.
        command.path = restOfLine(line, name);
        if (command.path.empty()) {
            error = name + " needs a file name";
            return false;
        }
    } else if (name == "wait-until" || name == "wait-while" || name == "wait-real") {
        // Three commands share one type. forTheTime marks the wait without a label, and for the
        // other two untilShown is the state to wait for: true for wait-until, false for
        // wait-while.
        command.type = Type::WaitUntil;
        command.untilShown = name == "wait-until";
        command.forTheTime = name == "wait-real";
        // wait-real takes exactly one argument, while the others need the seconds and at least one
        // word of text.
        if (command.forTheTime ? words.size() != 2 : words.size() < 3) {
            if (command.forTheTime) {
                error = "expected 'wait-real SECONDS'";
                return false;
            }
            error = "expected '" + name + " SECONDS TEXT'";
            return false;
        }
        // Zero is refused here, although wait accepts it: these seconds are the real-time limit
        // that the driver compares with its clock.
        if (!parseNumber(words[1], command.seconds) || command.seconds <= 0.0 ||
            command.seconds > DriverScript::kMaxWaitFrames / DriverScript::kFramesPerSecond) {
            error = "'" + words[1] + "' is not a number of seconds above 0 and at most an hour";
            return false;
        }
        // The label text starts after the seconds, so the line is first cut to begin at that
        // number. The search starts behind the command name, where the first match is the number
        // itself: "wait-until 5 Level 5" is cut to "5 Level 5", and restOfLine then returns "Level
        // 5".
        if (!command.forTheTime)
            command.text =
                restOfLine(line.substr(line.find(words[1], line.find(name) + name.size())), words[1]);
    } else if (name == "tap") {
        command.type = Type::Tap;
        command.text = restOfLine(line, name);
        if (command.text.empty()) {
            error = "tap needs the text of a label";
            return false;
        }
    } else {
        error = "unknown command '" + name + "'";
        return false;
    }
    return true;
}

}  // namespace

// Returns the whole list or nothing: commands before a bad line are discarded, so a script with a
// mistake never runs in part. A script without commands gives an empty list, which is not a
// failure. errorLine is written only on failure.
std::optional<std::vector<DriverCommand>> DriverScript::parse(const std::string& text, std::string& error,
                                                              int& errorLine) {
    std::vector<DriverCommand> commands;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted too, so the numbers match what a text editor shows.
        ++lineNumber;
        // getline removes only '\n', so a line that ended in "\r\n" still has its '\r'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto first = line.find_first_not_of(kBlanks);
        // A '#' starts a comment only as the first character that is not blank. In "tap #1" it
        // belongs to the label.
        if (first == std::string::npos || line[first] == '#')
            continue;
        DriverCommand command;
        command.line = lineNumber;
        std::string reason;
        if (!parseLine(line, command, reason)) {
            errorLine = lineNumber;
            // The reason may quote words from the script, so it is made printable before it is
            // shown.
            error = "line " + std::to_string(lineNumber) + ": " + printable(reason);
            return std::nullopt;
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace engine
