// Every operation the tool asks of the unit against every way it can end: answered (or sent),
// refused, silent, line lost, superseded and not connected. Each ends exactly once, tagged with
// what it was for, to its asker and to the engine's listeners alike.

#include "EngineFixture.h"

#include <optional>

using namespace vorn::testing;
using vorn::link::LinkEngine;
using vorn::link::Operation;
using vorn::link::OperationDone;
using vorn::link::OperationEnd;
using vorn::link::Outcome;
using vorn::link::Purpose;
using vorn::link::Refusal;

namespace {

struct OutcomeRow {
    const char* what;
    std::function<std::uint64_t(LinkEngine&, OperationDone)> ask;
    Purpose purpose;
    Bytes reply;  // empty: no reply is awaited
    bool supersededByAnother;  // asked for twice, the first ends superseded
};

std::vector<OutcomeRow> outcomeRows()
{
    const Bytes config = EngineFixture::block(0x01, 0x21);
    const Bytes record = EngineFixture::block(0x02, 0x31);
    std::array<vorn::link::ServiceField, 7> fields{};
    return {
        {"read configuration", [](auto& e, auto d) { return e.readConfiguration(Purpose::ReadConfiguration, d); },
         Purpose::ReadConfiguration, config, true},
        {"read for comparing", [](auto& e, auto d) { return e.readConfiguration(Purpose::CompareRead, d); },
         Purpose::CompareRead, config, true},
        {"read back after an emulation", [](auto& e, auto d) { return e.readConfigurationAfterEmulation(d); },
         Purpose::ReadBack, config, true},
        {"read diagnostics", [](auto& e, auto d) { return e.readDiagnostics(d); }, Purpose::ReadDiagnostics, record,
         true},
        {"send the block", [](auto& e, auto d) { return e.sendConfiguration(vorn::model::ConfigBlock().bytes(), d); },
         Purpose::SendBlock, {}, false},
        {"write a register", [](auto& e, auto d) { return e.queueRegisterWrite(21, 0x42, d); },
         Purpose::WriteRegister, {}, false},
        {"store to EEPROM", [](auto& e, auto d) { return e.storeToEeprom(0x45, d); }, Purpose::StoreToEeprom, {},
         false},
        {"reload from EEPROM", [](auto& e, auto d) { return e.sendCommand(0x60, d); }, Purpose::LoadFromEeprom, {},
         false},
        {"factory reset", [](auto& e, auto d) { return e.sendCommand(0x50, d); }, Purpose::FactoryReset, {}, false},
        {"clear errors", [](auto& e, auto d) { return e.sendCommand(0x90, d); }, Purpose::ClearErrors, {}, false},
        {"service record", [fields](auto& e, auto d) { return e.writeServiceRecord(fields, d); },
         Purpose::ServiceRecord, {}, true},
        {"start an emulation", [](auto& e, auto d) { return e.startEmulation(0x70, d); }, Purpose::StartEmulation, {},
         false},
    };
}

class OperationOutcomes : public EngineFixture {
public:
    // Opens the line; the first poll has been answered.
    void openQuietLine()
    {
        ended.clear();
        configs.clear();
        diags.clear();
        asked.clear();
        openAndPoll(250);
        clock.advance(250);
        port.deliver(pollReply(1, 2, 3));
        clock.advance(10);  // the poll has left the line
        takeFrames();
    }
    void finish()
    {
        engine.close();
        clock.advance(1000);
    }
    std::uint64_t ask(const OutcomeRow& row)
    {
        return row.ask(engine, [this](const OperationEnd& e) { asked.push_back(e); });
    }
    // The one end the asker heard, checked against what the listeners heard.
    std::optional<OperationEnd> theEnd(const char* what, std::uint64_t id)
    {
        std::vector<OperationEnd> own;
        for (const auto& e : ended)
            if (e.operation.id == id)
                own.push_back(e);
        std::vector<OperationEnd> mine;
        for (const auto& e : asked)
            if (e.operation.id == id)
                mine.push_back(e);
        EXPECT_LE(mine.size(), 1u) << what << ": an operation ends once";
        EXPECT_EQ(own.size(), mine.size()) << what << ": the listeners hear what the asker hears";
        if (mine.empty())
            return std::nullopt;
        return mine.front();
    }
    std::vector<OperationEnd> asked;
};

}  // namespace

TEST_F(OperationOutcomes, EachOperationEndsOnceWithItsOutcomeForEveryWayItCanEnd)
{
    for (const auto& row : outcomeRows()) {
        const bool request = !row.reply.empty();
        SCOPED_TRACE(row.what);

        // Answered (a request) or sent (everything else).
        openQuietLine();
        std::uint64_t id = ask(row);
        ASSERT_NE(id, 0u);
        EXPECT_FALSE(theEnd(row.what, id) && request) << "a request is not over before its reply";
        clock.advance(5);
        if (request)
            port.deliver(row.reply);
        clock.advance(400);
        auto end = theEnd(row.what, id);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->operation.purpose, row.purpose);
        EXPECT_EQ(end->outcome, request ? Outcome::Answered : Outcome::Sent);
        if (request) {
            EXPECT_EQ(end->replyBytes, 34u);
            EXPECT_EQ(Bytes(end->reply.begin(), end->reply.end()), row.reply);
            const bool toTheBlock = row.purpose == Purpose::ReadConfiguration || row.purpose == Purpose::ReadBack;
            EXPECT_EQ(configs.size(), toTheBlock ? 1u : 0u) << "a read for comparing goes to its asker alone";
        }
        finish();

        if (request) {
            // Refused: wrong trail at once, too short once the line has been silent.
            openQuietLine();
            id = ask(row);
            Bytes bad = row.reply;
            bad.back() = 0x00;
            port.deliver(bad);
            end = theEnd(row.what, id);
            ASSERT_TRUE(end);
            EXPECT_EQ(end->outcome, Outcome::Refused);
            EXPECT_EQ(end->refusal, Refusal::WrongTrail);
            finish();

            openQuietLine();
            id = ask(row);
            port.deliver(Bytes(row.reply.begin(), row.reply.begin() + 20));
            clock.advance(LinkEngine::kSilenceMs);
            end = theEnd(row.what, id);
            ASSERT_TRUE(end);
            EXPECT_EQ(end->outcome, Outcome::Refused);
            EXPECT_EQ(end->refusal, Refusal::WrongLength);
            EXPECT_EQ(end->replyBytes, 20u);
            finish();

            // Silent: the reply's line time and the margin after the request left the line.
            openQuietLine();
            id = ask(row);
            clock.advance(LinkEngine::lineTimeMs(3) + LinkEngine::replyDeadlineMs() - 1);
            EXPECT_FALSE(theEnd(row.what, id));
            clock.advance(1);
            end = theEnd(row.what, id);
            ASSERT_TRUE(end);
            EXPECT_EQ(end->outcome, Outcome::Silent);
            finish();
        }

        // Line lost, while the operation waits behind a reply being read.
        openQuietLine();
        clock.advance(250);  // a poll ...
        port.deliver({0x02, 0x01});  // ... whose reply is being read
        id = ask(row);
        port.fail("hang-up");
        end = theEnd(row.what, id);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->outcome, Outcome::LineLost);
        finish();

        // Superseded: a request by the next request, the service record by the record asked again.
        if (row.supersededByAnother) {
            openQuietLine();
            id = ask(row);
            clock.advance(5);
            const std::uint64_t next = request ? engine.readDiagnostics() : ask(row);
            end = theEnd(row.what, id);
            ASSERT_TRUE(end);
            EXPECT_EQ(end->outcome, Outcome::Superseded);
            EXPECT_FALSE(theEnd(row.what, next)) << "the later one goes on";
            finish();
        }

        // Not connected: nothing sent, said at once.
        ended.clear();
        asked.clear();
        const int before = notConnected;
        port.clearWritten();
        id = ask(row);
        EXPECT_EQ(id, 0u);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front().outcome, Outcome::NotConnected);
        EXPECT_EQ(asked.front().operation.purpose, row.purpose);
        EXPECT_EQ(notConnected - before, row.purpose == Purpose::ReadBack ? 0 : 1);
        EXPECT_TRUE(port.written.empty());
    }
}

// A request still waiting is superseded by a second stage taking the line's expectation; a reply
// that comes after its request was given up as silent still reaches the block, never a compare.
TEST_F(OperationOutcomes, ARequestGivenUpAsSilentHandsALateReplyToTheBlockButNotToACompare)
{
    const Bytes config = block(0x01, 0x21);
    for (const Purpose purpose : {Purpose::ReadConfiguration, Purpose::CompareRead}) {
        openQuietLine();
        const auto id = engine.readConfiguration(purpose);
        clock.advance(1000);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended.front().operation.id, id);
        EXPECT_EQ(ended.front().outcome, Outcome::Silent);
        port.deliver(config);
        EXPECT_EQ(ended.size(), 1u) << "it ended once";
        EXPECT_EQ(configs.size(), purpose == Purpose::ReadConfiguration ? 1u : 0u);
        finish();
    }

    openQuietLine();
    const auto id = engine.readConfiguration();
    engine.queueRegisterWrite(5, 1);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended.front().operation.id, id);
    EXPECT_EQ(ended.front().outcome, Outcome::Superseded);
}

// The engine says what each frame is and which operation it belongs to, and when its last byte
// leaves the line.
TEST_F(OperationOutcomes, EveryFrameThatLeftSaysItsOperationRoleAndWhenItLeavesTheLine)
{
    openQuietLine();
    sent.clear();
    const auto store = engine.storeToEeprom(0x45);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].operation.id, store);
    EXPECT_EQ(sent[0].role, vorn::link::FrameRole::RegisterWrite);
    EXPECT_FALSE(sent[0].last);
    EXPECT_EQ(sent[1].role, vorn::link::FrameRole::Command);
    EXPECT_TRUE(sent[1].last);
    // Eight bytes back to back: the second frame's last byte leaves 8.33 ms after the first began.
    EXPECT_EQ(sent[1].leavesLineAtMs - sent[0].leavesLineAtMs, LinkEngine::lineTimeMs(8) - LinkEngine::lineTimeMs(5));

    sent.clear();
    clock.advance(500);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().role, vorn::link::FrameRole::Poll);
    EXPECT_EQ(sent.front().operation.id, 0u);

    sent.clear();
    vorn::model::ConfigBlock b;
    b.setReg(9, 0x77);
    const auto block = engine.sendConfiguration(b.bytes());
    clock.advance(100);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].operation.purpose, Purpose::SendBlock);
    EXPECT_EQ(sent[0].role, vorn::link::FrameRole::Command);
    EXPECT_EQ(sent[1].operation.id, block);
    EXPECT_EQ(sent[1].role, vorn::link::FrameRole::Block);
    EXPECT_EQ(sent[1].bytes, Bytes(b.bytes().begin(), b.bytes().end()));
}

// The block goes as it stands when its second stage leaves.
TEST_F(OperationOutcomes, TheBlockIsTakenWhenItsSecondStageLeaves)
{
    openQuietLine();
    vorn::model::ConfigBlock b;
    engine.sendConfiguration([&b] { return b.bytes(); });
    b.setReg(12, 0x5A);  // edited after the click, before the block went
    clock.advance(100);
    const auto frames = takeFrames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[1][12], 0x5A);
}
