#pragma once
// The save store's crash-safe file writer (see engine/platform/AtomicWrite.h), with a step hook
// through which tests fail or stop the writer between steps, and clean-up after a killed writer.

#include <functional>
#include <string>

#include "engine/platform/AtomicWrite.h"

class AtomicFile final {
public:
    using Step = engine::AtomicWriteStep;
    // Called before each step; returning false makes that step fail (the write is then undone).
    using StepHook = std::function<bool(Step step, const std::string& path)>;

    void setStepHook(StepHook hook) { m_hook = std::move(hook); }

    // True when `path` holds `data` afterwards; false with the old file untouched otherwise.
    // `syncFolder` false leaves the folder's sync to a later write (see engine::writeFileAtomically).
    bool write(const std::string& path, const std::string& data, bool syncFolder = true) const;

    // The prefix of the temporary files of `path` (".name.tmp-"), for clean-up after a crash.
    static std::string temporaryPrefix(const std::string& fileName);
    // Removes temporary files that a killed writer left beside `path`.
    static void removeStaleTemporaries(const std::string& path);
    // Removes the temporary files of every file in `folder` that a killed writer left. Only one
    // program writes a data folder at a time, so none of them is still being written.
    static void removeStaleTemporariesIn(const std::string& folder);

private:
    StepHook m_hook;
};
