// The real program started where it cannot run: each reason is said on stderr (and, with a
// window, offered in a message box) with its own exit status, before any save is touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "engine/platform/DataFolderLock.h"

using namespace persistence_testing;

#ifdef QUADRIM_PROGRAM
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string err;
};

// Root writes into any folder a mode forbids: a child of a root test run gives up the
// capabilities that let it (kept from the program it starts), so the folder's mode holds for it as
// for anyone. It stays root, so it still reaches the program and the scratch folder wherever the
// tree lies; where the capabilities cannot be dropped it runs as an ordinary user instead.
bool dropFolderOverrides() {
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            return false;
    return true;
}

// Runs the program with `args`, no display, unable to override a folder's mode.
ProgramRun runProgram(const std::vector<std::string>& args, const std::string& scratch,
                      const std::vector<std::string>& environment) {
    const std::string errPath = scratch + "/stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        for (const std::string& entry : environment)
            ::putenv(const_cast<char*>(entry.c_str()));
        const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(errFd, 2);
        if (::geteuid() == 0 && !dropFolderOverrides() && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(QUADRIM_PROGRAM));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(QUADRIM_PROGRAM, argv.data());
        ::_exit(127);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = readFile(errPath);
    return run;
}

struct StartFailureCase {
    const char* name;
    // Spoils `data` (the data folder given) and returns extra environment entries.
    std::function<std::vector<std::string>(const std::string& data)> prepare;
    int status;
    const char* says;  // part of the reason on stderr
};

class StartFailure : public ::testing::TestWithParam<StartFailureCase> {
protected:
    void SetUp() override {
        // The ordinary user the program may run as must reach the scratch folder.
        ::chmod(m_folder.path().c_str(), 0777);
        m_data = m_folder.file("data");
        writeFile(m_folder.file("script.txt"), "wait 1\n");
        ::chmod(m_folder.file("script.txt").c_str(), 0644);
    }

    test_support::TempFolder m_folder;
    std::string m_data;
    engine::DataFolderLock m_lock;  // held by the "already running" case
};

TEST_P(StartFailure, IsSaidWithItsOwnStatusHeadlessAndInAWindow) {
    const std::vector<std::string> environment = GetParam().prepare(m_data);
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        std::vector<std::string> args = {"--data-dir", m_data};
        if (headless)
            args.insert(args.end(), {"--headless", "--script", m_folder.file("script.txt")});
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun run = runProgram(args, m_folder.path(), environment);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(run.status, GetParam().status) << run.err;
        EXPECT_NE(run.err.find(std::string("quadrim: ") + GetParam().says), std::string::npos) << run.err;
        // Without a display the box cannot open, and the program says so rather than nothing.
        EXPECT_EQ(run.err.find("no window could show this") != std::string::npos, !headless) << run.err;
        // Nothing was written into the folder a failed start found.
        std::error_code error;
        if (fs::is_directory(m_data, error)) {
            EXPECT_FALSE(fs::exists(m_data + "/settings.xml"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reasons, StartFailure,
                         ::testing::Values(StartFailureCase{"ReadOnlyDataFolder",
                                                            [](const std::string& data) {
                                                                fs::create_directory(data);
                                                                ::chmod(data.c_str(), 0555);
                                                                return std::vector<std::string>{};
                                                            },
                                                            73, "cannot open the lock file"},
                                           StartFailureCase{"ReadOnlyFolderWithALockFile",
                                                            [](const std::string& data) {
                                                                fs::create_directory(data);
                                                                writeFile(data + "/.lock", "");
                                                                ::chmod((data + "/.lock").c_str(), 0666);
                                                                ::chmod(data.c_str(), 0555);
                                                                return std::vector<std::string>{};
                                                            },
                                                            73, "cannot write to the data folder"},
                                           StartFailureCase{"DataFolderUnderAFile",
                                                            [](const std::string& data) {
                                                                writeFile(data, "a file");
                                                                return std::vector<std::string>{};
                                                            },
                                                            73, "cannot create the data folder"},
                                           StartFailureCase{"MissingAssets",
                                                            [](const std::string& data) {
                                                                fs::create_directory(data);
                                                                ::chmod(data.c_str(), 0777);
                                                                return std::vector<std::string>{
                                                                    "QUADRIM_ASSETS=" + data +
                                                                    "/no-such-assets"};
                                                            },
                                                            66, "no game assets in"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartFailure, AlreadyRunningIsSaidWithItsOwnStatus) {
    fs::create_directory(m_data);
    ::chmod(m_data.c_str(), 0777);
    std::string error;
    ASSERT_TRUE(m_lock.acquire(m_data + "/", error)) << error;
    ::chmod((m_data + "/.lock").c_str(), 0666);
    for (const bool headless : {true, false}) {
        std::vector<std::string> args = {"--data-dir", m_data};
        if (headless)
            args.insert(args.end(), {"--headless", "--script", m_folder.file("script.txt")});
        const ProgramRun run = runProgram(args, m_folder.path(), {});
        EXPECT_EQ(run.status, 75) << run.err;
        EXPECT_NE(run.err.find("already running on the data folder"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("no window could show this") != std::string::npos, !headless) << run.err;
    }
}

}  // namespace
#endif

namespace {

TEST(LockHolderId, TakesOnlyTheLeadingDigitsOfAPlausibleId) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"1234\n", "1234"},
                                                                    {"", ""},
                                                                    {"abc", ""},
                                                                    {"12x9", "12"},
                                                                    {"99999999999999999999", ""},
                                                                    {std::string("7\0"
                                                                                 "8",
                                                                                 3),
                                                                     "7"}};
    for (const auto& [text, id] : cases)
        EXPECT_EQ(engine::DataFolderLock::holderId(text), id) << text;
}

}  // namespace
