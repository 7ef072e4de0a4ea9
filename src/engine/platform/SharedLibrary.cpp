/*
 * Owns at most one dlopen handle per object, handing it over on a move and closing it on
 * destruction, and uses such objects to try several files until one offers the wanted functions.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace engine {

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)),
      m_file(std::move(other.m_file)),
      m_error(std::move(other.m_error)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_file = std::move(other.m_file);
        m_error = std::move(other.m_error);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() {
    close();
}

bool SharedLibrary::open(const char* file) {
    close();
    m_file = file;
    m_error.clear();
    // RTLD_NOW resolves the functions the library itself needs at once, so a missing one fails
    // here and not at a later call.
    m_handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* reason = dlerror();
        m_error = reason != nullptr ? reason : m_file;
        return false;
    }
    return true;
}

void* SharedLibrary::findSymbol(const char* name) {
    void* symbol = m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
    // When several look-ups fail in a row, the first missing symbol stays on record until the next
    // open() clears it.
    if (symbol == nullptr && m_error.empty())
        m_error = m_file + " lacks " + name;
    return symbol;
}

void SharedLibrary::close() {
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
}

bool SharedLibrary::loadFirst(std::span<const char* const> files,
                              const std::function<bool(SharedLibrary& library)>& lookUpAll,
                              std::string& error) {
    for (const char* file : files) {
        SharedLibrary library;
        if (library.open(file) && lookUpAll(library)) {
            library.keepForProcess();
            return true;
        }
        // The callback may refuse a library without a failed look-up, which leaves error() empty;
        // the substitute text covers that case.
        error = library.error().empty() ? std::string(file) + " was not usable" : library.error();
    }
    return false;
}

}  // namespace engine
