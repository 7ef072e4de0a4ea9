/*
 * Checks a bridge that maps a name to one function taking only texts and returning nothing. A
 * registration is accepted or refused by its name, its signature in JNI descriptor form and its
 * function. A call then runs the function only when name, signature and number of texts all agree,
 * and its result tells whether it ran.
 */
#include "core/HostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

using Texts = std::vector<std::string>;

TEST(HostBridgeTest, SignatureParameterCount) {
    struct Case {
        const char* signature;
        int count;
    };
    // A signature has to match from first to last character, so even a trailing space gives -1.
    // Zero can't mark a failure, because "()V" is valid with no parameters.
    const Case cases[] = {
        {"()V", 0},
        {"(Ljava/lang/String;)V", 1},
        {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", 3},
        {"(I)V", -1},                   // only texts
        {"(Ljava/lang/String;)I", -1},  // only void methods
        {"(Ljava/lang/String)V", -1},   // missing ';'
        {"Ljava/lang/String;)V", -1},   // missing '('
        {"", -1},
        {"()", -1},
        {"(Ljava/lang/String;)V ", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostBridge::countTextParameters(c.signature), c.count) << c.signature;
}

TEST(HostBridgeTest, CallsOnlyMatchingNameSignatureAndArity) {
    HostBridge bridge;
    std::vector<Texts> calls;
    ASSERT_TRUE(bridge.registerMethod("showMessage", HostBridge::kOneText,
                                      [&](const Texts& t) { calls.push_back(t); }));

    EXPECT_TRUE(bridge.call("showMessage", HostBridge::kOneText, {"hello"}));
    EXPECT_FALSE(bridge.call("showMessage", HostBridge::kNoTexts));  // wrong signature
    EXPECT_FALSE(bridge.call("showMessage", HostBridge::kThreeTexts, {"a", "b", "c"}));
    EXPECT_FALSE(bridge.call("showMessage", HostBridge::kOneText, {}));     // wrong arity
    EXPECT_FALSE(bridge.call("showmessage", HostBridge::kOneText, {"x"}));  // names are exact
    EXPECT_FALSE(bridge.call("unknown", HostBridge::kOneText, {"x"}));
    // One entry shows that the five refused calls never reached the function.
    EXPECT_EQ(calls, (std::vector<Texts>{{"hello"}}));
    EXPECT_TRUE(bridge.hasMethod("showMessage", HostBridge::kOneText));
    EXPECT_FALSE(bridge.hasMethod("showMessage", HostBridge::kNoTexts));
}

TEST(HostBridgeTest, RefusesBadRegistrationsAndReplacesOnReRegister) {
    HostBridge bridge;
    EXPECT_FALSE(bridge.registerMethod("m", "(I)V", [](const Texts&) {}));
    EXPECT_FALSE(bridge.registerMethod("", HostBridge::kNoTexts, [](const Texts&) {}));
    // The empty braces make a function object with no target, which is refused at registration and
    // so can't fail later in a call.
    EXPECT_FALSE(bridge.registerMethod("m", HostBridge::kNoTexts, {}));
    EXPECT_FALSE(bridge.call("m", "(I)V"));

    int first = 0, second = 0;
    bridge.registerMethod("m", HostBridge::kNoTexts, [&](const Texts&) { ++first; });
    // The name alone is the key: the same name with another signature replaces the first entry, it
    // doesn't add an overload. The old signature then finds nothing and `first` stays 0.
    bridge.registerMethod("m", HostBridge::kOneText, [&](const Texts&) { ++second; });
    EXPECT_FALSE(bridge.call("m", HostBridge::kNoTexts));
    EXPECT_TRUE(bridge.call("m", HostBridge::kOneText, {"x"}));
    bridge.unregisterMethod("m");
    EXPECT_FALSE(bridge.call("m", HostBridge::kOneText, {"x"}));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(HostBridgeTest, MethodMayReplaceItselfWhileRunning) {
    HostBridge bridge;
    std::string seen;
    // Registering "m" again drops the stored function while it is still running. `seen` is reached
    // through that function's captures, so assigning it afterwards works only if the call keeps
    // the function alive until it returns.
    bridge.registerMethod("m", HostBridge::kOneText, [&](const Texts& t) {
        bridge.registerMethod("m", HostBridge::kOneText, [](const Texts&) {});
        seen = t[0];  // the running function and its captures are still alive
    });
    EXPECT_TRUE(bridge.call("m", HostBridge::kOneText, {"still here"}));
    EXPECT_EQ(seen, "still here");
}

}  // namespace
}  // namespace host
