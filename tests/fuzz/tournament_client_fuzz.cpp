// libFuzzer target over the game's handling of the tournament server's frames: a server on
// loopback sends the input's bytes to a connecting NetworkTournamentBackend and closes; the
// backend decodes and acts on them on its own thread, and the events it queued are delivered as
// the game thread does. Any crash, leak, data race the sanitizers see or a hang is a fault; a
// connection whose bytes end must end in Failed (the server closed it).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "multiplayer/NetworkTournamentBackend.h"
#include "multiplayer/ScoreMessage.h"
#include "multiplayer/TournamentEventQueue.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"

// Relative: this target is built outside the test suites, without their include folder.
#include "support/LoopbackPeer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::AutoreleasePool pool;
    fuzz_support::LoopbackPeer server([data, size](asio::ip::tcp::socket& socket) {
        asio::error_code error;
        asio::write(socket, asio::buffer(data, size), error);
        socket.shutdown(asio::ip::tcp::socket::shutdown_send, error);
        // Whatever the client says (hello, join) is read and dropped until it closes.
        char sink[4096];
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            socket.read_some(asio::buffer(sink), error);
            if (error)
                break;
        }
    });
    const std::uint16_t port = server.port();

    nextpeer::TournamentEventQueue events;
    {
        nextpeer::NetworkTournamentBackend::Options options;
        options.host = "127.0.0.1";
        options.port = port;
        options.playerName = "fuzz";
        nextpeer::NetworkTournamentBackend backend(options);
        backend.initialize("0123456789abcdef0123456789abcdef", &events);
        backend.joinLobby("classic");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (backend.getStatus().phase != nextpeer::NetworkTournamentBackend::Phase::Failed) {
            if (std::chrono::steady_clock::now() > until)
                __builtin_trap();  // the closed connection was never noticed
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        (void)backend.getStatus().describe();
    }
    server.join();
    events.deliver([](const std::string& name, engine::Ref* object) {
        if (name.empty())
            __builtin_trap();
        // A payload is read as the game reads an opponent's standing.
        if (auto* packet = dynamic_cast<nextpeer::TournamentP2PData*>(object))
            if (const auto score = ScoreMessage::decode(packet->message.data(), packet->message.size()))
                (void)(score->isFinish() || score->isQuit());
        if (auto* start = dynamic_cast<nextpeer::TournamentStartData*>(object))
            for (const auto& player : start->players)
                (void)player.playerName.size();
    });
    return 0;
}
