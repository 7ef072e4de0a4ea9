// A client's frames reach the server cut anywhere by the network: a byte at a time, across the
// length field, many in one read, a large frame in pieces. Each cut must give the same messages
// in the same order, and what the server relays (a burst shared with the other player) must arrive
// whole and in order too.

#include <gtest/gtest.h>

#include <thread>

#include "TournamentTestSupport.h"

namespace {

using namespace tournament_test;
using netplay::Message;
using netplay::MessageType;

struct Cut {
    const char* name;
    std::size_t piece;  // bytes per write; 0: the whole stream in one write
};

void PrintTo(const Cut& cut, std::ostream* out) {
    *out << cut.name;
}

class FrameStreamTest : public testing::TestWithParam<Cut> {};

// Ann's whole session as one byte stream: hello, join, then payloads of mixed sizes, the largest
// near the frame limit so that it spans several reads.
std::vector<std::vector<std::uint8_t>> annsPayloads() {
    std::vector<std::vector<std::uint8_t>> payloads;
    for (std::uint32_t i = 1; i <= 30; ++i)
        payloads.push_back(netplay::FrameCodec::scoreBytes(i));
    payloads.insert(payloads.begin() + 10, std::vector<std::uint8_t>(900, 0x5a));
    payloads.insert(payloads.begin() + 20, std::vector<std::uint8_t>(1, 0x01));
    return payloads;
}

TEST_P(FrameStreamTest, GivesTheSameMessagesInOrderHoweverItIsCut) {
    ServerThread server;
    RawClient bob(server.port());
    ASSERT_FALSE(welcomeAs(bob, "Bob").empty());
    ASSERT_TRUE(bob.join("classic"));
    ASSERT_TRUE(bob.nextOf(MessageType::LobbyStatus));

    std::vector<std::uint8_t> stream;
    auto append = [&stream](const Message& message) {
        const auto frame = netplay::FrameCodec::encode(message);
        stream.insert(stream.end(), frame.begin(), frame.end());
    };
    Message hello;
    hello.type = MessageType::Hello;
    hello.protocolVersion = netplay::FrameCodec::kVersion;
    hello.applicationKey = kKey;
    hello.playerName = "Ann";
    append(hello);
    Message join;
    join.type = MessageType::JoinLobby;
    join.kind = "classic";
    append(join);
    const auto payloads = annsPayloads();
    for (const auto& data : payloads) {
        Message payload;
        payload.type = MessageType::Payload;
        payload.data = data;
        append(payload);
    }

    RawClient ann(server.port());
    const std::size_t piece = GetParam().piece == 0 ? stream.size() : GetParam().piece;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const auto end = stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + piece));
        ASSERT_TRUE(ann.sendBytes({stream.begin() + static_cast<std::ptrdiff_t>(at), end}));
        // Small pieces each get a read of their own.
        if (piece < 64 && at % 97 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const auto welcome = ann.nextOf(MessageType::Welcome);
    ASSERT_TRUE(welcome.has_value());
    ASSERT_TRUE(ann.nextOf(MessageType::TournamentStart));
    ASSERT_TRUE(bob.nextOf(MessageType::TournamentStart));
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        const auto got = bob.next();
        ASSERT_TRUE(got.has_value()) << "payload " << i << " never came";
        ASSERT_EQ(got->type, MessageType::Payload) << "payload " << i;
        EXPECT_EQ(got->sender, welcome->playerId);
        EXPECT_EQ(got->data, payloads[i]) << "payload " << i << " out of order or changed";
    }
    // Nothing was refused on the way, and the connection still serves.
    Message ping;
    ping.type = MessageType::Ping;
    ASSERT_TRUE(ann.send(ping));
    EXPECT_FALSE(ann.closedByServer(std::chrono::milliseconds(200)));
}

INSTANTIATE_TEST_SUITE_P(Cuts, FrameStreamTest,
                         testing::Values(Cut{"OneByteAtATime", 1}, Cut{"AcrossTheLengthField", 2},
                                         Cut{"OddPieces", 7}, Cut{"LargerThanAFrame", 300},
                                         Cut{"AllInOneWrite", 0}),
                         [](const testing::TestParamInfo<Cut>& info) { return info.param.name; });

}  // namespace
