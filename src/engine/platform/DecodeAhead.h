#pragma once
// Decodes pictures of a texture pack on a thread of its own while the program is busy with other
// things (building its first screen and laying it out), so that a picture's first draw finds its
// pixels ready. Each queued picture is decoded once: by the thread, or by the one who asks for it
// before the thread got to it. Stopping drops what is still queued and the pixels nobody took.
// Without threads (the browser build) nothing is queued and every picture decodes when asked for.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/TexturePack.h"

namespace engine {

class DecodeAhead final {
public:
    // One picture's decode, shared by the queue and the picture's pixel source.
    class Job;

    DecodeAhead() = default;
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Queues the entry `name` of `pack` (kept alive by the job); null when nothing can be queued
    // (stopped, or no threads here).
    std::shared_ptr<Job> queue(std::shared_ptr<const TexturePack> pack, std::string name);
    // The decoded pixels of `job`, waiting while the thread decodes them; false when the thread
    // had not started it (it never will now), it was dropped, or the entry did not decode: the
    // caller decodes it then, as without a job.
    static bool take(Job& job, std::vector<std::uint8_t>& rgba);
    // Ends the thread: queued pictures are dropped and decoded pixels nobody took are freed.
    void stop();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_queue;  // guarded by m_mutex
    std::vector<std::weak_ptr<Job>> m_made;    // every job queued, for stop() to free what is left
    bool m_stopping = false;                   // guarded by m_mutex; no job is queued once set
    std::thread m_thread;                      // started with the first job
};

}  // namespace engine
