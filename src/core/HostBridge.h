#pragma once
// The desktop stand-in for the host activity's class: host methods registered by name and
// JNI-style signature, called by the game's native helper. A call whose name is unknown, whose
// signature differs from the registered one or whose argument count does not fit does nothing.
// Registration and calls happen on the game thread (the host methods are called from game code).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class HostBridge final {
public:
    // Every host method takes texts only and returns nothing, so one shape fits them all.
    using Method = std::function<void(const std::vector<std::string>& texts)>;

    static constexpr const char* kNoTexts = "()V";
    static constexpr const char* kOneText = "(Ljava/lang/String;)V";
    static constexpr const char* kThreeTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

    // The process's bridge; the game reaches the host only through it.
    static HostBridge& getInstance();

    // Registers (or replaces) `name` with `signature`. False, and nothing registered, when the
    // signature is not a void method of zero or more strings or the method is empty.
    bool registerMethod(const std::string& name, const std::string& signature, Method method);
    void unregisterMethod(const std::string& name);
    void clear() { m_methods.clear(); }
    bool hasMethod(const std::string& name, const std::string& signature) const;

    // True when a method ran. The texts are passed as they are.
    bool call(const std::string& name, const std::string& signature,
              const std::vector<std::string>& texts = {}) const;

    // Number of string parameters of a "(Ljava/lang/String;...)V" signature; -1 for any other.
    static int countTextParameters(std::string_view signature);

private:
    struct Entry {
        std::string signature;
        int textCount = 0;
        Method method;
    };
    std::map<std::string, Entry, std::less<>> m_methods;  // by host method name
};

}  // namespace host
