// The soak's verdict, fed a small made-up run: the sound run passes, and each way a tool can go
// wrong that the soak is there to catch fails it, by name.

#include "soak/Verdict.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorn::soak;

namespace {

Bytes poll(std::uint8_t tps, std::uint8_t lambda, std::uint8_t position) { return {0x02, tps, lambda, position, 0x00, 0x03}; }

// A configuration reply with register 21 (VolDorMax) at the value given.
Bytes config(std::uint8_t reg21)
{
    Bytes b(34, 0x28);
    b.front() = 0x01;
    b.back() = 0x03;
    b[21] = reg21;
    return b;
}

// A diagnostics reply whose mileage is the number given.
Bytes diag(std::uint8_t mileage)
{
    Bytes b(34, 0x00);
    b.front() = 0x02;
    b.back() = 0x03;
    b[1] = 23;
    b[10] = mileage;
    return b;
}

struct SoakRun {
    SentLog log;
    Seen seen;
};

// A run of a sound tool: the unit's record, and what the tool accepted, wrote and showed. The poll
// reply right behind the one with a pause inside is read out of step and not accepted, the last
// one was on the line when the run ended.
SoakRun soundRun()
{
    SoakRun run;
    auto& log = run.log;
    log.add({100, "poll", "whole", poll(10, 20, 30)});
    log.add({350, "poll", "late-reply", poll(11, 21, 31)});
    log.add({600, "config", "whole", config(50)});
    log.add({900, "poll", "pause-in-reply", poll(12, 22, 32)});
    log.add({1150, "poll", "whole", poll(13, 23, 33)});
    log.add({1400, "poll", "wrong-trail", {0x02, 14, 24, 34, 0x00, 0x00}});
    log.add({1650, "poll", "whole", poll(15, 25, 35)});
    log.add({2000, "diag", "whole", diag(1)});
    log.add({3000, "config", "whole", config(99)});
    log.add({3300, "poll", "whole", poll(16, 26, 36)});
    log.add({5000, "config", "whole", config(99)});
    log.add({6000, "diag", "whole", diag(2)});
    log.add({6100, "poll", "whole", poll(17, 27, 37)});  // on the line as the run ended

    auto& s = run.seen;
    s.polls = {{1, 0.1, {10, 20, 30}}, {2, 0.4, {11, 21, 31}}, {4, 1.7, {15, 25, 35}}, {8, 3.3, {16, 26, 36}}};
    s.configs = {{3, 0.6, config(50)}, {7, 3.0, config(99)}, {9, 5.0, config(99)}};
    s.diags = {{5, 2.0, diagTextsOf(diag(1))}, {10, 6.0, diagTextsOf(diag(2))}};
    s.writes = {{6, 2.5, 21, 99}};
    s.configsBeforeFinal = 2;
    s.diagsBeforeFinal = 1;
    s.lastDiagPage = diagTextsOf(diag(2));
    return run;
}

std::string verdictOf(const SoakRun& run)
{
    Report r("test");
    judge(run.log, run.seen, r);
    return r.text();
}

}  // namespace

TEST(Verdict, ASoundRunPasses)
{
    const std::string text = verdictOf(soundRun());
    EXPECT_NE(text.find("PASS"), std::string::npos) << text;
    EXPECT_NE(text.find("1: 1 in the next configuration"), std::string::npos) << text;
}

TEST(Verdict, EachWayOfGoingWrongFailsTheRunByName)
{
    const struct {
        const char* what;
        std::function<void(SoakRun&)> spoil;
        const char* named;  // a piece of the failure's text
    } cases[] = {
        {"a forged acceptance: a reading the unit never sent",
         [](SoakRun& r) { r.seen.polls.insert(r.seen.polls.begin() + 2, {4, 1.5, {99, 98, 97}}); },
         "accepted a live reading the unit never sent whole: TPS 99, lambda 98, position 97"},
        {"a forged configuration", [](SoakRun& r) { r.seen.configs[1].block = config(98); },
         "accepted a configuration the unit never sent whole"},
        {"a missing write: the unit never got it",
         [](SoakRun& r) {
             r.log.entries[8].bytes = config(50);
             r.log.entries[10].bytes = config(50);
             r.log.lastWholeConfig = config(50);
             r.seen.configs[1].block = r.seen.configs[2].block = config(50);
         },
         "register 21 was written as 99, but the next configuration (3.0 s) holds 50"},
        {"a write never read back", [](SoakRun& r) { r.seen.writes[0].seq = 11; },
         "register 21 was written as 99 and no configuration was read after it"},
        {"a stale block: the first configuration shown again for the second",
         [](SoakRun& r) { r.seen.configs[1].block = config(50); }, "accepted a stale configuration"},
        {"a repeated record", [](SoakRun& r) { r.seen.diags.insert(r.seen.diags.begin() + 1, r.seen.diags[0]); },
         "accepted a stale diagnostics record"},
        {"a reply with a pause inside taken for sound",
         [](SoakRun& r) { r.seen.polls.insert(r.seen.polls.begin() + 2, {4, 0.9, {12, 22, 32}}); },
         "accepted a live reading that went out spoilt (pause-in-reply"},
        {"a reply with a wrong trail taken for sound",
         [](SoakRun& r) { r.seen.polls.insert(r.seen.polls.begin() + 2, {4, 1.4, {14, 24, 34}}); },
         "went out spoilt (wrong-trail"},
        {"every poll reply refused", [](SoakRun& r) { r.seen.polls.clear(); },
         "[0.1 s of the unit's time] a whole poll reply was not accepted, with no spoilt or late reply before it"},
        {"a sound reply refused", [](SoakRun& r) { r.seen.polls.erase(r.seen.polls.begin() + 3); },
         "[3.3 s of the unit's time] a whole poll reply was not accepted"},
        {"a reading accepted before the unit sent it",
         [](SoakRun& r) { r.seen.polls[3].at = 3.1; }, "accepted a live reading before the unit had sent it"},
        {"a reply accepted long after it came (kept back and read later)",
         [](SoakRun& r) { r.seen.polls[3].at = 4.3; }, "accepted a stale live reading"},
        {"the last page is not the last record", [](SoakRun& r) { r.seen.lastDiagPage = diagTextsOf(diag(1)); },
         "at the end the diagnostics page shows"},
        {"the final diagnostics read refused", [](SoakRun& r) { r.seen.diags.pop_back(); },
         "the final diagnostics read was not accepted"},
        {"the final configuration is not the unit's last",
         [](SoakRun& r) { r.log.add({5500, "config", "whole", config(77)}); }, "the final configuration is not the last one"},
    };
    for (const auto& c : cases) {
        SoakRun run = soundRun();
        c.spoil(run);
        const std::string text = verdictOf(run);
        EXPECT_NE(text.find("FAIL"), std::string::npos) << c.what << "\n" << text;
        EXPECT_NE(text.find(c.named), std::string::npos) << c.what << "\n" << text;
    }
}

TEST(Verdict, AWholeReplyMissedIsExcusedOnlyByALossOrASecondStageAroundIt)
{
    SoakRun run = soundRun();
    // Two sound replies with no spoilt reply before them not accepted: at 0.1 s and at 3.3 s.
    run.seen.polls.erase(run.seen.polls.begin() + 3);
    run.seen.polls.erase(run.seen.polls.begin());
    run.seen.losses = {{8, 3.5}};
    std::string text = verdictOf(run);
    EXPECT_NE(text.find("FAIL"), std::string::npos) << "a loss excuses only what was on the line around it\n" << text;
    EXPECT_NE(text.find("[0.1 s of the unit's time] a whole poll reply was not accepted"), std::string::npos) << text;
    EXPECT_EQ(text.find("[3.3 s of the unit's time]"), std::string::npos) << text;
    run.seen.discards = {{1, 0.12}};
    text = verdictOf(run);
    EXPECT_NE(text.find("PASS"), std::string::npos) << text;

    // Moved away from what they excused, the same loss and discard excuse nothing.
    run.seen.losses = {{8, 4.5}};
    run.seen.discards = {{1, 1.2}};
    text = verdictOf(run);
    EXPECT_NE(text.find("[0.1 s of the unit's time]"), std::string::npos) << text;
    EXPECT_NE(text.find("[3.3 s of the unit's time]"), std::string::npos) << text;
}

// Forged runs of a tool that is wrong in a way a count of acceptances cannot show: each must fail.
TEST(Verdict, ASpoiltReplyTakenInsteadOfTheNextIdenticalWholeOneFails)
{
    // The unit sends the same reading twice, first with a pause inside, then whole.
    SoakRun run = soundRun();
    run.log.entries.insert(run.log.entries.begin() + 10, {{3600, "poll", "pause-in-reply", poll(18, 28, 38), 3290, 300},
                                                          {3850, "poll", "whole", poll(18, 28, 38), 3845, 1}});
    // A sound tool refuses the first and takes the second.
    run.seen.polls.push_back({11, 3.86, {18, 28, 38}});
    EXPECT_NE(verdictOf(run).find("PASS"), std::string::npos) << verdictOf(run);
    // This one takes the first (at its end) and misses the second: same content, same count.
    run.seen.polls.back().at = 3.61;
    run.seen.polls.back().read = 6;
    const std::string text = verdictOf(run);
    EXPECT_NE(text.find("FAIL"), std::string::npos) << text;
    EXPECT_NE(text.find("[3.6 s] accepted a live reading that went out spoilt (pause-in-reply"), std::string::npos) << text;
    EXPECT_NE(text.find("written with 300 ms of quiet inside, the first byte 320 ms before the acceptance; the tool "
                        "took it from a read of 6 bytes"),
              std::string::npos)
        << text;
}

// A reply with a pause inside taken whole is the line's doing only when the window's thread was
// held up, off a core, from the pause's start until too late to see 200 ms of quiet; otherwise
// the tool took a spoilt reply. A stall spent on a core is a frozen window.
TEST(Verdict, APausedReplyTakenWholeIsExcusedOnlyByAStallOfTheThreadOffACoreThroughThePause)
{
    struct Case {
        const char* name;
        std::string state;
        Seen::Stall stall;  // seconds, as the soak's clock
        bool passes;
        const char* says;
    };
    // The pause runs from 3.30 s to 3.60 s; a read of the first part after 3.40 s meets no quiet.
    const Case cases[] = {
        {"held up off a core from before the pause until after 3.40 s", "pause-in-reply", {3.29, 3.45, 0.01}, true,
         "live reading taken whole behind a stall"},
        {"the thread came back 20 ms into the pause", "pause-in-reply", {3.25, 3.32, 0.0}, false,
         "accepted a live reading that went out spoilt (pause-in-reply"},
        {"the stall began 20 ms into the pause", "pause-in-reply", {3.32, 3.45, 0.0}, false,
         "accepted a live reading that went out spoilt (pause-in-reply"},
        {"the stall ended before the last chance to see the quiet", "pause-in-reply", {3.29, 3.38, 0.0}, false,
         "accepted a live reading that went out spoilt (pause-in-reply"},
        {"the thread was busy on a core through the pause", "pause-in-reply", {3.29, 3.45, 0.12}, false,
         "accepted a live reading that went out spoilt (pause-in-reply"},
        {"a wrong trail is never the line's doing", "wrong-trail", {3.29, 3.45, 0.0}, false,
         "accepted a live reading that went out spoilt (wrong-trail"},
        {"a stall of 600 ms on a core is a frozen window", "pause-in-reply", {3.29, 3.95, 0.6}, false,
         "the window's thread was busy for 600 ms on a core without coming back to its event loop"},
    };
    for (const Case& c : cases) {
        SoakRun run = soundRun();
        run.log.entries.insert(run.log.entries.begin() + 10, {3600, "poll", c.state, poll(18, 28, 38), 3290, 300});
        run.seen.polls.push_back({11, 3.61, {18, 28, 38}, 1});
        run.seen.stalls = {c.stall};
        const std::string text = verdictOf(run);
        EXPECT_EQ(text.find("PASS") != std::string::npos, c.passes) << c.name << "\n" << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.name << "\n" << text;
    }
}

TEST(Verdict, ALossEarlyInTheRunExcusesNoSoundReplyRefusedLater)
{
    SoakRun run = soundRun();
    // A loss at 0.05 s; at 8 s a sound reply is refused, the next one taken.
    run.log.add({8000, "poll", "whole", poll(20, 30, 40)});
    run.log.add({8250, "poll", "whole", poll(21, 31, 41)});
    run.log.add({8500, "poll", "whole", poll(22, 32, 42)});
    run.seen.polls.push_back({11, 6.1, {17, 27, 37}});  // no longer the run's last
    run.seen.polls.push_back({12, 8.25, {21, 31, 41}});
    run.seen.losses = {{1, 0.05}};
    std::string text = verdictOf(run);
    EXPECT_NE(text.find("FAIL"), std::string::npos) << text;
    EXPECT_NE(text.find("[8.0 s of the unit's time] a whole poll reply was not accepted"), std::string::npos) << text;
    // The same loss right after that reply excuses it.
    run.seen.losses = {{1, 8.1}};
    text = verdictOf(run);
    EXPECT_NE(text.find("PASS"), std::string::npos) << text;
}

TEST(Verdict, EveryReplyOfABurstBehindASpoiltOneMayBeReadOutOfStep)
{
    // A configuration reply with a pause inside, and three poll replies queued behind it on the
    // line: none of the four can be read in step until the line goes quiet.
    SoakRun run = soundRun();
    run.log.entries.insert(run.log.entries.begin() + 10, {{3640, "config", "pause-in-reply", config(99), 3305, 300},
                                                          {3646, "poll", "whole", poll(40, 41, 42), 3641, 1},
                                                          {3652, "poll", "whole", poll(43, 44, 45), 3647, 1},
                                                          {3658, "poll", "whole", poll(46, 47, 48), 3653, 1}});
    std::string text = verdictOf(run);
    EXPECT_NE(text.find("PASS"), std::string::npos) << text;
    // The third after a quiet of 250 ms: a read begins afresh there, and a sound tool takes it.
    run.log.entries[13].firstMs = 3902;
    run.log.entries[13].ms = 3908;
    text = verdictOf(run);
    EXPECT_NE(text.find("[3.9 s of the unit's time] a whole poll reply was not accepted"), std::string::npos) << text;
}

TEST(Verdict, TheTimesOfTheUnitsRecordAreSetOnTheSoaksClock)
{
    // The unit started 1.5 s before the soak's clock: its 1.6 s are the soak's 0.1 s.
    SoakRun run = soundRun();
    for (auto& e : run.log.entries)
        e.ms += 1500;
    run.log.clockNs = 1'000'000'000;
    run.seen.clockNs = 2'500'000'000;
    EXPECT_NE(verdictOf(run).find("PASS"), std::string::npos) << verdictOf(run);
    run.seen.clockNs = 1'000'000'000;  // read as if they started together, nothing pairs
    EXPECT_NE(verdictOf(run).find("FAIL"), std::string::npos);
}

TEST(Verdict, ANewLineFoundLaterThanTheQuietRetryFails)
{
    const struct {
        std::vector<SentLog::LineEvent> events;
        bool passes;
        const char* named;
    } cases[] = {
        {{{1000, "hang-up"}, {4000, "replug"}, {5900, "first-bytes"}}, true, "1 of 1, slowest 1.90 s"},
        {{{4000, "replug"}, {4400, "first-bytes"}, {9000, "replug"}, {12600, "first-bytes"}}, false,
         "the tool took 3.60 s to find the new line"},
        {{{4000, "replug"}, {9000, "replug"}, {9300, "first-bytes"}}, false, "[4.0 s of the unit's time] the tool never came"},
        {{{9900, "replug"}}, true, "0 of 1"},  // plugged in as the run ended
    };
    for (const auto& c : cases) {
        SentLog log;
        log.add({10000, "poll", "whole", poll(1, 2, 3)});
        log.lineEvents = c.events;
        Report r("test");
        judgeReconnects(log, kReconnectLimitMs, r);
        EXPECT_EQ(r.passed(), c.passes) << r.text();
        EXPECT_NE(r.text().find(c.named), std::string::npos) << r.text();
    }
}

TEST(Verdict, AWriteJustAsTheLineWentOrWrittenOverIsNotHeldAgainstTheTool)
{
    SoakRun run = soundRun();
    run.log.entries[8].bytes = config(50);
    run.seen.configs[1].block = config(50);
    run.seen.losses = {{6, 2.9}};
    run.seen.writes[0].seq = 5;  // the loss came 0.4 s after the write
    run.seen.writes[0].at = 2.5;
    std::string text = verdictOf(run);
    EXPECT_NE(text.find("1 as the line went"), std::string::npos) << text;
    EXPECT_EQ(text.find("register 21 was written"), std::string::npos) << text;

    run.seen.losses = {{6, 4.0}};  // 1.5 s after: the unit had it by then
    text = verdictOf(run);
    EXPECT_NE(text.find("register 21 was written as 99, but the next configuration"), std::string::npos) << text;

    run.seen.losses.clear();
    run.seen.writes.push_back({6, 2.8, 21, 50});  // written back before the read
    text = verdictOf(run);
    EXPECT_NE(text.find("1 written over before it"), std::string::npos) << text;
    EXPECT_EQ(text.find("register 21 was written as 99"), std::string::npos) << text;
}

TEST(Verdict, ThePollCountOfTheRealProgramAccountsForEveryWholeReply)
{
    SentLog log;
    log.add({100, "poll", "whole", poll(1, 2, 3)});
    log.add({350, "poll", "garbage", {0x55, 0x66}});
    log.add({600, "poll", "whole", poll(1, 2, 3)});  // may be read out of step
    for (int i = 0; i < 6; ++i)
        log.add({850.0 + 250 * i, "poll", "whole", poll(1, 2, 3)});
    const struct {
        std::uint64_t accepted;
        std::vector<double> clicksMs;
        bool passes;
    } cases[] = {
        {8, {}, true},        // all of them
        {6, {}, true},        // one out of step, one at the end
        {5, {}, false},       // one more missing
        {5, {1300}, true},    // ... with a click just before it
        {4, {1300}, false},   // ... a click costs one reply at most
        {4, {1300, 1700}, true},
        {5, {5000}, false},   // ... with a click long after
        {9, {}, false},       // more than the unit sent whole
        {0, {}, false},       // none at all
    };
    for (const auto& c : cases) {
        Report r("test");
        judgePollCount(log, c.accepted, c.clicksMs, r);
        EXPECT_EQ(r.passed(), c.passes) << c.accepted << " accepted\n" << r.text();
    }
    // A new line the unit plugged in around a missed reply accounts for it as well.
    log.lineEvents = {{1300, "replug"}};
    Report r("test");
    judgePollCount(log, 5, {}, r);
    EXPECT_TRUE(r.passed()) << r.text();
}
