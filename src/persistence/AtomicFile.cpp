#include "persistence/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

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

void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const fs::path target(path);
    folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    name = target.filename().string();
}

}  // namespace

std::string AtomicFile::temporaryPrefix(const std::string& fileName) {
    return "." + fileName + ".tmp-";
}

bool AtomicFile::write(const std::string& path, const std::string& data) const {
    std::string folder;
    std::string name;
    splitPath(path, folder, name);
    if (name.empty())
        return false;

    if (!allowed(Step::CreateTemporary, path))
        return false;
    std::string temporary = folder + "/" + temporaryPrefix(name) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = allowed(Step::Write, path) && writeAll(fd, data.data(), data.size());
    ok = ok && allowed(Step::Sync, path) && ::fsync(fd) == 0;
    const bool closeAllowed = allowed(Step::Close, path);
    ok = (::close(fd) == 0) && closeAllowed && ok;
    ok = ok && allowed(Step::Rename, path) && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is only durable once the folder entry is on the disk. The new file is already
    // in place, so a failure here is not a failed write.
    if (allowed(Step::SyncFolder, path)) {
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            ::fsync(folderFd);
            ::close(folderFd);
        }
    }
    return true;
}

void AtomicFile::removeStaleTemporaries(const std::string& path) {
    std::string folder;
    std::string name;
    splitPath(path, folder, name);
    const std::string prefix = temporaryPrefix(name);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() == prefix.size() + 6 && entry.rfind(prefix, 0) == 0 && it->is_regular_file(error))
            fs::remove(it->path(), error);
    }
}
