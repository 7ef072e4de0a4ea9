/*
 * Passes C-string calls on to the HostBridge, choosing the signature constant by the number of
 * texts and dropping the bridge's result.
 */
#include "core/NativeHelper.h"

#include <string>
#include <vector>

#include "core/HostBridge.h"

namespace {
// Building a std::string from a null pointer is undefined, so null is turned into an empty text
// first.
std::string text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}
}  // namespace

void NativeHelper::callFunc(const char* method) {
    if (method == nullptr)
        return;
    host::HostBridge::getInstance().call(method, host::HostBridge::kNoTexts);
}

void NativeHelper::callFuncStr(const char* method, const char* a) {
    if (method == nullptr)
        return;
    host::HostBridge::getInstance().call(method, host::HostBridge::kOneText, {text(a)});
}

void NativeHelper::callFuncStr(const char*, const char*, const char*) {}

void NativeHelper::callFuncStr(const char* method, const char* a, const char* b, const char* c) {
    if (method == nullptr)
        return;
    host::HostBridge::getInstance().call(method, host::HostBridge::kThreeTexts, {text(a), text(b), text(c)});
}
