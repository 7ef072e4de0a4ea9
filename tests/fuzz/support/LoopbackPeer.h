#pragma once
// The far end of a fuzz target's loopback connection: listens on 127.0.0.1 and a free port, and
// on its own thread accepts one connection and hands the socket to `talk`; joined when it ends.

#include <functional>
#include <thread>

#include <asio.hpp>

namespace fuzz_support {

class LoopbackPeer final {
public:
    using Talk = std::function<void(asio::ip::tcp::socket& socket)>;

    explicit LoopbackPeer(Talk talk)
        : m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
          m_thread([this, talk = std::move(talk)] {
              asio::error_code error;
              asio::ip::tcp::socket socket(m_acceptor.get_executor());
              m_acceptor.accept(socket, error);
              if (!error)
                  talk(socket);
          }) {}
    ~LoopbackPeer() { join(); }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    unsigned short port() const { return m_acceptor.local_endpoint().port(); }
    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    std::thread m_thread;  // declared last: it starts once the acceptor listens
};

}  // namespace fuzz_support
