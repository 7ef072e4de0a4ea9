/*
 * Hands writes to the engine's atomic writer and deletes the temporaries an interrupted write
 * leaves behind. The clean-up recognises them by name and length alone, so its tests must stay in
 * step with the engine's naming. Clean-up errors are not reported to the caller.
 */
#include "persistence/AtomicFile.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const fs::path target(path);
    folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    name = target.filename().string();
}

}  // namespace

std::string AtomicFile::temporaryPrefix(const std::string& fileName) {
    return engine::atomicWriteTemporaryPrefix(fileName);
}

bool AtomicFile::write(const std::string& path, const std::string& data, bool syncFolder) const {
    if (!m_hook)
        return engine::writeFileAtomically(path, data, {}, syncFolder);
    // The engine's callback receives the step alone; the lambda adds the path that the hook
    // expects.
    return engine::writeFileAtomically(
        path, data, [this, &path](Step step) { return m_hook(step, path); }, syncFolder);
}

void AtomicFile::removeStaleTemporaries(const std::string& path) {
    std::string folder;
    std::string name;
    splitPath(path, folder, name);
    const std::string prefix = temporaryPrefix(name);
    std::error_code error;
    // A folder that cannot be opened skips the loop. increment() overwrites `error`, so one failed
    // removal does not end the scan.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() == prefix.size() + 6 && entry.rfind(prefix, 0) == 0 && it->is_regular_file(error))
            fs::remove(it->path(), error);
    }
}

void AtomicFile::removeStaleTemporariesIn(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        // ".NAME.tmp-XXXXXX", as temporaryPrefix names them
        const std::size_t mark = entry.rfind(".tmp-");
        // For ".a.tmp-XXXXXX" the mark is 2 and the size 2 + 5 + 6 = 13; a mark of 1 would mean an
        // empty name.
        if (entry.size() > 1 && entry[0] == '.' && mark != std::string::npos && mark > 1 &&
            entry.size() == mark + 5 + 6 && it->is_regular_file(error))
            fs::remove(it->path(), error);
    }
}
