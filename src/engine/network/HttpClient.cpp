/*
 * Runs HTTP GETs one after another on a worker thread. send() queues a request and starts the
 * thread if needed, workerLoop() takes requests in order and has perform() drive libcurl, and
 * finished responses wait until dispatchResponses() hands them to their callbacks. One mutex
 * guards the queues, the limits and the stop flag; it is released during a transfer, so that other
 * threads can go on queueing and onProgress can lock it to read the flag.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/base/Context.h"
#include "engine/network/CurlLibrary.h"

namespace engine {

namespace {

// What one transfer collects while curl runs it on the worker thread.
struct Transfer {
    std::vector<std::uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    const bool* stopping = nullptr;  // read under the client's mutex
    std::mutex* mutex = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before the chunk is stored, so the body never grows past maxBody, while one of
    // exactly maxBody bytes still passes.
    if (transfer->body.size() + bytes > transfer->maxBody) {
        transfer->tooLarge = true;
        return 0;  // makes curl abort with a write error
    }
    transfer->body.insert(transfer->body.end(), data, data + bytes);
    return bytes;
}

std::string trim(std::string text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// curl hands over one header line per call, status lines and the closing blank line included.
// Lines without a colon are not stored but still count as consumed, because any other return value
// would abort the transfer.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        transfer->headers.clear();  // a new response (after a redirect or a 100 Continue)
    } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
        // Only the first colon separates, so "Date: 10:30" becomes "Date" and "10:30".
        transfer->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return bytes;
}

// curl calls this repeatedly during a transfer, even while no data moves, so shutdown() does not
// have to wait for the timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    std::lock_guard lock(*transfer->mutex);
    return *transfer->stopping ? 1 : 0;  // non-zero aborts the transfer
}

}  // namespace

HttpClient& HttpClient::getInstance() {
    // The constructor is private, so std::make_unique could not reach it; a lambda inside a member
    // function can.
    return Context::current().get<HttpClient>([] { return std::unique_ptr<HttpClient>(new HttpClient()); });
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    // The worker must be joined first: a transfer still running would use the share and the
    // library state released below.
    shutdown();
    // libcurl stays loaded (see CurlLibrary); what it set up goes with the client, as its last user.
    if (const CurlLibrary* lib = CurlLibrary::getIfLoaded()) {
        if (m_share)
            lib->share_cleanup(static_cast<CURLSH*>(m_share));
        lib->global_cleanup();
    }
}

void HttpClient::send(std::shared_ptr<HttpRequest> request) {
    if (!request)
        return;
    // libcurl loads and initialises on the calling (game) thread, before any transfer runs: its
    // TLS library keeps per-thread state for the thread that set it up, released at exit.
    CurlLibrary::get();
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(request));
    // Not joinable before the first send() and again after shutdown() has joined the thread. A new
    // worker blocks on m_mutex until this call releases it.
    if (!m_worker.joinable()) {
        m_stopping = false;
        m_worker = std::thread([this] { workerLoop(); });
    }
    m_wake.notify_one();
}

std::size_t HttpClient::dispatchResponses() {
    std::deque<std::shared_ptr<HttpResponse>> ready;
    {
        std::lock_guard lock(m_mutex);
        // Takes the whole queue at once; responses that arrive while the callbacks run wait for
        // the next call.
        ready.swap(m_responses);
    }
    // Callbacks run without the lock, so they may send new requests.
    for (const auto& response : ready) {
        if (const auto& callback = response->getRequest().getResponseCallback())
            callback(*response);
    }
    return ready.size();
}

void HttpClient::setTimeoutSeconds(double seconds) {
    std::lock_guard lock(m_mutex);
    // Zero, negative and non-finite values are ignored and the earlier limit stays.
    if (std::isfinite(seconds) && seconds > 0.0)
        m_timeoutSeconds = seconds;
}

double HttpClient::getTimeoutSeconds() const {
    std::lock_guard lock(m_mutex);
    return m_timeoutSeconds;
}

void HttpClient::setMaxBodySize(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_maxBodySize = bytes;
}

std::size_t HttpClient::getMaxBodySize() const {
    std::lock_guard lock(m_mutex);
    return m_maxBodySize;
}

void HttpClient::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_requests.clear();
    }
    // The lock is already released here: the worker needs it to wake and return, and onProgress
    // needs it to see m_stopping, so joining with it held would deadlock.
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard lock(m_mutex);
    m_responses.clear();
    m_stopping = false;
}

std::size_t HttpClient::pendingCount() const {
    std::lock_guard lock(m_mutex);
    // A running request has left m_requests and has no queued response yet, so m_running stands in
    // for it.
    return m_requests.size() + m_running + m_responses.size();
}

bool HttpClient::waitForTransfers(double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            // Tested before the clock, so even a wait of 0 seconds returns true when nothing is
            // left.
            if (m_requests.empty() && m_running == 0)
                return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void HttpClient::workerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
        if (m_stopping)
            return;
        std::shared_ptr<HttpRequest> request = std::move(m_requests.front());
        m_requests.pop_front();
        // A transfer keeps the limits in force when it leaves the queue; later changes reach the
        // next one.
        const double timeout = m_timeoutSeconds;
        const std::size_t maxBody = m_maxBodySize;
        // Counted under the same lock as the pop, so waitForTransfers() cannot find the queue
        // empty and the request not yet running.
        ++m_running;
        lock.unlock();
        std::shared_ptr<HttpResponse> response = perform(request, timeout, maxBody);
        lock.lock();
        --m_running;
        // shutdown() came during the transfer: its response is dropped and the callback does not
        // run.
        if (m_stopping)
            return;
        m_responses.push_back(std::move(response));
    }
}

// Must be called without m_mutex held, since both this method and onProgress lock it.
std::shared_ptr<HttpResponse> HttpClient::perform(const std::shared_ptr<HttpRequest>& request, double timeout,
                                                  std::size_t maxBody) {
    auto response = std::make_shared<HttpResponse>(request);
    const CurlLibrary* lib = CurlLibrary::get();
    if (lib == nullptr) {
        response->setErrorBuffer("no HTTP: libcurl is not installed");
        return response;
    }
    {
        // The cookie store shared by every transfer, made with the first one.
        std::lock_guard lock(m_mutex);
        if (m_share == nullptr) {
            CURLSH* share = lib->share_init();
            // Only cookies are shared. The share gets no lock callbacks, because transfers run one
            // at a time on the one worker.
            if (share)
                lib->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
            m_share = share;
        }
    }
    CURL* curl = lib->easy_init();
    if (!curl) {
        response->setErrorBuffer("cannot start a transfer");
        return response;
    }
    Transfer transfer;
    transfer.maxBody = maxBody;
    transfer.stopping = &m_stopping;
    transfer.mutex = &m_mutex;
    char errorText[CURL_ERROR_SIZE] = {};
    // slist_append copies each line, but curl only keeps a pointer to the list, so it is freed
    // after the transfer.
    curl_slist* headers = nullptr;
    for (const std::string& line : request->getHeaders())
        headers = lib->slist_append(headers, line.c_str());
    // Milliseconds keep fractions of a second: 2.5 becomes 2500.
    const auto timeoutMs = static_cast<long>(timeout * 1000.0);

    lib->easy_setopt(curl, CURLOPT_URL, request->getUrl().c_str());
    lib->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Only web addresses: a URL from downloaded data must not read local files or speak other
    // protocols, not even through a redirect.
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
    lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Refuses a body whose announced length is too large before it is read; onBody counts what
    // really arrives.
    lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    lib->easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib->easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    lib->easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // curl calls the progress function only when this is 0; without it shutdown() could not abort
    // a transfer.
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (headers)
        lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // An empty cookie file switches the cookie engine on without reading any file; the share
    // keeps the cookies between transfers.
    lib->easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    if (m_share)
        lib->easy_setopt(curl, CURLOPT_SHARE, static_cast<CURLSH*>(m_share));

    const CURLcode result = lib->easy_perform(curl);
    long code = 0;
    // Stays 0 when no response arrived.
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    response->setResponseCode(code);
    response->setResponseHeaders(std::move(transfer.headers));

    // Comes first because an abort by onBody reaches us as a plain write error, which would hide
    // the real reason.
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response->setErrorBuffer("response body larger than " + std::to_string(maxBody) + " bytes");
    } else if (result != CURLE_OK) {
        // errorText has the details of this failure; the general text for the code serves when
        // curl left it empty.
        response->setErrorBuffer(errorText[0] ? errorText : lib->easy_strerror(result));
    } else if (code < 200 || code >= 300) {
        // By default curl reports CURLE_OK for a 404 too, so the status needs its own check.
        response->setErrorBuffer("HTTP " + std::to_string(code));
        response->setResponseData(std::move(transfer.body));  // error pages are kept for logs
    } else {
        response->setResponseData(std::move(transfer.body));
    }
    lib->slist_free_all(headers);
    lib->easy_cleanup(curl);
    return response;
}

}  // namespace engine
