#pragma once
// The program's one entry: parses the command line (the engine's options and the application's,
// see CommandLine), applies --seed and --data-dir, then runs the application headless on a script
// or in a window. Every engine program calls it from main() with its identity.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/base/ApplicationIdentity.h"

namespace engine {

class Application;
class CommandLine;

class RuntimeMain final {
public:
    using ApplicationFactory = std::function<std::unique_ptr<Application>()>;
    // Adds the application's options and checks to the engine's; their handlers run while the
    // line is parsed, before the factory is called.
    using OptionRegistrar = std::function<void(CommandLine&)>;
    // The process exit status: 0 success, 1 failure to start, 2 a script error, 64 a bad command line,
    // 66 no asset folder, 73 a data folder that cannot be made or written, 75 another program on the
    // same data folder. A failure to start is said on stderr and, unless headless, in a message box.
    static int run(int argc, const char* const* argv, const ApplicationIdentity& info,
                   const OptionRegistrar& addOptions, const ApplicationFactory& factory, std::ostream& out,
                   std::ostream& err);
    // Says why the program cannot start: "NAME: text" on `err`, and in a message box unless
    // headless (noting on `err` when none could be shown). Returns `status`.
    static int failToStart(const ApplicationIdentity& info, bool headless, const std::string& text,
                           int status, std::ostream& err);
    static constexpr int kUsageError = 64;
    // The asset folder the identity names is missing (EX_NOINPUT).
    static constexpr int kNoAssets = 66;
    // The data folder cannot be created or written (EX_CANTCREAT).
    static constexpr int kDataFolderUnwritable = 73;
    // Another program already runs on the same data folder (EX_TEMPFAIL: try again later).
    static constexpr int kAlreadyRunning = 75;
};

}  // namespace engine
