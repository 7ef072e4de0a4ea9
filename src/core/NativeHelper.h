#pragma once
// Calls the host's static methods by name: no texts, one text or three texts. A method the host
// does not have (or has with another signature) is simply not called; nothing comes back.

class NativeHelper final {
public:
    NativeHelper() = delete;

    // A null method name does nothing; a null text is passed as an empty text.
    static void callFunc(const char* method);
    static void callFuncStr(const char* method, const char* a);
    // No host method takes two texts, so this never reaches the host.
    static void callFuncStr(const char* method, const char* a, const char* b);
    static void callFuncStr(const char* method, const char* a, const char* b, const char* c);
};
