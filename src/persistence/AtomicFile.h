#pragma once
// Crash-safe replacement of a file: the bytes go to a temporary file in the same folder, are
// flushed to the disk, renamed over the target and the folder is synced, so a process killed at
// any moment leaves either the old complete file or the new one. Tests can fail or stop the
// writer between steps through the step hook.

#include <functional>
#include <string>

class AtomicFile final {
public:
    enum class Step { CreateTemporary, Write, Sync, Close, Rename, SyncFolder };
    // Called before each step; returning false makes that step fail (the write is then undone).
    using StepHook = std::function<bool(Step step, const std::string& path)>;

    void setStepHook(StepHook hook) { m_hook = std::move(hook); }

    // True when `path` holds `data` afterwards; false with the old file untouched otherwise.
    bool write(const std::string& path, const std::string& data) const;

    // The prefix of the temporary files of `path` (".name.tmp-"), for clean-up after a crash.
    static std::string temporaryPrefix(const std::string& fileName);
    // Removes temporary files that a killed writer left beside `path`.
    static void removeStaleTemporaries(const std::string& path);

private:
    bool allowed(Step step, const std::string& path) const { return !m_hook || m_hook(step, path); }

    StepHook m_hook;
};
