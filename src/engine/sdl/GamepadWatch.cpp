/*
 * Sleeps in poll() on an eventfd, an inotify queue and the open device nodes. watchDevices() and
 * the destructor change state under the mutex, then write the eventfd; the thread picks the change
 * up and opens, reads and drops nodes itself, so the device list needs no lock while it runs. A
 * relevant change ends in signalWake(), where an atomic flag merges later changes until
 * acknowledge(). Destruction joins the thread before it closes a descriptor.
 */
#include "engine/sdl/GamepadWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// IN_ATTRIB is needed because a node can be created before its permissions let this user open it.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVE | IN_ATTRIB;

// Only the first prefix.size() characters are compared, so "event" matches "event3"; an empty
// prefix matches every name.
bool startsWithAny(const char* name, const std::vector<std::string>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [name](const std::string& prefix) {
        return std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
    });
}

// The last part of `path` without a trailing slash.
std::string leafOf(std::string path) {
    // "/dev/input/" becomes "/dev/input" here and "input" below. A lone "/" is kept by the size
    // test and ends as an empty leaf.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<GamepadWatch::Folder> GamepadWatch::systemFolders() {
    return {{"/dev/input", {"event", "js"}}, {"/dev", {"hidraw", "input"}}};
}

GamepadWatch::GamepadWatch(std::vector<Folder> folders, std::function<void()> wake)
    : m_wake(std::move(wake)) {
    for (Folder& folder : folders)
        m_folders.push_back(Watched{std::move(folder), -1});
}

std::unique_ptr<GamepadWatch> GamepadWatch::start(std::vector<Folder> folders, std::function<void()> wake,
                                                  std::string& error) {
    std::unique_ptr<GamepadWatch> watch(new GamepadWatch(std::move(folders), std::move(wake)));
    // On failure the destructor cleans up a half-opened watch: descriptors still at -1 are skipped
    // and a thread that never started is not joined.
    if (!watch->open(error))
        return nullptr;
    return watch;
}

bool GamepadWatch::open(std::string& error) {
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0) {
        error = std::string("inotify: ") + std::strerror(errno);
        return false;
    }
    m_control = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_control < 0) {
        error = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    addMissingWatches();
    // One watched folder is enough: a missing /dev/input is picked up later through the watch on
    // /dev.
    if (std::none_of(m_folders.begin(), m_folders.end(),
                     [](const Watched& w) { return w.descriptor >= 0; })) {
        error = "none of the device folders can be watched";
        return false;
    }
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        error = std::string("no thread: ") + e.what();
        return false;
    }
    return true;
}

GamepadWatch::~GamepadWatch() {
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set before the eventfd write, so the thread finds the flag when that write wakes it.
            m_stop = true;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_control, &one, sizeof one);
        m_thread.join();
    }
    // The list belongs to the thread, so it may be touched here only after the join.
    for (Device& device : m_devices)
        ::close(device.fd);
    if (m_control >= 0)
        ::close(m_control);
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void GamepadWatch::watchDevices(const std::vector<std::string>& paths) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wantedPaths = paths;
    }
    const std::uint64_t one = 1;
    // The eventfd adds up writes and one read clears it, so several quick calls may lead to a
    // single reconcile with the latest list.
    [[maybe_unused]] const ssize_t written = ::write(m_control, &one, sizeof one);
}

void GamepadWatch::acknowledge() {
    m_wakePending.store(false);
}

void GamepadWatch::signalWake() {
    // exchange() returns the old value, so of several changes before an acknowledge() only the
    // first calls `wake`. The flag is already up when `wake` runs, so an acknowledge() made from
    // then on is not overwritten.
    if (!m_wakePending.exchange(true)) {
        m_wakes.fetch_add(1);
        m_wake();
    }
}

void GamepadWatch::addMissingWatches() {
    for (Watched& watched : m_folders) {
        // A folder that still does not exist leaves -1 here and is tried again on the next call.
        if (watched.descriptor < 0)
            watched.descriptor = inotify_add_watch(m_inotify, watched.folder.path.c_str(), kFolderEvents);
    }
}

bool GamepadWatch::readFolderEvents() {
    bool relevant = false;
    bool folderChanged = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking: the loop empties the queue and ends when read() has
        // nothing more.
        const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: the header is followed by `len` bytes of padded name.
            // Advancing before the checks lets each `continue` below move on to the next record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            auto watched = std::find_if(m_folders.begin(), m_folders.end(),
                                        [event](const Watched& w) { return w.descriptor == event->wd; });
            if (watched == m_folders.end())
                continue;
            // The kernel sends IN_IGNORED without it being in kFolderEvents. The old descriptor is
            // dead, so it is reset for addMissingWatches() to replace.
            if ((event->mask & IN_IGNORED) != 0) {
                // The folder itself went (a device folder removed with its last device).
                watched->descriptor = -1;
                folderChanged = true;
                continue;
            }
            if (event->len == 0)
                continue;  // about the folder itself
            if (startsWithAny(event->name, watched->folder.prefixes))
                relevant = true;
            // A watched folder appearing inside another one is watched from now on.
            if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                for (const Watched& other : m_folders) {
                    // With /dev/input missing, the creation of "input" in /dev matches its leaf.
                    // Only the names are compared; a false match costs one more attempt to add the
                    // watch.
                    if (other.descriptor < 0 && leafOf(other.folder.path) == event->name)
                        folderChanged = true;
                }
            }
        }
    }
    if (folderChanged) {
        addMissingWatches();
        // Nodes may have been made in the folder before its watch existed, so this counts as a
        // change even if no node was named.
        relevant = true;
    }
    return relevant;
}

void GamepadWatch::reconcileDevices() {
    std::vector<std::string> wanted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied so that the lock is not held while nodes are opened and closed.
        wanted = m_wantedPaths;
    }
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->path) == wanted.end()) {
            ::close(it->fd);
            it = m_devices.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& path : wanted) {
        // Nodes opened earlier in this loop are in m_devices too, so a path listed twice is opened
        // once.
        if (path.empty() || std::any_of(m_devices.begin(), m_devices.end(),
                                        [&path](const Device& d) { return d.path == path; }))
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            m_devices.push_back(Device{path, fd});
    }
}

bool GamepadWatch::drain(Device& device) {
    char buffer[1024];
    for (;;) {
        // The bytes are thrown away; reading only empties this descriptor, as poll() would
        // otherwise return at once for the same input. The caller closes the descriptor on false.
        const ssize_t got = ::read(device.fd, buffer, sizeof buffer);
        if (got > 0)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        return false;  // unplugged (ENODEV) or the writer's end closed
    }
}

void GamepadWatch::run() {
    std::vector<pollfd> fds;
    for (;;) {
        // Rebuilt each round because the device list may have changed. Slots 0 and 1 are fixed, so
        // device i sits at fds[i + 2].
        fds.clear();
        fds.push_back(pollfd{m_control, POLLIN, 0});
        fds.push_back(pollfd{m_inotify, POLLIN, 0});
        for (const Device& device : m_devices)
            fds.push_back(pollfd{device.fd, POLLIN, 0});
        // No timeout: only a device, a folder or the owner wakes this thread.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bool wake = false;
        if (fds[0].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_control, &count, sizeof count);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop)
                    return;
            }
            reconcileDevices();
        }
        if (fds[1].revents != 0 && readFolderEvents())
            wake = true;
        // The devices polled are the first m_devices.size() entries as they stood before the
        // reconcile above; a reconciled list is polled from the next round.
        const std::size_t polled = fds.size() - 2;
        // After a reconcile the indexes no longer match. Skipping loses nothing: poll() reports
        // unread input again next round.
        if (fds[0].revents == 0) {
            // Goes backwards because erasing entry i shifts only the entries after it, which are
            // already done.
            for (std::size_t i = polled; i-- > 0;) {
                if (fds[i + 2].revents == 0)
                    continue;
                wake = true;
                if ((fds[i + 2].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 || !drain(m_devices[i])) {
                    ::close(m_devices[i].fd);
                    m_devices.erase(m_devices.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
        if (wake)
            signalWake();
    }
}

}  // namespace engine
