// The command line of vornsim-unit and the control commands on its standard input.

#include "sim/Options.h"

#include <gtest/gtest.h>

using namespace vorn::sim;

TEST(VornsimOptions, ReadsEveryOptionWithItsValueApartOrAfterAnEqualsSign)
{
    std::string error;
    // Both spellings are mixed on one command line, so a value taken from the next argument must
    // not upset the option that follows it. The link path contains a space and still counts as one
    // argument.
    const auto o = parseOptions({"--seed", "42", "--baud=19200", "--fault", "pause-in-reply", "--fault-every=3",
                                 "--fault-after", "7", "--late-ms", "90", "--pause-ms=450", "--emulation-final",
                                 "21", "--ignore-stdin", "--verbose", "--link", "/tmp/vorn link",
                                 "--sent-log=/tmp/sent.log"},
                                error);
    // On failure the result is empty, and the checks below dereference it.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->baud, 19200);
    EXPECT_EQ(o->fault.fault, Fault::PauseInReply);
    EXPECT_EQ(o->fault.every, 3);
    EXPECT_EQ(o->fault.after, 7);
    // The option is given in milliseconds, while the setting is held in the simulator's own time
    // unit, hence the factor.
    EXPECT_EQ(o->fault.lateDelay, 90 * kMillisecond);
    EXPECT_EQ(o->fault.pause, 450 * kMillisecond);
    EXPECT_EQ(o->emulationFinal, std::optional<std::uint8_t>(21));
    EXPECT_TRUE(o->ignoreStdin);
    EXPECT_TRUE(o->verbose);
    EXPECT_EQ(o->linkPath, "/tmp/vorn link");
    EXPECT_EQ(o->sentLogPath, "/tmp/sent.log");
    EXPECT_FALSE(o->help);
}

TEST(VornsimOptions, KnowsEveryFaultByName)
{
    // The names come from faultName itself, so this is a round trip from value to name and back.
    // It relies on the faults being numbered without gaps from 0 to kFaultCount - 1.
    for (int f = 0; f < kFaultCount; ++f) {
        const auto name = std::string(faultName(static_cast<Fault>(f)));
        std::string error;
        const auto o = parseOptions({"--fault", name}, error);
        ASSERT_TRUE(o) << name << ": " << error;
        EXPECT_EQ(o->fault.fault, static_cast<Fault>(f));
    }
}

TEST(VornsimOptions, RefusesWhatItCannotUseAndSaysWhy)
{
    // The cases cover unknown names, numbers out of range, text that is not wholly a number such
    // as 5s, a value missing at the end of the line, and a value that is present but empty.
    const std::vector<std::string> cases[] = {
        {"--fault", "lightning"}, {"--baud", "-1"},          {"--fault-every", "0"},
        {"--emulation-final", "6"}, {"--seed", "x"},          {"--late-ms"},
        {"--pause-ms", "5s"},     {"--frobnicate"},           {"--seed="},
        {"--link"},               {"--link="},                {"--sent-log", ""},
    };
    for (const auto& args : cases) {
        // The string is new for each case, so a message left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(parseOptions(args, error)) << args.front();
        EXPECT_FALSE(error.empty()) << args.front();
    }
}

TEST(VornsimControl, SwitchesFaultsKeepingTheDelaysAndReadsStatsAndQuit)
{
    // The command line of a fault has no place for delays, so they must come from the settings in
    // force. 77 ms is set here to be recognised in the result.
    FaultSettings current;
    current.lateDelay = 77 * kMillisecond;
    std::string error;

    // The two numbers are the every and after counts, in that order. The line ending is part of
    // the input and must not spoil the last number.
    const auto fault = parseControl("fault short-reply 4 2\n", current, error);
    ASSERT_TRUE(fault) << error;
    EXPECT_EQ(fault->kind, ControlCommand::Kind::Fault);
    EXPECT_EQ(fault->fault.fault, Fault::ShortReply);
    EXPECT_EQ(fault->fault.every, 4);
    EXPECT_EQ(fault->fault.after, 2);
    EXPECT_EQ(fault->fault.lateDelay, 77 * kMillisecond);

    // Both counts may be left out; they then come back as 1 and 0.
    const auto plain = parseControl("fault none", current, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->fault.fault, Fault::None);
    EXPECT_EQ(plain->fault.every, 1);
    EXPECT_EQ(plain->fault.after, 0);

    EXPECT_EQ(parseControl("stats", current, error)->kind, ControlCommand::Kind::Stats);
    EXPECT_EQ(parseControl("replug\n", current, error)->kind, ControlCommand::Kind::Replug);
    // Spaces in front and a carriage return behind are ignored.
    EXPECT_EQ(parseControl("  quit\r", current, error)->kind, ControlCommand::Kind::Quit);

    // Refused are a missing or unknown fault name, an every count of 0, a negative after count,
    // and extra words behind commands that take none.
    for (const char* bad : {"fault", "fault nonsense", "fault garbage 0", "fault garbage 1 -1", "reboot", "stats now",
                            "replug /dev/pts/3"}) {
        EXPECT_FALSE(parseControl(bad, current, error)) << bad;
    }
}

TEST(VornsimOptions, ReadsTheCalibrationScenarioTheHeldThrottleAndTheProbe)
{
    std::string error;
    const auto o = parseOptions({"--scenario", "calibration", "--throttle=65", "--probe-lag-ms", "250",
                                 "--probe-bias-mv=-120"},
                                error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->calibrationScenario);
    EXPECT_EQ(o->throttle, 65.0);
    // The lag in milliseconds comes first and the bias in millivolts second. The bias may be
    // negative.
    EXPECT_EQ(o->probe, (ProbeBehaviour{250, -120}));
    EXPECT_FALSE(parseOptions({"--scenario", "racing"}, error));
    EXPECT_NE(error.find("unknown scenario"), std::string::npos);
    // 256 is one more than a throttle byte can hold.
    EXPECT_FALSE(parseOptions({"--throttle", "256"}, error));
    EXPECT_FALSE(parseOptions({"--probe-bias-mv", "1001"}, error));
}

TEST(VornsimControl, HoldsTheThrottleAndChangesTheProbe)
{
    std::string error;
    const auto held = parseControl("throttle 120", {}, error);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->kind, ControlCommand::Kind::Throttle);
    // The mode has to be checked along with the number, since sweep and script are also throttle
    // commands but name no position.
    EXPECT_EQ(held->throttleMode, ControlCommand::ThrottleMode::Held);
    EXPECT_EQ(held->throttle, 120.0);
    EXPECT_EQ(parseControl("throttle sweep", {}, error)->throttleMode, ControlCommand::ThrottleMode::Sweep);
    EXPECT_EQ(parseControl("throttle script", {}, error)->throttleMode, ControlCommand::ThrottleMode::Script);
    EXPECT_FALSE(parseControl("throttle -1", {}, error));
    const auto probe = parseControl("probe 300 -50", {}, error);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->probe, (ProbeBehaviour{300, -50}));
    // Without a second number the bias is 0.
    EXPECT_EQ(parseControl("probe 0", {}, error)->probe, (ProbeBehaviour{0, 0}));
    EXPECT_FALSE(parseControl("probe lazy", {}, error));
}
