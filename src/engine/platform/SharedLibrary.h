#pragma once
// A shared object opened at run time (dlopen) and typed look-ups of its functions: lets the program
// start without an optional library and load it on first use, trying several file names.

#include <functional>
#include <span>
#include <string>

namespace engine {

class SharedLibrary final {
public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    // Closes the library unless keepForProcess() was called.
    ~SharedLibrary();

    // Opens `file` (closing what was open); false with the loader's reason in error().
    bool open(const char* file);
    bool isOpen() const { return m_handle != nullptr; }
    // The file given to the last open(), empty before.
    const std::string& file() const { return m_file; }
    // Why the last open() or lookUp() failed ("file lacks name" for a symbol); empty while all went well.
    const std::string& error() const { return m_error; }

    // Sets `function` to the symbol `name`; false (and null) when the library lacks it.
    template <typename F>
    bool lookUp(const char* name, F& function) {
        function = reinterpret_cast<F>(findSymbol(name));
        return function != nullptr;
    }

    // Leaves the library mapped for the rest of the process, so functions looked up stay valid
    // after this object goes; it no longer closes it.
    void keepForProcess() { m_handle = nullptr; }

    // Tries `files` in order: opens each and calls `lookUpAll` with it; the first for which that
    // returns true is kept for the process, the others are closed. False when none is, with the
    // last file's reason in `error`.
    static bool loadFirst(std::span<const char* const> files,
                          const std::function<bool(SharedLibrary& library)>& lookUpAll, std::string& error);

private:
    void* findSymbol(const char* name);
    void close();

    void* m_handle = nullptr;  // null when nothing is open or the library is kept for the process
    std::string m_file;
    std::string m_error;
};

}  // namespace engine
