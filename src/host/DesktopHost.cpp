/*
 * Connects the bridge's named calls to desktop actions: toasts, the clipboard, a link opener
 * process, the analytics log and the posture source, while ad calls are only logged. A link passes
 * from openUrl to the opener, and its child process is then watched by update, which has to be
 * called regularly for a late failure to be noticed. Both an immediate and a late failure end in
 * linkNotOpened. Toast, clipboard and watch listener are optional, and each is tested before use.
 */
#include "host/DesktopHost.h"

#include <string>
#include <vector>

#include "core/HostBridge.h"
#include "engine/base/Log.h"

namespace host {

namespace {
constexpr const char* kLogTag = "host";
// Has to hold every name that registerMethods registers: one left out would stay on the bridge
// after destruction, with a handler whose captured this is dangling.
constexpr const char* kMethodNames[] = {
    "showMessage",
    "showShareDisplay",
    "openUrl",
    "showMoPubIntersitional",
    "showMoPubBanner",
    "hideMoPubBanner",
    "googleAnalyticEvent",
    "googleAnalyticScreen",
    "createOrientationEventListener",
};
}  // namespace

DesktopHost::DesktopHost(const std::string& writableDirectory, DesktopUrlOpener::Spawner spawner,
                         std::string opener)
    : m_opener(std::move(spawner), std::move(opener)), m_analytics(writableDirectory) {
    // Runs from within m_openers.update, so only for a child that started and then failed early; a
    // link whose opener never started is handled in openUrl.
    m_openers.setFailureSink([this](const std::string& url, int status) {
        engine::Log::warning(
            kLogTag, m_opener.getProgram() + " failed (status " + std::to_string(status) + ") for " + url);
        linkNotOpened(url);
    });
}

DesktopHost::~DesktopHost() {
    unregisterMethods();
}

void DesktopHost::registerMethods(HostBridge& bridge) {
    // Registering again, perhaps on a different bridge, first takes the handlers off the previous
    // one.
    unregisterMethods();
    m_bridge = &bridge;
    using Texts = std::vector<std::string>;
    bridge.registerMethod("showMessage", HostBridge::kOneText, [this](const Texts& t) { showMessage(t[0]); });
    bridge.registerMethod("showShareDisplay", HostBridge::kOneText,
                          [this](const Texts& t) { showShareDisplay(t[0]); });
    bridge.registerMethod("openUrl", HostBridge::kOneText, [this](const Texts& t) { openUrl(t[0]); });
    for (const char* ad : {"showMoPubIntersitional", "showMoPubBanner", "hideMoPubBanner"}) {
        const std::string name = ad;
        bridge.registerMethod(name, HostBridge::kNoTexts,
                              [name](const Texts&) { engine::Log::debug(kLogTag, "ad: " + name); });
    }
    bridge.registerMethod("googleAnalyticEvent", HostBridge::kThreeTexts, [this](const Texts& t) {
        if (!m_analytics.appendEvent(t[0], t[1], t[2]))
            engine::Log::warning(kLogTag, "analytics: could not write " + m_analytics.getPath());
    });
    bridge.registerMethod("googleAnalyticScreen", HostBridge::kOneText, [this](const Texts& t) {
        if (!m_analytics.appendScreen(t[0]))
            engine::Log::warning(kLogTag, "analytics: could not write " + m_analytics.getPath());
    });
    bridge.registerMethod("createOrientationEventListener", HostBridge::kNoTexts,
                          [this](const Texts&) { m_posture.start(); });
}

void DesktopHost::unregisterMethods() {
    // Makes a repeated call harmless, such as the destructor after an explicit unregister.
    // Otherwise the bridge must still be alive here.
    if (m_bridge == nullptr)
        return;
    for (const char* name : kMethodNames)
        m_bridge->unregisterMethod(name);
    m_bridge = nullptr;
}

void DesktopHost::toast(const std::string& text) {
    if (m_toast)
        m_toast(text);
}

void DesktopHost::showMessage(const std::string& text) {
    engine::Log::info(kLogTag, "message: " + text);
    toast(text);
}

void DesktopHost::showShareDisplay(const std::string& text) {
    engine::Log::info(kLogTag, "share: " + text);
    // Without a clipboard the player sees the bare text, without the kSharedToast line that goes
    // with a copy.
    if (!m_clipboard) {
        engine::Log::warning(kLogTag, "share: no clipboard here");
        toast(text);
        return;
    }
    m_clipboard(text);
    toast(std::string(kSharedToast) + "\n" + text);
}

void DesktopHost::openUrl(const std::string& url) {
    // A refused link is the game's mistake, logged by the opener; only a good link that could not
    // be opened is worth telling the player.
    pid_t child = -1;
    if (!m_opener.open(url, child)) {
        if (DesktopUrlOpener::isOpenableUrl(url))
            linkNotOpened(url);
        return;
    }
    // An opener that starts can still fail (no browser): its exit is read in update.
    const bool first = m_openers.getWatchedCount() == 0;
    m_openers.watch(child, url);
    if (first && m_watchListener)
        m_watchListener(true);
}

void DesktopHost::update(float dt) {
    // Leaving early on an empty list keeps the listener from hearing false on every idle frame.
    if (m_openers.getWatchedCount() == 0)
        return;
    m_openers.update(dt);
    // Counted again after the failure sink has run, so a child started during a report keeps the
    // watch on.
    if (m_openers.getWatchedCount() == 0 && m_watchListener)
        m_watchListener(false);
}

void DesktopHost::linkNotOpened(const std::string& url) {
    std::string text = std::string(kLinkNotOpenedToast) + "\n" + url;
    if (m_clipboard) {
        m_clipboard(url);
        text += std::string("\n") + kLinkCopiedNote;
    }
    toast(text);
}

}  // namespace host
