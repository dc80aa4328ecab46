/*
 * Turns the program's arguments into an Invocation, or into a Czech error text. The parser first
 * walks the whole list, collecting option values, option names and positional words, because
 * options may stand before the command they belong to. Only then does it look the command up in a
 * fixed table, which decides which options and how many files fit it. A new option therefore has
 * to be known in three places: takesValue or isFlag, the branches of the loop, and the table rows
 * that accept it.
 */
#include "cli/CommandLine.h"

#include "store/VehicleStore.h"

#include <array>

namespace vorn::cli {

namespace {

// One row of the command table. The views point at string literals, which live as long as the
// program; fileWords may stay empty where files is 0, since the count error has its own wording
// then.
struct CommandSpec {
    QStringView name;
    Command command;
    int files;                // how many .cfg files it takes
    QStringView fileWords;    // how the error names them
    QStringList options;      // the options it accepts besides --help / --version
};

// Built once, on the first call, and returned by reference, so the row pointers handed out by
// findCommand stay valid.
const std::array<CommandSpec, 7>& commands()
{
    static const std::array<CommandSpec, 7> kCommands{{
        {u"read", Command::Read, 1, u"jeden soubor .cfg",
         {QStringLiteral("--port"), QStringLiteral("--timeout"), QStringLiteral("--vehicle")}},
        {u"write", Command::Write, 1, u"jeden soubor .cfg",
         {QStringLiteral("--port"), QStringLiteral("--timeout"), QStringLiteral("--store"),
          QStringLiteral("--no-verify"), QStringLiteral("--vehicle")}},
        {u"show", Command::Show, 1, u"jeden soubor .cfg", {QStringLiteral("--json")}},
        {u"diff", Command::Diff, 2, u"dva soubory .cfg", {QStringLiteral("--json")}},
        {u"diag", Command::Diag, 0, u"",
         {QStringLiteral("--port"), QStringLiteral("--timeout"), QStringLiteral("--json"), QStringLiteral("--vehicle")}},
        {u"clear-errors", Command::ClearErrors, 0, u"", {QStringLiteral("--port"), QStringLiteral("--timeout")}},
        {u"monitor", Command::Monitor, 0, u"",
         {QStringLiteral("--port"), QStringLiteral("--timeout"), QStringLiteral("--count"), QStringLiteral("--csv")}},
    }};
    return kCommands;
}

// The match is exact, case included; nullptr means there is no such command.
const CommandSpec* findCommand(const QString& name)
{
    for (const auto& c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

// An option added here also needs its own branch in parseCommandLine: the last branch there reads
// the value as a positive number and stores it as the count.
bool takesValue(const QString& option)
{
    return option == u"--port" || option == u"--timeout" || option == u"--count" || option == u"--vehicle";
}

// The parser's last flag branch sets csv, so a flag added here without a branch of its own would
// switch that on.
bool isFlag(const QString& option)
{
    return option == u"--json" || option == u"--store" || option == u"--no-verify" || option == u"--csv";
}

// Base 10 is fixed, so "010" is 10 and "0x10" is refused. Empty text, stray letters and numbers
// too big for an int clear ok; "0" and "-5" convert but fail the range check.
std::optional<int> positiveNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

QString quoted(const QString& text) { return QStringLiteral("„%1“").arg(text); }

}  // namespace

// Without a default label a compiler can warn when a new command is in neither group; the last
// return covers a value outside the enumerators.
bool Invocation::usesPort() const
{
    switch (command) {
    case Command::Read:
    case Command::Write:
    case Command::Diag:
    case Command::ClearErrors:
    case Command::Monitor:
        return true;
    case Command::Help:
    case Command::Version:
    case Command::Show:
    case Command::Diff:
        return false;
    }
    return false;
}

// The first fault found ends the parsing with its text in error; on success error is left
// untouched.
std::optional<Invocation> parseCommandLine(const QStringList& arguments, QString& error)
{
    Invocation inv;
    QStringList positional;
    QStringList given;  // options given, to check them against the command
    bool help = false;
    bool version = false;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        // A lone "-" counts as a positional word, and so does everything after "--": "show --
        // -a.cfg" yields the file -a.cfg.
        if (optionsEnded || !arg.startsWith(u'-') || arg == u"-") {
            positional << arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
            continue;
        }
        // Only noted here, so a bad option elsewhere on the line is still reported instead of the
        // help.
        if (arg == u"--help" || arg == u"-h") {
            help = true;
            continue;
        }
        if (arg == u"--version" || arg == u"-V") {
            version = true;
            continue;
        }
        QString value;
        bool hasValue = false;
        // "--port=COM3" splits at index 6 into "--port" and "COM3". Only the first "=" counts, so
        // a value may contain others. With "--port=" the value is empty but hasValue is set, so
        // the next argument is not swallowed.
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0 && arg.startsWith(u"--")) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasValue = true;
        }
        if (takesValue(arg)) {
            if (!hasValue) {
                if (i + 1 >= arguments.size()) {
                    error = QStringLiteral("volba %1 potřebuje hodnotu").arg(arg);
                    return std::nullopt;
                }
                // Taken whatever it starts with, so "--count -5" reaches the number check and is
                // refused there; moving i keeps the loop from reading it again.
                value = arguments[++i];
            }
            if (arg == u"--port") {
                if (value.isEmpty()) {
                    error = QStringLiteral("volba --port potřebuje cestu k portu");
                    return std::nullopt;
                }
                inv.port = value;
            } else if (arg == u"--vehicle") {
                if (const auto refused = store::checkRegistration(value); refused != store::RegistrationError::None) {
                    error = QStringLiteral("--vehicle: %1").arg(store::registrationErrorText(refused));
                    return std::nullopt;
                }
                inv.vehicle = store::normalizedRegistration(value);
            } else {
                const auto number = positiveNumber(value);
                if (!number) {
                    error = arg == u"--timeout"
                        ? QStringLiteral("--timeout: čekám kladné celé číslo (milisekundy), ne %1").arg(quoted(value))
                        : QStringLiteral("--count: čekám kladné celé číslo, ne %1").arg(quoted(value));
                    return std::nullopt;
                }
                if (arg == u"--timeout")
                    inv.timeoutMs = *number;
                else
                    inv.count = *number;
            }
        } else if (isFlag(arg) && !hasValue) {
            if (arg == u"--json")
                inv.json = true;
            else if (arg == u"--store")
                inv.store = true;
            else if (arg == u"--no-verify")
                inv.verify = false;
            else
                inv.csv = true;
        } else {
            // Quotes the untouched argument, since arg may have lost its value: "--json=1" ends up
            // here and is named in full.
            error = QStringLiteral("neznámá volba %1").arg(quoted(arguments[i]));
            return std::nullopt;
        }
        // The bare name, without "=value", so that it compares with the table's entries.
        given << arg;
    }

    // Decided before the command is looked at, so help and version work with none or an unknown
    // one; help wins over version.
    if (help) {
        inv.command = Command::Help;
        return inv;
    }
    if (version) {
        inv.command = Command::Version;
        return inv;
    }
    if (positional.isEmpty()) {
        error = QStringLiteral("chybí příkaz");
        return std::nullopt;
    }
    const QString name = positional.takeFirst();
    const CommandSpec* entry = findCommand(name);
    if (!entry) {
        error = QStringLiteral("neznámý příkaz %1").arg(quoted(name));
        return std::nullopt;
    }
    inv.command = entry->command;
    // "--csv show a.cfg" passes the loop and is refused here, now that the command is known.
    for (const QString& option : given) {
        if (!entry->options.contains(option)) {
            error = QStringLiteral("volba %1 u příkazu %2 nemá smysl").arg(option, entry->name.toString());
            return std::nullopt;
        }
    }
    // The command's name is already taken off, so only files are counted: "diff a.cfg" leaves 1
    // where 2 are needed.
    if (positional.size() != entry->files) {
        error = entry->files == 0
            ? QStringLiteral("příkaz %1 nebere žádný soubor").arg(entry->name.toString())
            : QStringLiteral("příkaz %1 potřebuje %2").arg(entry->name.toString(), entry->fileWords.toString());
        return std::nullopt;
    }
    inv.files = positional;
    return inv;
}

QString usageText()
{
    return QStringLiteral(
        "Použití:\n"
        "  vornsim-cli [--port CESTA] [--timeout MS] [--vehicle SPZ] read SOUBOR.cfg\n"
        "      konfiguraci z ŘJ do souboru (34 bajtů, uloženo atomicky)\n"
        "  vornsim-cli [--port CESTA] [--timeout MS] [--vehicle SPZ] write SOUBOR.cfg [--store] [--no-verify]\n"
        "      pošle blok (0xEE, za 50 ms blok), přečte ho zpět a porovná (bez --no-verify),\n"
        "      s --store pak RAM->EEPROM\n"
        "  vornsim-cli show SOUBOR.cfg [--json]\n"
        "      32 registrů: číslo, registr, bajt, hodnota jako v okně, název z TESTER.INI\n"
        "  vornsim-cli diff A.cfg B.cfg [--json]\n"
        "      registry, které se liší\n"
        "  vornsim-cli [--port CESTA] [--timeout MS] [--vehicle SPZ] diag [--json]\n"
        "      diagnostický záznam ŘJ s texty stránky diagnostiky\n"
        "  vornsim-cli [--port CESTA] clear-errors\n"
        "      smaže čítače chyb v ŘJ (0x90)\n"
        "  vornsim-cli [--port CESTA] [--timeout MS] monitor [--count N] [--csv]\n"
        "      řádek za každou přijatou odpověď na dotaz: čas, TPS, lambda, poloha, napětí, režim zátěže\n"
        "  vornsim-cli --help | --version\n"
        "\n"
        "Port: --port, jinak Port= z TESTER.INI v aktuální složce. Čekání na odpověď ŘJ: --timeout\n"
        "(výchozí 2000 ms).\n"
        "--vehicle SPZ: read, write a diag se uloží i k vozidlu v data/vozidla (historie, diagnostika),\n"
        "jako v okně; nové vozidlo se založí.\n"
        "Návratové kódy: 0 hotovo (diff: bez rozdílů), 1 rozdíly (diff, kontrola po write),\n"
        "2 chybné argumenty, 3 port nelze otevřít nebo zmizel, 4 ŘJ neodpověděla včas,\n"
        "5 poškozený nebo nečitelný soubor .cfg, nebo soubor nelze zapsat.\n");
}

}  // namespace vorn::cli
