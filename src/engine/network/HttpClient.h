#pragma once
// Asynchronous HTTP GET on libcurl. Transfers run on one worker thread; their responses wait in a
// queue until the game thread collects them with dispatchResponses(), so completion callbacks
// always run on the game thread, between frames' other work. Cookies set by a server are kept for
// later requests for the life of the process. Failures (refused, timed out, non-2xx, too large)
// arrive as unsuccessful responses; nothing is thrown.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {

class HttpClient final {
public:
    static HttpClient& getInstance();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a GET; the worker thread starts on first use. Callable from any thread.
    void send(std::shared_ptr<HttpRequest> request);
    // Runs the callbacks of every response that has arrived, in arrival order, on the calling
    // thread. The Director calls it once per frame on the game thread (during the frame step's
    // queued-notification stage); nothing else needs to. Returns how many callbacks ran.
    std::size_t dispatchResponses();

    // Whole-transfer limit (connecting included) for requests sent afterwards; 10 s by default.
    void setTimeoutSeconds(double seconds);
    double getTimeoutSeconds() const;
    // Bodies longer than this fail ("too large"); 8 MiB by default.
    void setMaxBodySize(std::size_t bytes);
    std::size_t getMaxBodySize() const;

    // Stops the worker: the running transfer is aborted, queued requests and undispatched
    // responses are dropped (their callbacks never run), and the thread is joined. A later send()
    // starts a new worker. The destructor does the same.
    void shutdown();
    // Requests sent and not yet dispatched (queued, running or waiting for dispatchResponses).
    std::size_t pendingCount() const;
    // Blocks until no request is queued or running (their responses may wait for dispatch), or
    // `seconds` of real time have passed; true when none is left. The headless driver uses it so
    // that on its virtual clock a transfer ends within the frame that sent it.
    bool waitForTransfers(double seconds) const;

private:
    HttpClient();
    void workerLoop();
    std::shared_ptr<HttpResponse> perform(const std::shared_ptr<HttpRequest>& request, double timeout,
                                          std::size_t maxBody);

    mutable std::mutex m_mutex;  // guards every field below except m_worker's own state
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<HttpRequest>> m_requests;
    std::deque<std::shared_ptr<HttpResponse>> m_responses;
    std::size_t m_running = 0;  // transfers in progress on the worker (0 or 1)
    bool m_stopping = false;    // set by shutdown(); the worker and a running transfer check it
    double m_timeoutSeconds = 10.0;
    std::size_t m_maxBodySize = 8u * 1024u * 1024u;
    std::thread m_worker;

    void* m_share = nullptr;  // CURLSH*: the cookie store shared by every transfer
};

}  // namespace engine
