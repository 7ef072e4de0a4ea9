// What gateways exchange on NATS reads back as written, and a value cut short or padded reads as
// nothing rather than as a smaller lobby or another event.

#include <gtest/gtest.h>

#include <functional>

#include "BusCodec.h"

namespace {

using tournamentd::BusCodec;
using tournamentd::LobbyEntry;
using tournamentd::TournamentEvent;
using tournamentd::TournamentPlan;

// The kind holds a space and a three-byte UTF-8 character and the second human has no name, so
// text that is not plain ASCII and text of no length both take part in the round trip and in the
// cut and padded cases.
TournamentPlan samplePlan() {
    TournamentPlan plan;
    plan.id = 42001;
    plan.kind = "classic.4x4 \xe2\x9c\x93";
    plan.seed = 0x7ffffffe;
    plan.humans = {{"P1-g3", "Ann", "g3"}, {"P9-g4", "", "g4"}};
    plan.bots = 2;
    return plan;
}

// The sequence stays at its default, which the round trip below expects to be 0: this is the
// uncounted form of an event. The score does not fit a signed 32-bit number, and the data begins
// with a zero byte, so neither sign handling nor a stop at zero goes unnoticed.
TournamentEvent sampleEvent() {
    TournamentEvent event;
    event.type = TournamentEvent::Type::FinalScore;
    event.playerId = "P1-g3";
    event.score = 0xfffffff0u;
    event.data = {0, 1, 255};
    return event;
}

TEST(BusCodecTest, EveryValueReadsBackAsWritten) {
    const std::vector<LobbyEntry> waiting = samplePlan().humans;
    const auto bytes = BusCodec::encodeWaiting(waiting);
    const auto lobby = BusCodec::decodeWaiting(bytes.data(), bytes.size());
    ASSERT_TRUE(lobby);
    ASSERT_EQ(lobby->size(), 2u);
    EXPECT_EQ((*lobby)[1].playerId, "P9-g4");
    EXPECT_EQ((*lobby)[0].playerName, "Ann");
    EXPECT_EQ((*lobby)[1].gateway, "g4");
    const auto empty = BusCodec::encodeWaiting({});
    // An empty lobby is a value and not a failed read: the optional must be filled and hold a list
    // of no entries. The assertion comes first because the next line dereferences the result.
    ASSERT_TRUE(BusCodec::decodeWaiting(empty.data(), empty.size()));
    EXPECT_TRUE(BusCodec::decodeWaiting(empty.data(), empty.size())->empty());

    const auto planBytes = BusCodec::encodePlan(samplePlan());
    const auto plan = BusCodec::decodePlan(planBytes.data(), planBytes.size());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->id, 42001u);
    EXPECT_EQ(plan->kind, samplePlan().kind);
    EXPECT_EQ(plan->seed, 0x7ffffffe);
    EXPECT_EQ(plan->bots, 2u);
    ASSERT_EQ(plan->humans.size(), 2u);
    EXPECT_EQ(plan->humans[0].playerId, "P1-g3");

    const auto eventBytes = BusCodec::encodeEvent(sampleEvent());
    const auto event = BusCodec::decodeEvent(eventBytes.data(), eventBytes.size());
    ASSERT_TRUE(event);
    EXPECT_EQ(event->type, TournamentEvent::Type::FinalScore);
    EXPECT_EQ(event->playerId, "P1-g3");
    EXPECT_EQ(event->score, 0xfffffff0u);
    EXPECT_EQ(event->data, sampleEvent().data);
    EXPECT_EQ(event->sequence, 0u);
    auto counted = sampleEvent();
    // All eight bytes differ, so one that is dropped or read twice changes the number.
    counted.sequence = 0x0102030405060708u;
    const auto countedBytes = BusCodec::encodeEvent(counted);
    // The count is carried only when it is not 0, and then takes exactly 8 bytes more than the
    // same event without it.
    EXPECT_EQ(countedBytes.size(), eventBytes.size() + 8);
    const auto countedEvent = BusCodec::decodeEvent(countedBytes.data(), countedBytes.size());
    ASSERT_TRUE(countedEvent);
    EXPECT_EQ(countedEvent->sequence, counted.sequence);
    // A count of 0 is never sent: written out, it is a broken value.
    auto zero = eventBytes;
    // Eight zero bytes spell 0 in either byte order, and the length is that of a counted event, so
    // only the value 0 can be the ground for refusing it.
    zero.insert(zero.end(), 8, 0);
    EXPECT_FALSE(BusCodec::decodeEvent(zero.data(), zero.size()));
}

// The function objects hide which type is encoded, so one test body serves lobbies, plans and
// events alike.
struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters, digits or underscores.
    const char* name;
    std::function<std::vector<std::uint8_t>()> encode;
    std::function<bool(const std::vector<std::uint8_t>&)> decodes;
};

class BusCodecBrokenTest : public testing::TestWithParam<BrokenCase> {};

// Every shorter prefix and the value with a byte more fail to read.
TEST_P(BusCodecBrokenTest, ACutOrPaddedValueReadsAsNothing) {
    const auto bytes = GetParam().encode();
    // The whole value must read first; otherwise a decoder that refuses everything would pass the
    // checks below.
    ASSERT_TRUE(GetParam().decodes(bytes));
    // Starts at 0, so empty input is tried too. Each prefix is copied into a vector of its own, so
    // the bytes cut off do not lie behind it in the same buffer.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(GetParam().decodes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size)))
            << "cut to " << size;
    auto padded = bytes;
    padded.push_back(0);
    EXPECT_FALSE(GetParam().decodes(padded));
}

INSTANTIATE_TEST_SUITE_P(
    Values, BusCodecBrokenTest,
    testing::Values(
        BrokenCase{"Waiting", [] { return BusCodec::encodeWaiting(samplePlan().humans); },
                   [](const auto& b) { return BusCodec::decodeWaiting(b.data(), b.size()).has_value(); }},
        BrokenCase{"Plan", [] { return BusCodec::encodePlan(samplePlan()); },
                   [](const auto& b) { return BusCodec::decodePlan(b.data(), b.size()).has_value(); }},
        BrokenCase{"Event", [] { return BusCodec::encodeEvent(sampleEvent()); },
                   [](const auto& b) { return BusCodec::decodeEvent(b.data(), b.size()).has_value(); }},
        // Without its last 8 bytes a counted event is an uncounted one, as an older gateway sends.
        BrokenCase{"CountedEvent",
                   [] {
                       auto event = sampleEvent();
                       event.sequence = 7;
                       return BusCodec::encodeEvent(event);
                   },
                   [](const auto& b) {
                       const auto event = BusCodec::decodeEvent(b.data(), b.size());
                       // Cut by exactly 8 bytes, the value still decodes, but with sequence 0.
                       // Comparing with 7 makes that prefix count as not read, which the shared
                       // loop expects of every prefix.
                       return event && event->sequence == 7;
                   }}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST(BusCodecTest, AnEventOfAnUnknownTypeReadsAsNothing) {
    auto bytes = BusCodec::encodeEvent(sampleEvent());
    for (const std::uint8_t type : {0, 5, 200}) {
        // The type is the first byte of an encoded event. The rest stays as encoded, so a refusal
        // can only come from the type.
        bytes[0] = type;
        EXPECT_FALSE(BusCodec::decodeEvent(bytes.data(), bytes.size())) << int(type);
    }
}

// Each byte becomes two lowercase digits: 'a' is 61, '.' is 2e and 'b' is 62. The dot has to go
// because NATS splits subjects into tokens at dots.
TEST(BusCodecTest, HexKeepsAnyKindApartAndSafeForSubjects) {
    EXPECT_EQ(BusCodec::hex("a.b"), "612e62");
    // The length is given because a string built from the bare literal would end at its leading
    // zero byte.
    EXPECT_EQ(BusCodec::hex(std::string("\x00\xff", 2)), "00ff");
    EXPECT_EQ(BusCodec::hex(""), "");
}

}  // namespace
