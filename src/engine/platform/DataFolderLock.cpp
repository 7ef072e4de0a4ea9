#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataFolderLock::~DataFolderLock() {
    release();
}

bool DataFolderLock::acquire(const std::string& folder, std::string& error) {
    release();
    m_heldElsewhere = false;
    const std::string path = folder + kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot open the lock file '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (reason != EWOULDBLOCK) {
            error = "cannot lock '" + path + "': " + std::strerror(reason);
            return false;
        }
        m_heldElsewhere = true;
        const std::string pid = holderId(std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0u));
        error = "the game is already running on the data folder '" + folder + "'" +
                (pid.empty() ? std::string() : " (process " + pid + ")");
        return false;
    }
    // The holder's id, for the message a second start shows.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds all the same; only the message of a second start loses the id.
    }
    m_fd = fd;
    return true;
}

std::string DataFolderLock::holderId(const std::string& text) {
    // At most the digits of a process id: the file is anyone's to write.
    const std::string digits = text.substr(0, text.find_first_not_of("0123456789"));
    return digits.size() > 10 ? std::string() : digits;
}

void DataFolderLock::release() {
    if (m_fd < 0)
        return;
    ::close(m_fd);  // drops the lock; the file stays for the next start to take
    m_fd = -1;
}

}  // namespace engine
