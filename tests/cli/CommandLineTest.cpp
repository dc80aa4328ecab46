// What the command line of vornsim-cli accepts, and every way of getting it wrong.

#include "cli/CommandLine.h"

#include <gtest/gtest.h>

using namespace vorn::cli;

namespace {

// The list holds the arguments alone, without a program name in front, so the first entry can
// already be the command. An empty list yields an empty QStringList, which the refusal table uses
// for a bare call.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList out;
    // The tables are written in UTF-8 and one file name is Škoda.cfg, so the bytes must be decoded
    // as UTF-8 to compare equal to the expected QString.
    for (const char* a : list)
        out << QString::fromUtf8(a);
    return out;
}

}  // namespace

// Runs parseCommandLine over a table of valid calls and compares the parsed fields with the row.
// The rows mix options before and after the command, and "--name value" with "--name=value".
TEST(CommandLine, AcceptsEachCommandWithItsOptionsInAnyOrder)
{
    struct Case {
        std::initializer_list<const char*> arguments;
        Command command;
        QStringList files;
        // An empty string is what a call without --port must leave here.
        QString port;
        int timeoutMs;
        // The row values follow this order. verify is the odd one out: it is true unless
        // --no-verify is given, so "false, true, false, false" in the write row means store on and
        // verify off.
        bool json, store, verify, csv;
        // Empty when --count was not given, which keeps "no limit stated" apart from any number.
        std::optional<int> count;
    };
    // Rows without --timeout expect 2000, the default. After a bare "--" the name -odd.cfg counts
    // as a file although it starts with a dash. "read --help" becomes Help, and the missing file
    // of read is then no error.
    const Case cases[] = {
        {{"--port", "/dev/ttyUSB0", "read", "a.cfg"}, Command::Read, {"a.cfg"}, "/dev/ttyUSB0", 2000, false, false, true, false, {}},
        {{"read", "a.cfg", "--timeout=500", "--port=/dev/pts/3"}, Command::Read, {"a.cfg"}, "/dev/pts/3", 500, false, false, true, false, {}},
        {{"write", "a.cfg", "--store", "--no-verify"}, Command::Write, {"a.cfg"}, "", 2000, false, true, false, false, {}},
        {{"show", "--json", "Škoda.cfg"}, Command::Show, {"Škoda.cfg"}, "", 2000, true, false, true, false, {}},
        {{"diff", "a.cfg", "b.cfg"}, Command::Diff, {"a.cfg", "b.cfg"}, "", 2000, false, false, true, false, {}},
        {{"--timeout", "100", "diag", "--json"}, Command::Diag, {}, "", 100, true, false, true, false, {}},
        {{"clear-errors", "--port", "COM2"}, Command::ClearErrors, {}, "COM2", 2000, false, false, true, false, {}},
        {{"monitor", "--count", "5", "--csv"}, Command::Monitor, {}, "", 2000, false, false, true, true, 5},
        {{"show", "--", "-odd.cfg"}, Command::Show, {"-odd.cfg"}, "", 2000, false, false, true, false, {}},
        {{"--help"}, Command::Help, {}, "", 2000, false, false, true, false, {}},
        {{"read", "--help"}, Command::Help, {}, "", 2000, false, false, true, false, {}},
        {{"--version"}, Command::Version, {}, "", 2000, false, false, true, false, {}},
    };
    for (const auto& c : cases) {
        QString error;
        const auto inv = parseCommandLine(args(c.arguments), error);
        const std::string label = args(c.arguments).join(u' ').toStdString();
        // The checks below dereference inv, so a refused row has to end the test here instead of
        // merely being recorded.
        ASSERT_TRUE(inv.has_value()) << label << ": " << error.toStdString();
        EXPECT_EQ(inv->command, c.command) << label;
        // For these two commands just the command itself is compared; the remaining columns of
        // their rows are fillers that initialise the struct.
        if (c.command == Command::Help || c.command == Command::Version)
            continue;
        EXPECT_EQ(inv->files, c.files) << label;
        EXPECT_EQ(inv->port, c.port) << label;
        EXPECT_EQ(inv->timeoutMs, c.timeoutMs) << label;
        EXPECT_EQ(inv->json, c.json) << label;
        EXPECT_EQ(inv->store, c.store) << label;
        EXPECT_EQ(inv->verify, c.verify) << label;
        EXPECT_EQ(inv->csv, c.csv) << label;
        EXPECT_EQ(inv->count, c.count) << label;
    }
}

// The plate is trimmed at both ends, runs of inner blanks shrink to one and letters become
// capitals, so "1ab  2345" and " 1AB 2345 " both end as "1AB 2345".
TEST(CommandLine, TakesTheVehicleForReadWriteAndDiagNormalised)
{
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("read"), QStringLiteral("a.cfg"), QStringLiteral("--vehicle"), QStringLiteral("1ab  2345")},
          QStringList{QStringLiteral("--vehicle=1ab 2345"), QStringLiteral("write"), QStringLiteral("a.cfg")},
          QStringList{QStringLiteral("diag"), QStringLiteral("--vehicle"), QStringLiteral(" 1AB 2345 ")}}) {
        QString error;
        const auto inv = parseCommandLine(arguments, error);
        ASSERT_TRUE(inv.has_value()) << arguments.join(u' ').toStdString() << ": " << error.toStdString();
        EXPECT_EQ(inv->vehicle, QStringLiteral("1AB 2345"));
    }
    QString error;
    // Leaving --vehicle out is allowed and gives an empty plate. A plate written as blanks is a
    // different matter and is refused in the next test.
    EXPECT_TRUE(parseCommandLine({QStringLiteral("read"), QStringLiteral("a.cfg")}, error)->vehicle.isEmpty());
}

// Feeds invalid calls to parseCommandLine and expects no result plus an error text that tells the
// user which argument was wrong.
TEST(CommandLine, RefusesWrongArgumentsWithAReason)
{
    struct Case {
        std::initializer_list<const char*> arguments;
        // Matched as a substring, so a message may carry more text around the expected reason
        // without breaking the row.
        const char* reasonContains;
    };
    // The order within a group shows the fine distinctions. "--port" at the end lacks a value,
    // while "--port=" has an empty one and gets another message. In "--timeout -5" the -5 is read
    // as the value and rejected as not positive, not reported as an unknown option. A known option
    // with the wrong command is called senseless there, whereas "--store=yes" is unknown because
    // the flag takes no value.
    const Case cases[] = {
        {{}, "chybí příkaz"},
        {{"--port", "/dev/ttyUSB0"}, "chybí příkaz"},
        {{"erase", "a.cfg"}, "neznámý příkaz „erase“"},
        {{"read"}, "read potřebuje jeden soubor"},
        {{"read", "a.cfg", "b.cfg"}, "read potřebuje jeden soubor"},
        {{"diff", "a.cfg"}, "diff potřebuje dva soubory"},
        {{"diag", "a.cfg"}, "diag nebere žádný soubor"},
        {{"read", "a.cfg", "--port"}, "--port potřebuje hodnotu"},
        {{"read", "a.cfg", "--port="}, "--port potřebuje cestu"},
        {{"read", "a.cfg", "--timeout", "abc"}, "--timeout: čekám kladné celé číslo"},
        {{"read", "a.cfg", "--timeout", "0"}, "--timeout: čekám kladné celé číslo"},
        {{"read", "a.cfg", "--timeout", "-5"}, "--timeout: čekám kladné celé číslo"},
        {{"monitor", "--count", "0"}, "--count: čekám kladné celé číslo"},
        {{"read", "a.cfg", "--verbose"}, "neznámá volba „--verbose“"},
        {{"read", "a.cfg", "--json"}, "volba --json u příkazu read nemá smysl"},
        {{"show", "a.cfg", "--port", "/dev/ttyS0"}, "volba --port u příkazu show nemá smysl"},
        {{"write", "a.cfg", "--csv"}, "volba --csv u příkazu write nemá smysl"},
        {{"diag", "--store"}, "volba --store u příkazu diag nemá smysl"},
        {{"read", "a.cfg", "--store=yes"}, "neznámá volba „--store=yes“"},
        {{"read", "a.cfg", "--vehicle"}, "--vehicle potřebuje hodnotu"},
        {{"read", "a.cfg", "--vehicle", "  "}, "--vehicle: Zadejte SPZ vozidla."},
        {{"diag", "--vehicle", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, "--vehicle: SPZ je příliš dlouhá"},
        {{"monitor", "--vehicle", "1AB 2345"}, "volba --vehicle u příkazu monitor nemá smysl"},
        {{"show", "a.cfg", "--vehicle=1AB 2345"}, "volba --vehicle u příkazu show nemá smysl"},
    };
    for (const auto& c : cases) {
        QString error;
        const auto inv = parseCommandLine(args(c.arguments), error);
        const std::string label = args(c.arguments).join(u' ').toStdString();
        // EXPECT rather than ASSERT: nothing below dereferences inv, so the remaining rows still
        // run after a failure.
        EXPECT_FALSE(inv.has_value()) << label;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reasonContains))) << label << ": " << error.toStdString();
    }
}
