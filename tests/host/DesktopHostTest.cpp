/*
 * Drives the host by calling method names on a bridge and watches what comes out on the other
 * side: programs to start, toasts, clipboard texts, log lines and analytics lines. The fixture
 * replaces the spawner, toast and clipboard with lambdas that append to vectors, so that opening a
 * link here starts no program. A bridge call carries a signature constant next to the name, and
 * both must match for a handler to run. The last test covers the end of the link, when a host
 * leaves its bridge.
 */
#include "host/DesktopHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/HostBridge.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace host {
namespace {

using Texts = std::vector<std::string>;
using Level = engine::Log::Level;

// A desktop host on a private bridge, with every outside effect recorded.
class DesktopHostTest : public ::testing::Test {
protected:
    DesktopHostTest()
        : host(folder.path(), [this](const Texts& argv) {
              spawned.push_back(argv);
              // The flag is read at the time of the call, so a test can change the outcome after
              // the host is built.
              return openerStarts;
          }) {
        host.setToastPresenter([this](const std::string& text) { toasts.push_back(text); });
        host.setClipboardSetter([this](const std::string& text) { clipboard.push_back(text); });
        host.registerMethods(bridge);
    }

    // A line at `level`, tagged "host", that holds the piece.
    bool loggedAt(Level level, const std::string& piece) const {
        // The level and tag must open the line; a "W/host: " quoted in the middle of an info
        // message does not count as a warning.
        const std::string start = std::string(1, engine::Log::levelLetter(level)) + "/host: ";
        for (const std::string& line : logged.lines()) {
            if (line.rfind(start, 0) == 0 && line.find(piece) != std::string::npos)
                return true;
        }
        return false;
    }
    // The file is read afresh on each call, and a missing one gives an empty list, which the
    // wrong-signature test relies on.
    std::vector<std::string> analyticsLines() const {
        std::ifstream in(folder.path() + "analytics.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The order of these members matters: the host takes the folder's path when it is built, and
    // being last it is destroyed first, while the bridge it is registered on and the vectors its
    // lambdas fill still exist.
    test_support::TempFolder folder;
    test_support::LogCapture logged;
    std::vector<Texts> spawned;
    std::vector<std::string> toasts;
    std::vector<std::string> clipboard;
    bool openerStarts = true;  // false: the desktop has no opener to start
    HostBridge bridge;
    DesktopHost host;
};

TEST_F(DesktopHostTest, MessageIsToastedAndLogged) {
    EXPECT_TRUE(bridge.call("showMessage", HostBridge::kOneText, {"Game data was corrupted!"}));
    EXPECT_EQ(toasts, Texts{"Game data was corrupted!"});
    EXPECT_TRUE(loggedAt(Level::Info, "Game data was corrupted!"));
    EXPECT_TRUE(clipboard.empty());
}

TEST_F(DesktopHostTest, MessageIsLoggedOnOneLineButToastedAsGiven) {
    const std::string text = "two\nW/host: lines \\x0a";
    bridge.call("showMessage", HostBridge::kOneText, {text});
    EXPECT_EQ(toasts, Texts{text});
    // The real newline is logged as \x0a and the backslash already in the text is doubled, so the
    // two stay apart. Comparing the whole list also shows that the forged "W/host:" did not become
    // a line of its own.
    EXPECT_EQ(logged.lines(), Texts{"I/host: message: two\\x0aW/host: lines \\\\x0a"});
}

TEST_F(DesktopHostTest, ShareSetsClipboardAndSaysSo) {
    EXPECT_TRUE(bridge.call("showShareDisplay", HostBridge::kOneText, {"I scored 4096 in Quadrim"}));
    EXPECT_EQ(clipboard, Texts{"I scored 4096 in Quadrim"});
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_NE(toasts[0].find(DesktopHost::kSharedToast), std::string::npos);
    EXPECT_NE(toasts[0].find("I scored 4096 in Quadrim"), std::string::npos);
}

TEST_F(DesktopHostTest, ShareWithoutClipboardStillShowsTheText) {
    host.setClipboardSetter({});
    bridge.call("showShareDisplay", HostBridge::kOneText, {"text"});
    // The toast is the bare text: with no clipboard set, the notice that goes with a copied text
    // would be untrue.
    EXPECT_EQ(toasts, Texts{"text"});
    EXPECT_TRUE(loggedAt(Level::Warning, "no clipboard"));
}

TEST_F(DesktopHostTest, OpenUrlOpensWebLinksOnly) {
    bridge.call("openUrl", HostBridge::kOneText, {"https://example.org/quadrim/community"});
    bridge.call("openUrl", HostBridge::kOneText, {"file:///etc/passwd"});
    // One check after both calls: the list would hold a second entry if the file link had reached
    // the spawner.
    EXPECT_EQ(spawned, (std::vector<Texts>{{"xdg-open", "https://example.org/quadrim/community"}}));
    EXPECT_TRUE(loggedAt(Level::Warning, "file:///etc/passwd"));
}

// Share, Facebook and Rate Us open their links through "openUrl": when no opener can start, the
// player still learns the link (toasted) and has it (on the clipboard); an opened link or a refused
// one says nothing.
TEST_F(DesktopHostTest, ALinkThatCannotBeOpenedIsToastedAndCopied) {
    // The first two flags set the scene, the last two say what must follow. In the file row the
    // opener could not start either, yet nothing is shown: a refused link is not treated as one
    // that failed to open.
    const struct {
        const char* url;
        bool starts;
        bool clipboardThere;
        bool toasted;
        bool copied;
    } cases[] = {
        {"https://example.org/quadrim", false, true, true, true},
        {"https://example.org/rate", false, false, true, false},
        {"https://example.org/opened", true, true, false, false},
        {"file:///etc/passwd", false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The rows share one fixture, so what an earlier row recorded must go before the counts
        // are taken.
        toasts.clear();
        clipboard.clear();
        openerStarts = c.starts;
        if (!c.clipboardThere)
            host.setClipboardSetter({});
        bridge.call("openUrl", HostBridge::kOneText, {c.url});
        ASSERT_EQ(toasts.size(), c.toasted ? 1u : 0u);
        if (c.toasted) {
            EXPECT_NE(toasts[0].find(DesktopHost::kLinkNotOpenedToast), std::string::npos);
            EXPECT_NE(toasts[0].find(c.url), std::string::npos);
            // The note must be there exactly when the link was copied; the second row has no
            // clipboard, so its toast must not claim a copy.
            EXPECT_EQ(toasts[0].find(DesktopHost::kLinkCopiedNote) != std::string::npos, c.copied);
        }
        EXPECT_EQ(clipboard, c.copied ? Texts{c.url} : Texts{});
        // The second row took the setter away; without this the rows after it could not show
        // whether a link was copied.
        host.setClipboardSetter([this](const std::string& text) { clipboard.push_back(text); });
    }
}

TEST_F(DesktopHostTest, AdsOnlyLogAtDebugLevel) {
    for (const char* ad : {"showMoPubIntersitional", "showMoPubBanner", "hideMoPubBanner"}) {
        EXPECT_TRUE(bridge.call(ad, HostBridge::kNoTexts));
        EXPECT_TRUE(loggedAt(Level::Debug, ad));
    }
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(spawned.empty());
}

TEST_F(DesktopHostTest, AnalyticsGoToTheLogFile) {
    bridge.call("googleAnalyticScreen", HostBridge::kOneText, {"Classic_4x4"});
    bridge.call("googleAnalyticEvent", HostBridge::kThreeTexts,
                {"EVENT_HAPPENED", "GAME_OVER", "classic4x4"});
    const auto lines = analyticsLines();
    ASSERT_EQ(lines.size(), 2u);
    // The host was given no fixed clock, so the comparison leaves out the time stamp and starts at
    // the fields behind it.
    EXPECT_NE(lines[0].find(R"("kind":"screen","name":"Classic_4x4")"), std::string::npos);
    EXPECT_NE(lines[1].find(R"("category":"EVENT_HAPPENED","action":"GAME_OVER","label":"classic4x4")"),
              std::string::npos);
}

TEST_F(DesktopHostTest, OrientationListenerStartsThePostureSource) {
    std::vector<int> postures;
    host.getPostureSource().setListener([&](int p) { postures.push_back(p); });
    host.getPostureSource().setPosture(3);
    // A posture set before the start is held back, not lost: the 3 arrives once the bridge call
    // starts the source.
    EXPECT_TRUE(postures.empty());
    EXPECT_TRUE(bridge.call("createOrientationEventListener", HostBridge::kNoTexts));
    EXPECT_EQ(postures, std::vector<int>{3});
}

// The method names are right and the signatures are not. The link is a web link, so it is the
// signature alone that keeps the spawner idle.
TEST_F(DesktopHostTest, WrongSignaturesDoNothing) {
    EXPECT_FALSE(bridge.call("showMessage", HostBridge::kNoTexts));
    EXPECT_FALSE(bridge.call("googleAnalyticEvent", HostBridge::kOneText, {"a"}));
    EXPECT_FALSE(bridge.call("openUrl", HostBridge::kThreeTexts, {"https://a.b", "", ""}));
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(spawned.empty());
    EXPECT_TRUE(analyticsLines().empty());
}

TEST_F(DesktopHostTest, LeavesTheBridgeWhenItGoes) {
    {
        HostBridge other;
        DesktopHost shortLived(folder.path());
        shortLived.registerMethods(other);
        EXPECT_TRUE(other.hasMethod("openUrl", HostBridge::kOneText));
        // The destructor still runs after this, so leaving the bridge by hand first must do no
        // harm.
        shortLived.unregisterMethods();
        EXPECT_FALSE(other.hasMethod("openUrl", HostBridge::kOneText));
    }
    // Declared outside the inner scope so that it outlives its host: here nothing but the host's
    // destruction takes the methods off the bridge.
    HostBridge later;
    {
        DesktopHost shortLived(folder.path());
        shortLived.registerMethods(later);
    }
    EXPECT_FALSE(later.call("showMessage", HostBridge::kOneText, {"x"}));  // no dangling host
}

}  // namespace
}  // namespace host
