#pragma once
// The program's one entry: parses the command line (see CommandLine), applies --seed and
// --data-dir, then runs the application headless on a script or in a window. `quadrim` and any
// other engine program call it from main().

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine {

class Application;

struct ProgramInfo {
    std::string name = "quadrim";
    std::string version = "0.0.0";
};

class RuntimeMain final {
public:
    using ApplicationFactory = std::function<std::unique_ptr<Application>()>;
    // The process exit status: 0 success, 1 failure to start, 2 a script error, 64 a bad command line.
    static int run(int argc, const char* const* argv, const ProgramInfo& info,
                   const ApplicationFactory& factory, std::ostream& out, std::ostream& err);
    static constexpr int kUsageError = 64;
};

}  // namespace engine
