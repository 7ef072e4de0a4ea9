#pragma once
// Wakes the window's event wait when a gamepad may have come, gone or reported, so the idle wait
// can block with no timeout: a thread sleeps in poll() on inotify watches of device folders and
// on the device nodes of the open controllers, and calls `wake` (one call until acknowledge())
// when one of them changes. Nothing is timed: with no gamepad and no plugging, it never runs.
// The thread only reads its own copies of the events (each open of a device node gets every
// event), so SDL, updated when woken, still reads them all.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class GamepadWatch final {
public:
    // A folder whose entries starting with one of `prefixes` are device nodes worth waking for
    // (created, removed, renamed or given new permissions). A folder that does not exist yet is
    // watched from the moment it appears in a watched folder.
    struct Folder {
        std::string path;
        std::vector<std::string> prefixes;
    };
    // Where Linux puts gamepads: evdev and joystick nodes in /dev/input, hidraw nodes in /dev
    // (read by SDL's HIDAPI drivers), and /dev/input itself when it appears.
    static std::vector<Folder> systemFolders();

    // Starts watching; null with the reason when inotify or the thread is not available. `wake`
    // runs on the watch's thread and must be safe there (SDL_PushEvent is).
    static std::unique_ptr<GamepadWatch> start(std::vector<Folder> folders, std::function<void()> wake,
                                               std::string& error);
    ~GamepadWatch();  // stops and joins the thread
    GamepadWatch(const GamepadWatch&) = delete;
    GamepadWatch& operator=(const GamepadWatch&) = delete;

    // The device nodes to wake for when they have input: those of the open controllers. Nodes
    // that cannot be opened are left out; a node that goes away wakes once and is dropped.
    void watchDevices(const std::vector<std::string>& paths);
    // The woken side took the wake: the next change calls `wake` again. Acknowledge before
    // reading the devices, so a change that comes meanwhile is never lost.
    void acknowledge();
    // How many times `wake` was called (for tests and logs).
    unsigned wakeCount() const { return m_wakes.load(); }

private:
    struct Watched {
        Folder folder;
        int descriptor = -1;  // the inotify watch; -1 while the folder does not exist
    };
    struct Device {
        std::string path;
        int fd = -1;  // owned
    };
    GamepadWatch(std::vector<Folder> folders, std::function<void()> wake);
    bool open(std::string& error);
    void run();
    void addMissingWatches();
    // True when the inotify events read name a device node (or a watched folder appearing).
    bool readFolderEvents();
    // Opens and closes device nodes to match m_wantedPaths.
    void reconcileDevices();
    // Reads what `device` has; false when it is gone (closed then).
    bool drain(Device& device);
    void signalWake();

    std::vector<Watched> m_folders;
    std::function<void()> m_wake;
    int m_inotify = -1;  // owned
    int m_control = -1;  // owned eventfd: a new device list or the stop request
    std::thread m_thread;
    std::vector<Device> m_devices;  // the thread's alone

    std::mutex m_mutex;                      // guards the two below
    std::vector<std::string> m_wantedPaths;  // set by watchDevices, read by the thread
    bool m_stop = false;

    std::atomic<bool> m_wakePending{false};  // a wake was sent and not acknowledged yet
    std::atomic<unsigned> m_wakes{0};
};

}  // namespace engine
