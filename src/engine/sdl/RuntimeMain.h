#pragma once
// The program's one entry: parses the command line (the engine's options and the application's,
// see CommandLine), applies --seed and --data-dir, then runs the application headless on a script
// or in a window. Every engine program calls it from main() with its identity.

#include <functional>
#include <iosfwd>
#include <memory>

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
    // 75 another program on the same data folder.
    static int run(int argc, const char* const* argv, const ApplicationIdentity& info,
                   const OptionRegistrar& addOptions, const ApplicationFactory& factory, std::ostream& out,
                   std::ostream& err);
    static constexpr int kUsageError = 64;
    // Another program already runs on the same data folder (EX_TEMPFAIL: try again later).
    static constexpr int kAlreadyRunning = 75;
};

}  // namespace engine
