/*
 * Decodes texture pack entries on one background thread, fed by a first-in, first-out queue.
 * queue() adds a shared job and starts the thread on first use, run() pops jobs and decodes them
 * outside the queue lock, and take() hands the pixels over. Each job has its own mutex and state,
 * so waiting for one picture does not block the queue. m_made and m_thread are touched without the
 * lock, so queue() and stop() need calls that do not overlap.
 */
#include "engine/platform/DecodeAhead.h"

#include <utility>

namespace engine {

class DecodeAhead::Job {
public:
    Job(std::shared_ptr<const TexturePack> pack, std::string name)
        : m_pack(std::move(pack)), m_name(std::move(name)) {}

    enum class State { Queued, Decoding, Done, Taken };

    // The thread's part: false when the job was taken (or dropped) before it started.
    bool begin() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != State::Queued)
            return false;
        m_state = State::Decoding;
        return true;
    }
    void decode() {
        std::vector<std::uint8_t> rgba;
        std::string error;
        const TexturePack::Entry* entry = m_pack->find(m_name);
        // Runs unlocked: m_pack and m_name are const, and the Decoding state makes take() and
        // dropIfNotTaken() wait.
        const bool ok = entry != nullptr && m_pack->decode(*entry, rgba, error);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rgba = std::move(rgba);
        m_ok = ok;
        m_state = State::Done;
        m_done.notify_all();
    }
    bool take(std::vector<std::uint8_t>& rgba) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Only a decode in progress is waited for. A job still Queued passes at once, gives false
        // and becomes Taken, so begin() later refuses it.
        m_done.wait(lock, [this] { return m_state != State::Decoding; });
        const bool ready = m_state == State::Done && m_ok;
        if (ready)
            rgba = std::move(m_rgba);
        drop(lock);
        return ready;
    }
    // Frees pixels nobody took; a job not started yet is never started.
    void dropIfNotTaken() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_state != State::Decoding; });
        drop(lock);
    }

private:
    // The unused parameter makes callers show that they hold m_mutex. Swapping with an empty
    // vector gives the memory back, which clear() need not do.
    void drop(std::unique_lock<std::mutex>&) {
        m_state = State::Taken;
        std::vector<std::uint8_t>().swap(m_rgba);
    }

    const std::shared_ptr<const TexturePack> m_pack;
    const std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_done;
    State m_state = State::Queued;     // guarded by m_mutex
    std::vector<std::uint8_t> m_rgba;  // guarded by m_mutex; filled when Done
    bool m_ok = false;                 // guarded by m_mutex
};

DecodeAhead::~DecodeAhead() {
    stop();
}

std::shared_ptr<DecodeAhead::Job> DecodeAhead::queue(std::shared_ptr<const TexturePack> pack,
                                                     std::string name) {
#ifdef __EMSCRIPTEN__
    (void)pack;
    (void)name;
    return nullptr;
#else
    if (!pack)
        return nullptr;
    auto job = std::make_shared<Job>(std::move(pack), std::move(name));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return nullptr;
        m_queue.push_back(job);
    }
    // Held weakly, so a job its users let go of frees its pixels without waiting for stop().
    m_made.push_back(job);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_one();
    return job;
#endif
}

bool DecodeAhead::take(Job& job, std::vector<std::uint8_t>& rgba) {
    return job.take(rgba);
}

void DecodeAhead::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // A decode under way finishes first; after the join no thread can fill a job while the
    // leftovers are freed.
    if (m_thread.joinable())
        m_thread.join();
    for (const std::weak_ptr<Job>& made : m_made) {
        if (const std::shared_ptr<Job> job = made.lock())
            job->dropIfNotTaken();
    }
    m_made.clear();
}

void DecodeAhead::run() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (job->begin())
            job->decode();
    }
}

}  // namespace engine
