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
         "2 whole replies were not accepted and had no spoilt or late reply before them; at most 0"},
        {"a sound reply refused", [](SoakRun& r) { r.seen.polls.erase(r.seen.polls.begin() + 3); },
         "1 whole reply was not accepted"},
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

TEST(Verdict, WholeRepliesMissedAtALossOrASecondStageAreAllowedOnePerCause)
{
    SoakRun run = soundRun();
    // Two sound replies with no spoilt reply before them not accepted.
    run.seen.polls.erase(run.seen.polls.begin() + 3);
    run.seen.polls.erase(run.seen.polls.begin());
    run.seen.losses = {{8, 3.3}};
    EXPECT_NE(verdictOf(run).find("FAIL"), std::string::npos) << "a loss accounts for one of the two";
    run.seen.discards = 1;
    EXPECT_NE(verdictOf(run).find("PASS"), std::string::npos) << verdictOf(run);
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
        int lineChanges;
        bool passes;
    } cases[] = {
        {8, 0, true},   // all of them
        {6, 0, true},   // one out of step, one at the end
        {5, 0, false},  // one more missing
        {5, 1, true},   // ... on a new line
        {9, 0, false},  // more than the unit sent whole
        {0, 2, false},  // none at all
    };
    for (const auto& c : cases) {
        Report r("test");
        judgePollCount(log, c.accepted, c.lineChanges, r);
        EXPECT_EQ(r.passed(), c.passes) << c.accepted << " accepted, " << c.lineChanges << " new lines\n" << r.text();
    }
}
