// The engine's own cost of one poll cycle: the poll tick writes the poll frame, the six-byte reply
// comes back (in one chunk or byte by byte) and is handed to a sink that does nothing.
// Timers are fired directly, so the figure is the engine's and not a test clock's.

#include "link/LinkEngine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace vorn::link;

class BenchTimer : public Timer {
public:
    explicit BenchTimer(int interval) : m_interval(interval) {}
    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void setInterval(int ms) override { m_interval = ms; }
    int interval() const override { return m_interval; }
    bool m_active = false;
    int m_interval;
};

class BenchTimers : public TimerFactory {
public:
    std::unique_ptr<Timer> createTimer(int intervalMs, TimerKind, TimerPrecision) override
    {
        auto t = std::make_unique<BenchTimer>(intervalMs);
        all.push_back(t.get());
        return t;
    }
    std::vector<BenchTimer*> all;  // poll, second stage, silence, service: in creation order
};

class NullPort : public Port {
public:
    bool open(const std::string&, std::string&) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void setDtr(bool) override {}
    bool write(std::span<const std::uint8_t> bytes) override
    {
        written += bytes.size();
        return true;
    }
    bool m_open = false;
    std::size_t written = 0;
};

void pollCycle(benchmark::State& state, bool byteByByte)
{
    NullPort port;
    BenchTimers timers;
    LinkEngine engine(port, timers);
    std::uint64_t shown = 0;
    LinkEvents ev;
    ev.liveValues = [&](std::uint8_t t, std::uint8_t, std::uint8_t) { shown += t; };
    engine.setEvents(ev);
    std::string err;
    (void)engine.open("bench", err);
    engine.startPolling();
    BenchTimer* poll = timers.all[0];
    const std::uint8_t reply[6] = {0x02, 0x40, 0x21, 0x80, 0x00, 0x03};
    for (auto _ : state) {
        poll->onFired();
        if (byteByByte) {
            for (std::size_t i = 0; i < 6; ++i)
                port.onBytes(std::span<const std::uint8_t>(reply + i, 1));
        } else {
            port.onBytes(std::span<const std::uint8_t>(reply, 6));
        }
    }
    benchmark::DoNotOptimize(shown);
    if (engine.stats().pollRepliesAccepted != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a reply was not accepted");
    state.SetItemsProcessed(state.iterations());
}

void BM_PollCycleOneChunk(benchmark::State& state) { pollCycle(state, false); }
void BM_PollCycleSixChunks(benchmark::State& state) { pollCycle(state, true); }

}  // namespace

BENCHMARK(BM_PollCycleOneChunk);
BENCHMARK(BM_PollCycleSixChunks);
BENCHMARK_MAIN();
