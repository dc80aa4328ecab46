#pragma once
// The conversation with the control unit: polls, requests, two-stage sends, reply reading and
// dispatch. Plain C++: time and the serial port reach it only through Timer and Port, and what it
// learns leaves it through the callbacks of LinkEvents.
//
// One expectation at a time: the tool sends, at most one reply is outstanding, and what that reply
// is comes from ReplyMode, not from the reply.

#include "link/Frames.h"
#include "link/Operation.h"
#include "link/Port.h"
#include "link/Timer.h"
#include "model/Clock.h"
#include "model/ConfigBlock.h"
#include "model/LinkState.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn::link {

enum class ReplyMode : int {
    Poll = 0,                  // the next bytes are a poll reply
    Configuration = 1,         // a 34-byte configuration reply is awaited
    RegisterWritePending = 3,  // a register frame waits for the second-stage timer
    Diagnostics = 4,           // a 34-byte diagnostics reply is awaited
    BlockPending = 5,          // the configuration frame waits for the second-stage timer
};

struct LinkStats {
    std::uint64_t pollsSent = 0;
    std::uint64_t pollRepliesAccepted = 0;
    std::uint64_t configRepliesAccepted = 0;
    std::uint64_t diagRepliesAccepted = 0;
    std::uint64_t repliesRefused = 0;   // wrong length, lead or trail
    std::uint64_t bytesDiscarded = 0;   // arrived while a second stage waited
    std::uint64_t framesWritten = 0;
    std::uint64_t bytesWritten = 0;
};

struct LinkEvents {
    // A valid poll reply while no emulation runs: TPS, lambda, motor position.
    std::function<void(std::uint8_t tps, std::uint8_t lambda, std::uint8_t position)> liveValues;
    // A valid poll reply while an emulation runs: its state code (byte 4). Returns whether polling
    // goes on. The handler may start a request of its own (reading the configuration back).
    std::function<bool(std::uint8_t code)> emulationCode;
    // A valid configuration reply (lead 0x01), all 34 bytes.
    std::function<void(const model::ConfigBytes& block)> configuration;
    // A valid diagnostics reply (lead 0x02), all 34 bytes.
    std::function<void(const std::array<std::uint8_t, 34>& block)> diagnostics;
    // The link opened, was closed, or was lost (with a plain reason).
    std::function<void(model::LinkState state, const std::string& reason)> linkState;
    // A reply was refused (for the status bar's counters); optional.
    std::function<void()> replyRefused;
    // An operation was asked for while the port is not open; nothing was sent.
    std::function<void()> notConnected;
    // A frame went out whole (polls included): the operation it belongs to, what it is, its
    // bytes and when its last byte leaves the line; optional.
    std::function<void(const SentFrame& frame)> frameSent;
    // An operation ended (after its asker has been told); optional.
    std::function<void(const OperationEnd& end)> operationEnded;
};

class LinkEngine {
public:
    static constexpr int kDefaultPollIntervalMs = 250;
    static constexpr int kSecondStageMs = 50;
    static constexpr int kSilenceMs = 200;
    static constexpr int kServiceStepMs = 50;
    // How long a request waits for the reply to the poll just sent before it goes out anyway. Six
    // bytes take 6.25 ms on the line; a unit that has not begun by then is taken to be silent.
    static constexpr int kPollReplyGuardMs = 60;
    // A request gives up on its reply when none has come this long after the reply's own line
    // time, counted from when the request left the line, and ends as silent. Nothing is sent for
    // it: the wire waits on as it always has, and a reply that still comes is handed on through
    // LinkEvents like any other, except one for comparing, which only its asker wanted.
    static constexpr int kReplyMarginMs = 300;
    [[nodiscard]] static constexpr int replyDeadlineMs() { return lineTimeMs(kBlockReplySize) + kReplyMarginMs; }

    // Whole milliseconds the line needs to send this many bytes at 9600 baud, 8N1 (ten bit times
    // a byte), rounded up.
    [[nodiscard]] static constexpr int lineTimeMs(std::size_t bytes)
    {
        return static_cast<int>((bytes * 10 * 1000 + 9599) / 9600);
    }

    LinkEngine(Port& port, TimerFactory& timers, LinkEvents events = {});
    ~LinkEngine();
    LinkEngine(const LinkEngine&) = delete;
    LinkEngine& operator=(const LinkEngine&) = delete;

    void setEvents(LinkEvents events) { m_events = std::move(events); }
    // The clock that dates the frames that leave (SentFrame::leavesLineAtMs); optional.
    void setClock(const model::Clock* clock) { m_clock = clock; }

    // Opens the port and raises DTR. On failure the reason is returned and the state stays Closed.
    [[nodiscard]] bool open(const std::string& portName, std::string& error);
    // Lowers DTR, closes the port and stops every timer. Nothing is sent.
    void close();
    [[nodiscard]] bool isOpen() const { return m_state == model::LinkState::Open; }
    [[nodiscard]] model::LinkState state() const { return m_state; }

    void setPollInterval(int ms);
    [[nodiscard]] int pollInterval() const;
    // Starts the poll timer (a running timer keeps its interval).
    void startPolling();
    void stopPolling();
    [[nodiscard]] bool isPolling() const;

    // The unit's lambda emulation. startEmulation() is a single command (c) that goes out in turn
    // with the other operations and after the reply to a poll still on its way: poll replies read
    // before the command has gone are live values, those after it emulation states. Stopping
    // sends nothing and leaves the poll as it is.
    std::uint64_t startEmulation(std::uint8_t command, OperationDone done = {});
    void stopEmulation();
    // For a tool that takes over a line on which an emulation runs (and for tests).
    void setEmulationActive(bool active) { m_emulationActive = active; }
    // Whether poll replies are emulation states: from the start command on, until stopped.
    [[nodiscard]] bool emulationActive() const { return m_emulationActive; }
    // A start was asked for and its command has not gone out yet.
    [[nodiscard]] bool emulationStarting() const { return m_emulationStarting; }
    // Whether an emulation read-out runs or its start command is on its way: what the emulation
    // buttons toggle.
    [[nodiscard]] bool emulationRunning() const { return m_emulationActive || m_emulationStarting; }

    // (a) request with a reply: the poll stops until the reply has been handled or refused.
    // Every operation returns its id (0 when the port was not open) and ends once, through done
    // and LinkEvents::operationEnded. A configuration read for comparing is handed to its asker
    // alone, never through LinkEvents::configuration.
    std::uint64_t readConfiguration(Purpose purpose = Purpose::ReadConfiguration, OperationDone done = {});
    std::uint64_t readDiagnostics(OperationDone done = {});
    // (a) with 0xFF, also arming the second-stage timer, which then finds nothing to send and
    // restarts the poll: used when an emulation ends.
    std::uint64_t readConfigurationAfterEmulation(OperationDone done = {});

    // (b) two-stage sends: the second stage goes out 50 ms later, then polling resumes.
    std::uint64_t queueRegisterWrite(int registerNumber, std::uint8_t value, OperationDone done = {});
    std::uint64_t sendConfiguration(const model::ConfigBytes& block, OperationDone done = {});
    // The block as it stands when its second stage leaves, not when it was asked for.
    // purpose: SendBlock, or SaveBehaviour for the lambda/TPS page's choices.
    std::uint64_t sendConfiguration(std::function<model::ConfigBytes()> blockWhenSent, OperationDone done = {},
                                    Purpose purpose = Purpose::SendBlock);

    // (c) a command without a reply: poll stopped, command written, poll started (fresh interval).
    std::uint64_t sendCommand(std::uint8_t code, OperationDone done = {});
    // The STAVJ register frame at once, then the store command as (c): eight bytes back to back.
    std::uint64_t storeToEeprom(std::uint8_t stavj, OperationDone done = {});

    // (d) the service record: seven frames 50 ms apart, polling resumes after the seventh.
    std::uint64_t writeServiceRecord(const std::array<ServiceField, 7>& fields, OperationDone done = {});
    [[nodiscard]] bool serviceRecordRunning() const;

    [[nodiscard]] ReplyMode replyMode() const { return m_replyMode; }
    // True while a configuration or diagnostics reply is awaited.
    [[nodiscard]] bool awaitingReply() const
    {
        return m_replyMode == ReplyMode::Configuration || m_replyMode == ReplyMode::Diagnostics;
    }
    [[nodiscard]] bool readInProgress() const { return m_reading; }
    [[nodiscard]] bool secondStagePending() const { return m_secondStage.has_value(); }
    // A poll went out and its reply has not been read yet (for at most kPollReplyGuardMs).
    [[nodiscard]] bool pollReplyOutstanding() const { return m_pollOutstanding; }
    [[nodiscard]] const LinkStats& stats() const { return m_stats; }
    // Operations asked for that have not ended yet.
    [[nodiscard]] std::size_t operationsOpen() const { return m_ops.size(); }
    // The request whose reply is awaited, if any.
    [[nodiscard]] std::optional<Operation> awaitedRequest() const;

private:
    using Action = std::function<void()>;
    enum class Tick { None, Poll, SecondStage, Service, PollGuard, ReplyDeadline };

    // Runs an operation now, or queues it behind an open read, a waiting second stage or operations
    // already waiting; operations never overtake each other. A request that expects a reply also
    // waits for the reply to a poll that is still on its way, which would otherwise be taken for the
    // request's reply; the configuration block (afterServiceRecord) waits for a running service
    // record.
    void perform(Action action, bool request = false, bool afterServiceRecord = false);
    void performRequest(Action action) { perform(std::move(action), /*request=*/true); }
    [[nodiscard]] bool operationWaiting() const;
    [[nodiscard]] bool mayRunNow(bool request, bool afterServiceRecord) const;
    void onPollGuard();
    void onReplyDeadline();
    void runDeferred();

    // Operations: admitted when asked for, ended once.
    std::uint64_t admit(Operation op, OperationDone done);
    std::uint64_t refuseNotOpen(Operation op, OperationDone done, bool say = true);
    [[nodiscard]] const Operation* find(std::uint64_t id) const;
    void end(std::uint64_t id, Outcome outcome, Refusal refusal = Refusal::None,
             std::span<const std::uint8_t> reply = {});
    void endAll(Outcome outcome);
    // The request just written now owns the reply; one that still waited is superseded.
    void awaitReply(std::uint64_t id);
    // The reply expectation is replaced by a second stage: a request still waiting is superseded.
    void supersedeAwaited();

    void onPollTick();
    void onSecondStage();
    void onServiceTick();
    void onSilence();
    void onBytes(std::span<const std::uint8_t> bytes);
    void onPortFailure(const std::string& reason);
    void onQueueMoved();
    // True (and the timer armed again) when the line still holds bytes written before: a pause
    // that must follow them has not begun yet.
    bool waitForLine(Timer& timer, int ms);

    void beginReceive();
    void takeBytes();
    [[nodiscard]] bool mayBeBehindPollReply() const;
    void finishRead();
    void dispatch(ReplyMode mode, std::span<const std::uint8_t> data);

    void deferTick(Tick tick, Action action);
    void stopTimer(Timer& timer, Tick tick);
    void startPollTimer();
    // Starts a second-stage or pacing timer so that its interval counts from when everything
    // written so far has left the line, not from when it was queued.
    void startAfterLine(Timer& timer, int ms);
    void restartAfterLine(Timer& timer, int ms);
    bool writeFrame(std::span<const std::uint8_t> frame, FrameRole role, std::uint64_t op, bool last = true);
    void loseLink(const std::string& reason);
    void stopAllTimers();

    Port& m_port;
    LinkEvents m_events;
    std::unique_ptr<Timer> m_obeznik;      // poll
    std::unique_ptr<Timer> m_zpozdeni;     // second stage, 50 ms one-shot
    std::unique_ptr<Timer> m_silence;      // ends a read after 200 ms without a byte
    std::unique_ptr<Timer> m_zpozServis;   // paces the service record
    std::unique_ptr<Timer> m_pollGuard;    // how long a request waits for a poll reply on its way
    std::unique_ptr<Timer> m_replyDeadline;  // how long a request waits for its reply
    bool m_pollOutstanding = false;
    // The guard gave up on a poll's reply, which has not come since. The next request written takes
    // it as its look-ahead; the poll's own reply or the next poll ends it.
    bool m_pollGivenUp = false;
    const model::Clock* m_clock = nullptr;
    // When the read in progress last took a byte (with a clock only).
    std::int64_t m_lastByteAtMs = 0;

    struct OpenOperation {
        Operation op;
        OperationDone done;
    };
    std::vector<OpenOperation> m_ops;
    std::uint64_t m_lastId = 0;
    // The reply the wire awaits: the request it answers (open until that request has ended),
    // what it is for, and whether a poll reply given up on may come before it.
    struct Awaited {
        std::uint64_t id = 0;
        Purpose purpose = Purpose::ReadConfiguration;
        bool lookAhead = false;
        bool open = true;
    };
    std::optional<Awaited> m_awaited;
    std::uint64_t m_secondStageOp = 0;  // the operation the second stage ends
    std::uint64_t m_serviceOp = 0;      // the service record being sent

    model::LinkState m_state = model::LinkState::Closed;
    ReplyMode m_replyMode = ReplyMode::Poll;
    bool m_emulationActive = false;
    bool m_emulationStarting = false;

    // Receive side.
    std::deque<std::uint8_t> m_inbox;      // arrived, not yet read
    bool m_reading = false;
    ReplyMode m_readMode = ReplyMode::Poll;
    std::size_t m_readWanted = 0;
    // A request's reply, or a late poll reply and the request's reply behind it (see takeBytes).
    std::array<std::uint8_t, kPollReplySize + kBlockReplySize> m_readBuf{};
    std::size_t m_readCount = 0;
    bool m_inDispatch = false;

    // Operations and timer ticks that came while a read was open, in the order they came.
    // Operations also wait while a second stage waits, so that nothing can replace it.
    struct Deferred {
        Tick tick;       // None: an operation
        Action action;
        bool request = false;             // waits for an outstanding poll reply too
        bool afterServiceRecord = false;  // waits for a running service record too
    };
    std::deque<Deferred> m_deferred;
    // A tick waits at most once; stopping its timer withdraws it.
    bool m_tickWaiting[6] = {false, false, false, false, false, false};
    bool m_runningDeferred = false;

    // The frame the second-stage timer will send (its own copy, so nothing can overwrite it), or
    // for the block, where it is taken from when it goes.
    struct SecondStage {
        std::vector<std::uint8_t> frame;
        std::function<model::ConfigBytes()> block;
        FrameRole role = FrameRole::RegisterWrite;
    };
    std::optional<SecondStage> m_secondStage;

    std::array<ServiceField, 7> m_serviceFields{};
    int m_serviceStep = 0;

    LinkStats m_stats;
};

}  // namespace vorn::link
