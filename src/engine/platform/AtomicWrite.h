#pragma once
// Crash-safe replacement of a file: the bytes go to a temporary file beside the target, are flushed
// to the disk, renamed over the target and the folder is synced, so a process killed at any moment
// leaves either the old complete file or the new one.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class AtomicWriteStep { CreateTemporary, Write, Sync, Close, Rename, SyncFolder };

// Called before each step; returning false makes that step fail (the write is then undone, except
// for SyncFolder, which only skips the sync because the new file is already in place).
using AtomicWriteHook = std::function<bool(AtomicWriteStep step)>;

// True when `path` holds `data` afterwards; false with the old file untouched otherwise.
// `syncFolder` false leaves the folder's sync (the SyncFolder step, whose hook still runs) to the
// caller: for one of several files renamed in one folder, whose last write syncs it for all, when
// a journal on the disk already holds them should the renames be lost.
bool writeFileAtomically(const std::string& path, std::string_view data,
                         const AtomicWriteHook& beforeStep = {}, bool syncFolder = true);

// The prefix of the temporary files written for a file called `fileName` (".name.tmp-").
std::string atomicWriteTemporaryPrefix(const std::string& fileName);

}  // namespace engine
