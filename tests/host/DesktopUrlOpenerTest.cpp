/*
 * Covers the way from a link to a started program in two halves. The link tests give the opener a
 * lambda in place of the spawner, so they see the exact argument list, the result and the logged
 * warnings without starting anything. The process tests run small real programs to show how
 * arguments, exit codes and failed starts come through the spawner.
 */
#include "host/DesktopUrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "host/ProcessSpawner.h"
#include "support/LogCapture.h"

namespace host {
namespace {

struct Captured {
    std::vector<std::vector<std::string>> spawned;
    test_support::LogCapture log;

    // The opener's warnings, as logged.
    std::vector<std::string> warnings() const {
        std::vector<std::string> found;
        for (const std::string& line : log.lines()) {
            if (line.rfind("W/host: ", 0) == 0)
                found.push_back(line);
        }
        return found;
    }
};

// The returned opener holds a reference to `captured`, which must therefore outlive it; the tests
// declare the capture first.
DesktopUrlOpener makeOpener(Captured& captured, bool spawnSucceeds = true) {
    return DesktopUrlOpener([&captured, spawnSucceeds](const std::vector<std::string>& argv) {
        captured.spawned.push_back(argv);
        return spawnSucceeds;
    });
}

TEST(DesktopUrlOpenerTest, WhichLinksAreOpened) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme matches in either case, and a host must follow the two slashes. The NUL row gives
    // its length because a string built from the bare literal would end before the NUL. The last
    // row puts kMaxLength letters behind a prefix of 20 characters, so it is too long whatever the
    // limit is.
    const std::vector<Case> cases = {
        {"https://example.org/quadrim/community", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c&d=e#f", true},
        {"https://example.org/caf\xC3\xA9", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=org.quadrim.game", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http:/example.org", false},
        {"", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},  // would be two words to a shell
        {"https://example.org/\n--help", false},
        {std::string("https://example.org/\0x", 21), false},  // an embedded NUL
        {"https://example.org/\x7f", false},
        {"https://example.org/\t", false},
        {"https://example.org/;rm -rf ~", false},
        {"https://example.org/" + std::string(DesktopUrlOpener::kMaxLength, 'a'), false},
    };
    for (const Case& c : cases) {
        // Some links hold control characters, which must not reach the test's own output raw.
        SCOPED_TRACE(engine::Log::printable(c.url));
        // A new capture for each link, so the counts below speak of this link alone.
        Captured captured;
        const DesktopUrlOpener opener = makeOpener(captured);
        // The check and the opener are asked separately, as they must agree on each link.
        EXPECT_EQ(DesktopUrlOpener::isOpenableUrl(c.url), c.opened);
        EXPECT_EQ(opener.open(c.url), c.opened);
        if (c.opened) {
            ASSERT_EQ(captured.spawned.size(), 1u);
            // The opener gets the link as one argument, exactly as given.
            EXPECT_EQ(captured.spawned[0], (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_TRUE(captured.warnings().empty());
        } else {
            EXPECT_TRUE(captured.spawned.empty());
            ASSERT_EQ(captured.warnings().size(), 1u);
            EXPECT_NE(captured.warnings()[0].find("refused"), std::string::npos);
            // The logged link cannot break the log line.
            EXPECT_EQ(captured.warnings()[0].find('\n'), std::string::npos);
        }
    }
}

TEST(DesktopUrlOpenerTest, FailedStartIsReportedNotHidden) {
    Captured captured;
    const DesktopUrlOpener opener = makeOpener(captured, false);
    EXPECT_FALSE(opener.open("https://example.org"));
    // The spawner was tried once, which sets this failure apart from a refused link, where it is
    // not called at all.
    EXPECT_EQ(captured.spawned.size(), 1u);
    ASSERT_EQ(captured.warnings().size(), 1u);
    EXPECT_NE(captured.warnings()[0].find("could not start"), std::string::npos);
}

// The real spawner, with harmless programs: `test A = B` exits 0 only when both arguments arrive
// intact, so this also shows that no shell split or expanded them.
TEST(ProcessSpawnerTest, ArgumentsArriveUnchanged) {
    const std::string tricky = "https://example.org/a b;$(touch /tmp/x)|`id`&c=*";
    const pid_t same = ProcessSpawner::spawn({"test", tricky, "=", tricky});
    ASSERT_GT(same, 0);
    EXPECT_EQ(ProcessSpawner::waitForExit(same), 0);

    // The counterpart with unequal arguments: exit code 1 shows that the 0 above came from a real
    // comparison.
    const pid_t different = ProcessSpawner::spawn({"test", "a", "=", "b"});
    ASSERT_GT(different, 0);
    EXPECT_EQ(ProcessSpawner::waitForExit(different), 1);
}

TEST(ProcessSpawnerTest, UnknownProgramOrEmptyArgvIsAFailure) {
    const pid_t missing = ProcessSpawner::spawn({"quadrim-no-such-program-here", "x"});
    // glibc reports a failed exec from posix_spawnp; other libcs let the child exit with 127.
    if (missing > 0) {
        EXPECT_EQ(ProcessSpawner::waitForExit(missing), 127);
    }
    EXPECT_EQ(ProcessSpawner::spawn({}), -1);
    EXPECT_EQ(ProcessSpawner::spawn({""}), -1);
    EXPECT_FALSE(ProcessSpawner::spawnDetached({}));
    // For waitpid, -1 would mean whichever child ends next. Here it must come straight back as -1,
    // so the result of a failed spawn can be passed on without reaping some other child.
    EXPECT_EQ(ProcessSpawner::waitForExit(-1), -1);
}

TEST(ProcessSpawnerTest, DetachedChildIsStartedThroughTheSameSeam) {
    // No pid comes back from a detached start, so the test can check just that it was reported as
    // started.
    EXPECT_TRUE(ProcessSpawner::spawnDetached({"true"}));
}

}  // namespace
}  // namespace host
