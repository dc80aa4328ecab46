// The soak's fault plan: repeatable from its seed, reaching every fault, and leaving the tool time
// to find each new line.

#include "soak/FaultPlan.h"

#include <gtest/gtest.h>

#include <set>

using namespace vorn::soak;

TEST(FaultPlan, TheSameSeedGivesTheSamePlanAndAnotherSeedAnother)
{
    FaultPlan a(42), b(42), c(43);
    std::string planA, planB, planC;
    for (int i = 0; i < 50; ++i) {
        const auto sa = a.next(), sb = b.next(), sc = c.next();
        // The command and both times go into one string, so a difference in any of them at any of
        // the 50 steps shows in a single comparison.
        planA += sa.command() + "/" + std::to_string(sa.holdMs) + "/" + std::to_string(sa.downMs) + ";";
        planB += sb.command() + "/" + std::to_string(sb.holdMs) + "/" + std::to_string(sb.downMs) + ";";
        planC += sc.command() + "/" + std::to_string(sc.holdMs) + "/" + std::to_string(sc.downMs) + ";";
    }
    EXPECT_EQ(planA, planB);
    EXPECT_NE(planA, planC);
}

TEST(FaultPlan, ReachesEveryFaultHangUpsAndReplugsAndGivesEachNewLineTime)
{
    FaultPlan plan(7);
    std::set<std::string> seen;
    // The seed is fixed, so these 2000 steps are the same on each run and a fault that never comes
    // up fails every time, not now and then.
    for (int i = 0; i < 2000; ++i) {
        const FaultStep s = plan.next();
        seen.insert(s.kind == FaultStep::Kind::Replug ? "replug" : s.fault);
        EXPECT_GE(s.every, 1);
        EXPECT_GE(s.after, 0);
        EXPECT_GE(s.holdMs, 3000);
        // Hang-ups and replugs both end in a new line, which the tool must first find, so they
        // have a longer minimum hold than the general 3000 ms.
        if (s.kind != FaultStep::Kind::Fault) {
            EXPECT_GE(s.holdMs, FaultPlan::kMinHoldAfterReplugMs) << s.command();
        }
        if (s.kind == FaultStep::Kind::HangUp) {
            EXPECT_EQ(s.command(), "fault hang-up 1 0");
            EXPECT_GT(s.downMs, 0);
        }
    }
    std::set<std::string> expected(FaultPlan::faultNames().begin(), FaultPlan::faultNames().end());
    expected.insert({"hang-up", "replug"});
    // Equality checks both ways: a fault never reached fails, and so does a name missing from the
    // list.
    EXPECT_EQ(seen, expected);
}
