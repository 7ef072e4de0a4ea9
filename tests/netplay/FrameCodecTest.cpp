/*
 * Round-trips messages through FrameCodec::encode and decode, then feeds decode hand-written bytes
 * it must turn down. A decode result carries a status, a message and the count of bytes consumed,
 * and the tests pin how these go together: a good frame is consumed whole, while an incomplete or
 * malformed one consumes nothing. The caller moves on by adding consumed to its position, so that
 * count matters as much as the status. The hand-written frames also fix the layout: a 4-byte
 * little-endian length, a version byte, a type byte, then the fields.
 */
#include "netplay/FrameCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using netplay::FrameCodec;
using netplay::Message;
using netplay::MessageType;
using Status = FrameCodec::Status;

// Fills the start message with values that are easy to lose: a negative seed, and one player of
// each bot flag, so a decoder that drops the sign or gives a constant flag is caught.
Message fullStart() {
    Message start;
    start.type = MessageType::TournamentStart;
    start.kind = "5d7a4c8e-1111-4222-8333-944455556666";
    start.tournamentName = "Classic";
    start.timeSeconds = 120;
    start.seed = -77;
    start.players = {{"P1", "Ann", false}, {"B2", "Bot", true}};
    return start;
}

// Uses EXPECT, not ASSERT, because gtest's ASSERT macros need a function returning void. After a
// failed decode the caller therefore still gets a message and goes on to its own checks.
Message decodeWhole(const std::vector<std::uint8_t>& bytes) {
    const auto result = FrameCodec::decode(bytes.data(), bytes.size());
    EXPECT_EQ(result.status, Status::Ok);
    EXPECT_EQ(result.consumed, bytes.size());
    return result.message;
}

TEST(FrameCodecTest, EveryMessageComesBackAsSent) {
    Message hello;
    hello.type = MessageType::Hello;
    hello.protocolVersion = 1;
    hello.applicationKey = "0123456789abcdef0123456789abcdef";
    // The ë takes two bytes in UTF-8, so the name is 4 bytes for 3 letters; a length counted in
    // letters would cut it short.
    hello.playerName = "Zoë";
    const Message helloBack = decodeWhole(FrameCodec::encode(hello));
    EXPECT_EQ(helloBack.type, MessageType::Hello);
    EXPECT_EQ(helloBack.protocolVersion, 1);
    EXPECT_EQ(helloBack.applicationKey, hello.applicationKey);
    EXPECT_EQ(helloBack.playerName, "Zoë");

    const Message start = decodeWhole(FrameCodec::encode(fullStart()));
    EXPECT_EQ(start.kind, fullStart().kind);
    EXPECT_EQ(start.tournamentName, "Classic");
    EXPECT_EQ(start.timeSeconds, 120u);
    EXPECT_EQ(start.seed, -77);
    // ASSERT stops the test here if the count is wrong, as the lines below index into the vector.
    ASSERT_EQ(start.players.size(), 2u);
    EXPECT_EQ(start.players[1].playerId, "B2");
    EXPECT_TRUE(start.players[1].isBot);
    EXPECT_FALSE(start.players[0].isBot);

    Message payload;
    payload.type = MessageType::Payload;
    payload.sender = "P7";
    payload.data = FrameCodec::scoreBytes(FrameCodec::kScoreQuit);
    const Message payloadBack = decodeWhole(FrameCodec::encode(payload));
    EXPECT_EQ(payloadBack.sender, "P7");
    EXPECT_EQ(payloadBack.data, (std::vector<std::uint8_t>{0x12, 0xeb, 0x34, 0x3c}));

    Message refuse;
    refuse.type = MessageType::Refuse;
    refuse.reason = netplay::RefuseReason::RateLimit;
    refuse.text = "slow down";
    const Message refuseBack = decodeWhole(FrameCodec::encode(refuse));
    EXPECT_EQ(refuseBack.reason, netplay::RefuseReason::RateLimit);
    EXPECT_EQ(refuseBack.text, "slow down");

    Message end;
    end.type = MessageType::TournamentEnd;
    // The second entry pairs a score of 0 with a set quit flag, so neither can stand in for the
    // other.
    end.ranking = {{"P1", 900, false}, {"P2", 0, true}};
    const Message endBack = decodeWhole(FrameCodec::encode(end));
    ASSERT_EQ(endBack.ranking.size(), 2u);
    EXPECT_EQ(endBack.ranking[0].score, 900u);
    EXPECT_TRUE(endBack.ranking[1].quit);

    Message closing;
    closing.type = MessageType::ServerClosing;
    closing.timeSeconds = 30;
    closing.text = "the server is closing";
    const Message closingBack = decodeWhole(FrameCodec::encode(closing));
    EXPECT_EQ(closingBack.type, MessageType::ServerClosing);
    EXPECT_EQ(closingBack.timeSeconds, 30u);
    EXPECT_EQ(closingBack.text, "the server is closing");

    // Nothing but the type is set here, so the type alone must survive the trip.
    for (MessageType type : {MessageType::Ping, MessageType::LeaveLobby}) {
        Message empty;
        empty.type = type;
        EXPECT_EQ(decodeWhole(FrameCodec::encode(empty)).type, type);
    }
}

TEST(FrameCodecTest, FramesFollowOneAnotherInAStream) {
    Message score;
    score.type = MessageType::Score;
    // Four different bytes, so one that is lost or swapped between encoding and decoding changes
    // the value.
    score.score = 0x01020304;
    std::vector<std::uint8_t> stream = FrameCodec::encode(score);
    const std::size_t first = stream.size();
    const auto second = FrameCodec::encode(fullStart());
    stream.insert(stream.end(), second.begin(), second.end());

    const auto one = FrameCodec::decode(stream.data(), stream.size());
    ASSERT_EQ(one.status, Status::Ok);
    EXPECT_EQ(one.consumed, first);
    EXPECT_EQ(one.message.score, 0x01020304u);
    // The first call was given both frames yet had to stop at the end of its own. Decoding resumes
    // at that offset with the remaining size, as a reader of a socket buffer would.
    const auto two = FrameCodec::decode(stream.data() + first, stream.size() - first);
    ASSERT_EQ(two.status, Status::Ok);
    EXPECT_EQ(two.message.type, MessageType::TournamentStart);
}

// The cuts run from 0 bytes to one short of the whole, so they fall inside the length prefix as
// well as inside the fields. Consuming nothing lets the caller keep its bytes and try again from
// the same start when more arrive.
TEST(FrameCodecTest, EveryCutOfAFrameWaitsForMore) {
    const auto bytes = FrameCodec::encode(fullStart());
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const auto result = FrameCodec::decode(bytes.data(), cut);
        EXPECT_EQ(result.status, Status::NeedMore) << "cut at " << cut;
        EXPECT_EQ(result.consumed, 0u);
    }
}

// A frame whose length is right but whose body lies: the decoder must refuse it, not read past it.
struct BadFrame {
    // Becomes the suffix of the generated test's name, so it must be unique and hold just letters,
    // digits or underscores.
    const char* name;
    std::vector<std::uint8_t> bytes;
    Status expected;
};

class FrameCodecBadFrameTest : public testing::TestWithParam<BadFrame> {};

TEST_P(FrameCodecBadFrameTest, IsRefused) {
    const BadFrame& frame = GetParam();
    const auto result = FrameCodec::decode(frame.bytes.data(), frame.bytes.size(), 1024);
    EXPECT_EQ(result.status, frame.expected);
    // A whole frame of another version or of a later type is stepped over; nothing else is.
    if (frame.expected == Status::WrongVersion || frame.expected == Status::UnknownType) {
        // The length prefix still tells where such a frame ends, so a reader can go on with the
        // next one. OtherVersion has length 2 and is consumed as 4 + 2 = 6 bytes.
        EXPECT_EQ(result.consumed, frame.bytes.size());
    } else {
        EXPECT_EQ(result.consumed, 0u);
    }
}

// The length counts what follows its own 4 bytes, so 2 (version and type) is the smallest that can
// be right. Type 0 is malformed, whereas 99 is merely unknown. OverTheLimit announces 0x0400 =
// 1024 bytes, which with the prefix makes 1028, over the limit of 1024. HugeLength guards the same
// sum: 0xffffffff + 4 would wrap to 3 in 32 bits and look small.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameCodecBadFrameTest,
    testing::Values(
        BadFrame{"ZeroLength", {0, 0, 0, 0}, Status::Malformed},
        BadFrame{"OnlyVersion", {1, 0, 0, 0, 1}, Status::Malformed},
        BadFrame{"UnknownType", {2, 0, 0, 0, 1, 99}, Status::UnknownType},
        BadFrame{"TypeZero", {2, 0, 0, 0, 1, 0}, Status::Malformed},
        BadFrame{"OtherVersion", {2, 0, 0, 0, 2, 12}, Status::WrongVersion},
        // A score with 3 of its 4 bytes.
        BadFrame{"TruncatedField", {5, 0, 0, 0, 1, 9, 1, 2, 3}, Status::Malformed},
        // A ping with a byte too many.
        BadFrame{"TrailingByte", {3, 0, 0, 0, 1, 12, 0}, Status::Malformed},
        // A welcome whose string claims 200 bytes and brings 1.
        BadFrame{"StringLongerThanFrame", {5, 0, 0, 0, 1, 2, 200, 0, 'x'}, Status::Malformed},
        // A payload whose byte string claims 4 GiB.
        BadFrame{"BytesLongerThanFrame", {8, 0, 0, 0, 1, 8, 0, 0, 0xff, 0xff, 0xff, 0xff}, Status::Malformed},
        // A start claiming 65535 seats in a handful of bytes.
        BadFrame{"SeatCountLies",
                 {16, 0, 0, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff},
                 Status::Malformed},
        // A bot flag of 2.
        BadFrame{"FlagNotZeroOrOne", {11, 0, 0, 0, 1, 11, 1, 0, 0, 0, 0, 0, 0, 0, 2}, Status::Malformed},
        // Announced over the 1 KiB limit: refused before the body arrives.
        BadFrame{"OverTheLimit", {0, 4, 0, 0, 1}, Status::TooLarge},
        BadFrame{"HugeLength", {0xff, 0xff, 0xff, 0xff}, Status::TooLarge}),
    [](const testing::TestParamInfo<BadFrame>& info) { return info.param.name; });

// The limit includes the length prefix and header: a limit equal to the encoded size passes, one
// byte less fails.
TEST(FrameCodecTest, TheLimitCountsTheWholeFrame) {
    Message payload;
    payload.type = MessageType::Payload;
    payload.data.assign(100, 7);
    const auto bytes = FrameCodec::encode(payload);
    EXPECT_EQ(FrameCodec::decode(bytes.data(), bytes.size(), bytes.size()).status, Status::Ok);
    EXPECT_EQ(FrameCodec::decode(bytes.data(), bytes.size(), bytes.size() - 1).status, Status::TooLarge);
    // No limit above the hard cap is honoured.
    payload.data.assign(FrameCodec::kMaxFrameSize, 7);
    // The data alone fills kMaxFrameSize, so the header pushes the frame over it. The limit passed
    // below equals the frame's size and would admit it if the cap did not come first.
    const auto giant = FrameCodec::encode(payload);
    EXPECT_EQ(FrameCodec::decode(giant.data(), giant.size(), giant.size()).status, Status::TooLarge);
}

// Compares with literal bytes, since a round trip would not notice if both directions used the
// same wrong order. 0x12, 0x21, 0x9a, 0x00 is the value 0x009a2112, lowest byte first.
TEST(FrameCodecTest, ScoreBytesAreLittleEndian) {
    EXPECT_EQ(FrameCodec::scoreBytes(FrameCodec::kScoreFinished),
              (std::vector<std::uint8_t>{0x12, 0x21, 0x9a, 0x00}));
    EXPECT_EQ(FrameCodec::scoreBytes(1), (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

}  // namespace
