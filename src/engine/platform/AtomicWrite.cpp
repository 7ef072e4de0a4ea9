#include "engine/platform/AtomicWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace engine {

namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void syncFolderAt(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);  // makes the rename itself durable; some file systems cannot, which is harmless
    ::close(fd);
}

}  // namespace

std::string atomicWriteTemporaryPrefix(const std::string& fileName) {
    return "." + fileName + ".tmp-";
}

bool writeFileAtomically(const std::string& path, std::string_view data, const AtomicWriteHook& beforeStep,
                         bool syncFolder) {
    const auto allowed = [&beforeStep](AtomicWriteStep step) { return !beforeStep || beforeStep(step); };
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    const std::string name = target.filename().string();
    if (name.empty())
        return false;

    if (!allowed(AtomicWriteStep::CreateTemporary))
        return false;
    // The temporary file lives beside the target so the final rename never crosses file systems.
    std::string temporary = folder + "/" + atomicWriteTemporaryPrefix(name) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = allowed(AtomicWriteStep::Write) && writeAll(fd, data.data(), data.size());
    ok = ok && allowed(AtomicWriteStep::Sync) && ::fsync(fd) == 0;
    const bool closeAllowed = allowed(AtomicWriteStep::Close);
    ok = (::close(fd) == 0) && closeAllowed && ok;
    ok = ok && allowed(AtomicWriteStep::Rename) && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is only durable once the folder entry is on the disk. The new file is already in
    // place, so a failure here is not a failed write.
    if (allowed(AtomicWriteStep::SyncFolder) && syncFolder)
        syncFolderAt(folder);
    return true;
}

}  // namespace engine
