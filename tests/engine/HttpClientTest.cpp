/*
 * Checks the HTTP client against real sockets, with a small server on its own thread answering
 * from a handler that each test supplies. A request goes from `send` to the server, and its
 * response then waits until `dispatchResponses` runs the callback on the calling thread, which is
 * why the tests pump that call in a loop. The client is a single shared instance, so the fixture
 * sets its limits before each test and shuts it down afterwards. The server records request heads
 * under a mutex, letting tests see what was sent and wait until a transfer is really under way.
 */
#include "engine/network/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;

// A one-connection-at-a-time HTTP server on 127.0.0.1 and a port the system picks. The handler
// gets the raw request head and returns the raw response; nullopt keeps the connection open
// without answering until the client closes it.
class LoopbackServer final {
public:
    using Handler = std::function<std::optional<std::string>(const std::string& request)>;

    // When this returns, the socket is already listening, so a client may connect before the
    // thread first polls. If binding fails, the thread is never started and the port stays 0; the
    // destructor copes with that through `joinable()`.
    explicit LoopbackServer(Handler handler) : m_handler(std::move(handler)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port; `getsockname` below reads back which one it
        // chose, for `url()`.
        address.sin_port = 0;
        const int one = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0) {
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
            return;
        }
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends the waits, the join makes sure the thread has left its
    // loops, and only then is the listener closed, so the thread never polls a closed descriptor.
    ~LoopbackServer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Returns a copy made under the lock, because the server thread may append while the test is
    // looking.
    std::vector<std::string> requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Waits for `fd` to become readable, giving up when the server stops.
    bool waitReadable(int fd) {
        // Polls in slices of 10 ms so that a stop is noticed soon even when no data arrives. A
        // hang-up or an error also makes `poll` return above zero; the `recv` that follows then
        // reports it.
        pollfd entry{fd, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&entry, 1, 10) > 0)
                return true;
        }
        return false;
    }

    // Connections are served one after another, so one that is held open without an answer keeps
    // later ones waiting in the listen queue.
    void serve() {
        while (waitReadable(m_listener)) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            // The head may arrive in several pieces, so it is collected until the blank line that
            // ends it. A client that closes early, or a stop, also ends the loop, and whatever was
            // read so far is recorded.
            while (request.find("\r\n\r\n") == std::string::npos && waitReadable(client)) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            {
                // Recorded before the handler is asked, so a test can see a request that will
                // never be answered. The lock is released before the handler runs.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            // The client may have closed the connection already, for instance after giving up on a
            // body that is too large. `MSG_NOSIGNAL` makes that an ignored send error instead of a
            // SIGPIPE that would end the test process.
            if (std::optional<std::string> reply = m_handler(request)) {
                ::send(client, reply->data(), reply->size(), MSG_NOSIGNAL);
            } else {
                // Hold the connection silently until the client gives up (or the server stops).
                while (waitReadable(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
                }
            }
            ::close(client);
        }
    }

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    // Set by the destructor's thread and read by the server thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Guards `m_requests` only.
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

// Builds a complete response, with the length taken from the body: "hello" gives `Content-Length:
// 5`. Each extra header must bring its own CRLF, as in "X-Promo: 7\r\n", because the blank line
// that ends the head follows directly. `Connection: close` matches the server, which closes after
// one answer.
std::string reply(int status, const std::string& body, const std::string& extraHeaders = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shorter than the 3 s that `fetch` waits, so a stuck transfer comes back as a failed
        // response and not as an empty result.
        client().setTimeoutSeconds(2.0);
        client().setMaxBodySize(8u * 1024u * 1024u);
    }
    void TearDown() override {
        // Shutting down first drops whatever a test left running, before the limits are put back
        // for the next user of the shared client.
        client().shutdown();
        client().setTimeoutSeconds(10.0);
        client().setMaxBodySize(8u * 1024u * 1024u);
    }
    static HttpClient& client() { return HttpClient::getInstance(); }

    // Sends a GET and plays the game loop until its callback has run (at most 3 s).
    std::optional<HttpResponse> fetch(const std::string& url) {
        // Stays empty if the callback never runs, which lets a test tell "no response" from "a
        // response that failed". It needs no lock, since the callback runs inside
        // `dispatchResponses` on this thread.
        std::optional<HttpResponse> result;
        auto request = std::make_shared<HttpRequest>();
        request->setUrl(url);
        request->setResponseCallback([&](const HttpResponse& response) { result = response; });
        client().send(request);
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (!result && std::chrono::steady_clock::now() < deadline) {
            client().dispatchResponses();
            std::this_thread::sleep_for(2ms);
        }
        return result;
    }
};

TEST_F(HttpClientTest, SuccessCarriesStatusBodyAndHeaders) {
    LoopbackServer server([](const std::string&) { return reply(200, "hello", "X-Promo: 7\r\n"); });
    const auto response = fetch(server.url("/promo.json"));
    ASSERT_TRUE(response.has_value());
    EXPECT_TRUE(response->succeeded()) << response->getErrorBuffer();
    EXPECT_EQ(response->getResponseCode(), 200);
    EXPECT_EQ(response->getResponseDataString(), "hello");
    // The server sent "X-Promo"; asking in lower case checks that header names are matched without
    // regard to case.
    EXPECT_EQ(response->getResponseHeader("x-promo"), "7");
    EXPECT_EQ(response->getErrorBuffer(), "");
    EXPECT_EQ(response->getRequest().getUrl(), server.url("/promo.json"));
    ASSERT_EQ(server.requests().size(), 1u);
    // `rfind` with position 0 can match only at the very start, so this is a "starts with" test on
    // the request line.
    EXPECT_EQ(server.requests()[0].rfind("GET /promo.json HTTP/1.1\r\n", 0), 0u);
}

TEST_F(HttpClientTest, CallbacksRunOnlyInDispatch) {
    LoopbackServer server([](const std::string&) { return reply(200, "x"); });
    std::atomic<int> calls{0};
    std::thread::id callbackThread;
    auto request = std::make_shared<HttpRequest>();
    request->setUrl(server.url("/"));
    request->setResponseCallback([&](const HttpResponse&) {
        ++calls;
        callbackThread = std::this_thread::get_id();
    });
    client().send(request);
    // Give the worker ample time to finish; without a dispatch the callback must still not run.
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    // The request reaching the server proves the transfer has begun; the 50 ms after it leave time
    // for the short reply to arrive.
    while (server.requests().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls, 0);
    while (calls == 0 && std::chrono::steady_clock::now() < deadline) {
        client().dispatchResponses();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // A delivered response is gone from the queue, so a second dispatch has nothing to run.
    EXPECT_EQ(client().dispatchResponses(), 0u);
    EXPECT_EQ(client().pendingCount(), 0u);
}

TEST_F(HttpClientTest, FailuresAreReportedNotThrown) {
    // The trailing space in each pattern ends the path, so a route matches the whole path and not
    // just its beginning. Unlisted paths such as /small get a two-byte success.
    LoopbackServer server([](const std::string& request) -> std::optional<std::string> {
        if (request.find("GET /missing ") == 0)
            return reply(404, "not here");
        if (request.find("GET /broken ") == 0)
            return reply(500, "");
        if (request.find("GET /hang ") == 0)
            return std::nullopt;
        if (request.find("GET /big ") == 0)
            return reply(200, std::string(4096, 'b'));
        if (request.find("GET /stream ") == 0) {  // no length given: the limit must still hold
            return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(4096, 's');
        }
        return reply(200, "ok");
    });
    // A port nothing listens on: bind one, then close it.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, so the system picks a free one. Once the probe is closed, connecting
    // to that port should be refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string closedPort = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    ::close(probe);

    // The short timeout keeps the /hang case quick, and the 1024-byte limit lies well below the
    // 4096-byte bodies of /big and /stream.
    client().setTimeoutSeconds(0.3);
    client().setMaxBodySize(1024);
    const struct {
        const char* name;
        std::string url;
        // The code is 0 where no status line was received. The two oversized bodies keep their
        // 200, because the status arrived before the limit was hit; success therefore cannot be
        // read from the code alone.
        long code;
    } cases[] = {
        {"notFound", server.url("/missing"), 404},
        {"serverError", server.url("/broken"), 500},
        {"refused", closedPort, 0},
        {"timeout", server.url("/hang"), 0},
        {"tooLargeByLength", server.url("/big"), 200},
        {"tooLargeStreaming", server.url("/stream"), 200},
        {"notWeb", "file:///etc/hostname", 0},
        {"garbageUrl", "::not a url::", 0},
    };
    for (const auto& c : cases) {
        const auto response = fetch(c.url);
        ASSERT_TRUE(response.has_value()) << c.name;
        EXPECT_FALSE(response->succeeded()) << c.name;
        EXPECT_NE(response->getErrorBuffer(), "") << c.name;
        EXPECT_EQ(response->getResponseCode(), c.code) << c.name;
    }
    // Under the limit still works.
    const auto small = fetch(server.url("/small"));
    // Also shows that the failures before it leave the client usable.
    ASSERT_TRUE(small.has_value());
    EXPECT_TRUE(small->succeeded()) << small->getErrorBuffer();
}

TEST_F(HttpClientTest, CookiesAreSentBackOnLaterRequests) {
    // The cookie's `Path=/` makes it apply to /next as well as /login. The first request must
    // carry none, which shows that the cookie in the second one came from the reply.
    LoopbackServer server([](const std::string& request) {
        if (request.find("GET /login ") == 0)
            return reply(200, "in", "Set-Cookie: session=abc123; Path=/\r\n");
        return reply(200, "again");
    });
    ASSERT_TRUE(fetch(server.url("/login")).has_value());
    ASSERT_TRUE(fetch(server.url("/next")).has_value());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[1].find("Cookie: session=abc123"), std::string::npos) << requests[1];
}

TEST_F(HttpClientTest, ShutdownAbortsRunningTransfersAndDropsCallbacks) {
    LoopbackServer server([](const std::string&) { return std::nullopt; });
    client().setTimeoutSeconds(30.0);  // only the shutdown can end this transfer quickly
    bool called = false;
    // The server holds the first connection it accepts, so the others cannot be answered either.
    // The shutdown has to clear up all three requests, whatever stage each has reached.
    for (int i = 0; i < 3; ++i) {
        auto request = std::make_shared<HttpRequest>();
        request->setUrl(server.url("/hang"));
        request->setResponseCallback([&](const HttpResponse&) { called = true; });
        client().send(request);
    }
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    // Waits until the server has seen a request, so that the shutdown interrupts a transfer in
    // progress and not merely a queue.
    while (server.requests().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    const auto start = std::chrono::steady_clock::now();
    client().shutdown();
    // Far below the 30 s timeout, so a quick return can only come from the abort.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(client().dispatchResponses(), 0u);
    EXPECT_FALSE(called);
    EXPECT_EQ(client().pendingCount(), 0u);

    // The client works again after a shutdown.
    LoopbackServer second([](const std::string&) { return reply(200, "back"); });
    client().setTimeoutSeconds(2.0);
    const auto response = fetch(second.url("/"));
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->getResponseDataString(), "back");
}

// The headless driver relies on it: once it returns true every transfer has a response waiting,
// and a server that never answers makes it give up after the time it was given.
TEST_F(HttpClientTest, WaitForTransfersReturnsWhenEveryResponseIsWaiting) {
    // With nothing pending the answer is true even when no waiting time is allowed.
    EXPECT_TRUE(client().waitForTransfers(0.0));
    LoopbackServer quick([](const std::string&) { return reply(200, "x"); });
    int calls = 0;
    auto request = std::make_shared<HttpRequest>();
    request->setUrl(quick.url("/"));
    request->setResponseCallback([&](const HttpResponse&) { ++calls; });
    client().send(request);
    ASSERT_TRUE(client().waitForTransfers(3.0));
    // Waiting must not run callbacks; the response is left for the dispatch below, which reports
    // one.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client().dispatchResponses(), 1u);
    EXPECT_EQ(calls, 1);

    LoopbackServer silent([](const std::string&) { return std::optional<std::string>(); });
    auto hanging = std::make_shared<HttpRequest>();
    hanging->setUrl(silent.url("/"));
    client().send(hanging);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client().waitForTransfers(0.2));
    // The full 200 ms must have passed, so the false result comes from the time running out and
    // not from giving up early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
}

}  // namespace
}  // namespace engine
