#pragma once
// One frame of the tournament protocol, decoded: its type and the fields that type carries (the
// others stay at their defaults). Shared by the tournament server and the game's network backend.

#include <cstdint>
#include <string>
#include <vector>

namespace netplay {

// The frame's second byte. Values are part of the wire format: never renumber.
enum class MessageType : std::uint8_t {
    Hello = 1,            // client: protocolVersion, applicationKey, playerName
    Welcome = 2,          // server: playerId (made by the server)
    Refuse = 3,           // server: reason, text; the server closes after it
    JoinLobby = 4,        // client: kind (the tournament kind's uuid)
    LeaveLobby = 5,       // client: stops waiting
    LobbyStatus = 6,      // server: waiting, seats
    TournamentStart = 7,  // server: kind, tournamentName, timeSeconds, seed, players
    Payload = 8,          // both: sender (empty from a client, stamped by the server), data
    Score = 9,            // client: score (the current standing)
    FinalScore = 10,      // client: score; the sender's tournament is over
    TournamentEnd = 11,   // server: ranking
    Ping = 12,            // client: keeps an idle connection open
    // server: timeSeconds (the most the tournament may still last), text; the server is closing.
    // Only to clients whose hello gave FrameCodec::kNoticesVersion.
    ServerClosing = 13,
};

// Why the server refuses or disconnects a client. Values are part of the wire format.
enum class RefuseReason : std::uint8_t {
    None = 0,
    WrongVersion = 1,
    WrongKey = 2,
    MalformedFrame = 3,
    FrameTooLarge = 4,
    RateLimit = 5,
    TooManyConnections = 6,
    HelloTimeout = 7,
    IdleTimeout = 8,
    ProtocolOrder = 9,  // a frame the connection's state does not allow (no hello first, ...)
    ServerStopping = 10,
};

struct TournamentSeat {
    std::string playerId;
    std::string playerName;
    bool isBot = false;
};

struct RankingEntry {
    std::string playerId;
    std::uint32_t score = 0;
    bool quit = false;  // left before reporting a final score
};

struct Message {
    MessageType type = MessageType::Ping;

    std::uint16_t protocolVersion = 0;  // Hello
    std::string applicationKey;         // Hello; a secret: never logged
    std::string playerName;             // Hello
    std::string playerId;               // Welcome
    RefuseReason reason = RefuseReason::None;
    std::string text;  // Refuse: the reason in plain words
    std::string kind;  // JoinLobby, TournamentStart
    std::uint16_t waiting = 0;
    std::uint16_t seats = 0;
    std::string tournamentName;
    std::uint32_t timeSeconds = 0;
    std::int32_t seed = 0;
    std::vector<TournamentSeat> players;  // TournamentStart: every seat, the receiver's too
    std::string sender;                   // Payload
    std::vector<std::uint8_t> data;       // Payload
    std::uint32_t score = 0;              // Score, FinalScore
    std::vector<RankingEntry> ranking;    // TournamentEnd: best first
};

}  // namespace netplay
