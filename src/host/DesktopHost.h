#pragma once
// The desktop meanings of the host methods, registered into a HostBridge:
//   "showMessage"(text)            toast in the window; the text is logged
//   "showShareDisplay"(text)       text to the clipboard, and a toast saying so
//   "openUrl"(text)                http/https links with the desktop opener; others refused. A link
//                                  the opener could not be started for, or that the opener
//                                  failed on soon after (checked each frame, update), is toasted
//                                  and copied
//   "showMoPubIntersitional"(), "showMoPubBanner"(), "hideMoPubBanner"()   a debug log line
//   "googleAnalyticEvent"(category, action, label), "googleAnalyticScreen"(name)   analytics.log
//   "createOrientationEventListener"()   starts the posture source
// The runtime supplies what needs a window: the toast presenter (`ToastOverlay::present`) and the
// clipboard setter (both may stay empty: the text is still logged, tagged "host"). See README.md for the
// wiring. Keep the DesktopHost alive while its methods are registered; it takes them out of the bridge when
// it goes.

#include <functional>
#include <string>

#include "host/AnalyticsLog.h"
#include "host/ChildWatch.h"
#include "host/DesktopUrlOpener.h"
#include "host/PostureSource.h"

namespace host {

class HostBridge;

class DesktopHost final {
public:
    using TextSink = std::function<void(const std::string& text)>;
    // Told `true` when an opener starts being watched and `false` when the last one is reaped, so
    // that the frame loop steps update only while there is something to reap (an idle window
    // stays asleep).
    using WatchListener = std::function<void(bool watching)>;

    // `writableDirectory` receives analytics.log.
    // `opener` is the program links are opened with (tests name a script of their own).
    explicit DesktopHost(const std::string& writableDirectory, DesktopUrlOpener::Spawner spawner = {},
                         std::string opener = DesktopUrlOpener::kOpener);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void setToastPresenter(TextSink presenter) { m_toast = std::move(presenter); }
    void setClipboardSetter(TextSink setter) { m_clipboard = std::move(setter); }
    void setOpenerWatchListener(WatchListener listener) { m_watchListener = std::move(listener); }

    // Registers every host method; a second bridge takes them from the first.
    void registerMethods(HostBridge& bridge);
    void unregisterMethods();

    PostureSource& getPostureSource() { return m_posture; }
    // The openers started and not yet reaped.
    const ChildWatch& getOpenerWatch() const { return m_openers; }

    // One frame-clock step from the frame loop while openers are watched: reaps the openers that
    // ended, and tells the player the link of one that failed.
    void update(float dt);

    static constexpr const char* kSharedToast = "Copied to the clipboard";
    static constexpr const char* kLinkNotOpenedToast = "The link could not be opened:";
    static constexpr const char* kLinkCopiedNote = "(copied to the clipboard)";

    // The method bodies, callable directly.
    void showMessage(const std::string& text);
    void showShareDisplay(const std::string& text);
    void openUrl(const std::string& url);

private:
    void toast(const std::string& text);
    // Tells the player the link, and puts it on the clipboard when there is one.
    void linkNotOpened(const std::string& url);

    DesktopUrlOpener m_opener;
    ChildWatch m_openers;  // started by m_opener, reaped by update
    AnalyticsLog m_analytics;
    PostureSource m_posture;
    TextSink m_toast;                // empty: no window, log only
    TextSink m_clipboard;            // empty: no clipboard
    WatchListener m_watchListener;   // empty: the caller steps update all the time
    HostBridge* m_bridge = nullptr;  // weak: where the methods are registered, null if nowhere
};

}  // namespace host
