#pragma once
// Keeps one running program per data folder: an advisory lock on "<folder>.lock" held for the
// owner's life. The system drops the lock when its process dies, so a stale lock file left by a
// killed program is simply taken over.

#include <string>

namespace engine {

class DataFolderLock final {
public:
    static constexpr const char* kFileName = ".lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of `folder` (which ends with '/'). False with `error` set when another
    // process holds it (naming its process id when known) or the lock file cannot be made.
    bool acquire(const std::string& folder, std::string& error);
    void release();
    bool isHeld() const { return m_fd >= 0; }
    // After a failed acquire: true when another process holds the lock, false when the lock file
    // could not be made at all (a read-only or foreign folder).
    bool heldElsewhere() const { return m_heldElsewhere; }
    // The process id at the start of a lock file's text ("1234\n"), or empty when it starts with none.
    static std::string holderId(const std::string& text);

private:
    int m_fd = -1;  // the open lock file while held, -1 otherwise
    bool m_heldElsewhere = false;
};

}  // namespace engine
