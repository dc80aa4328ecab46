/*
 * Builds the Czech texts for frames that went out, operations that failed, a noisy line, the
 * outcome of a comparing read, start-up problems and the sync state. Private helpers supply the
 * parts: requestName() and sendName() name an operation and reason() says how it ended, while
 * writeNotice() and failureText() decide whether anything is said at all. Nothing is kept between
 * calls, so the functions can be called in any order.
 */
#include "app/StatusWords.h"

#include "link/Frames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vorn::app {

namespace {

using link::Purpose;

// The operation as its failure names it.
QString requestName(Purpose p)
{
    switch (p) {
    case Purpose::ReadConfiguration: return QStringLiteral("Konfigurace z ŘJ");
    case Purpose::CompareRead: return QStringLiteral("Konfigurace z ŘJ k porovnání");
    case Purpose::ReadBack: return QStringLiteral("Konfigurace z ŘJ po emulaci");
    case Purpose::ReadDiagnostics: return QStringLiteral("Diagnostika z ŘJ");
    // Purposes that are not reads get an empty name. A new purpose for which expectsReply() holds
    // needs a case above, or failureText() would start its sentence without a subject.
    default: return {};
    }
}

QString sendName(const link::Operation& op)
{
    switch (op.purpose) {
    case Purpose::SendBlock: return QStringLiteral("celá konfigurace");
    case Purpose::SaveBehaviour: return QStringLiteral("chování lambdy (celá konfigurace)");
    case Purpose::WriteRegister: return QStringLiteral("registr %1 = %2").arg(op.registerNumber).arg(op.value);
    case Purpose::StoreToEeprom: return QStringLiteral("RAM->EEPROM");
    case Purpose::LoadFromEeprom: return QStringLiteral("EEPROM->RAM");
    case Purpose::FactoryReset: return QStringLiteral("tovární RESET");
    case Purpose::ClearErrors: return QStringLiteral("smazání chyb");
    case Purpose::ServiceRecord: return QStringLiteral("servisní záznam");
    case Purpose::StartEmulation:
        // Just the EmulationLoad code gives the "zvýšené" text; any other code of this purpose
        // reads as "volnoběh".
        return op.code == link::cmd::EmulationLoad ? QStringLiteral("spuštění emulace zvýšené")
                                                   : QStringLiteral("spuštění emulace volnoběh");
    case Purpose::Command: return QStringLiteral("příkaz %1").arg(op.code, 2, 16, QLatin1Char('0')).toUpper();
    default: return {};
    }
}

QString reason(const link::OperationEnd& end)
{
    using link::Outcome;
    using link::Refusal;
    switch (end.outcome) {
    case Outcome::Silent: return QStringLiteral("ŘJ neodpověděla");
    case Outcome::LineLost: return QStringLiteral("spojení přerušeno");
    case Outcome::Superseded: return QStringLiteral("nahrazeno novějším požadavkem");
    case Outcome::NotConnected: return QStringLiteral("ŘJ není připojena");
    case Outcome::Refused:
        switch (end.refusal) {
        case Refusal::WrongLength: return QStringLiteral("odpověď odmítnuta (%1 z 34 bajtů)").arg(end.replyBytes);
        case Refusal::WrongLead: return QStringLiteral("odpověď odmítnuta (chybný první bajt)");
        case Refusal::WrongTrail: return QStringLiteral("odpověď odmítnuta (chybný poslední bajt)");
        // This break leaves the inner switch only, so a refusal without a detail gets the general
        // text below it.
        case Refusal::None: break;
        }
        return QStringLiteral("odpověď odmítnuta");
    case Outcome::Answered:
    // Both outcomes are successes with no reason to give; failureText() returns before it asks for
    // one.
    case Outcome::Sent: break;
    }
    return {};
}

}  // namespace

std::optional<QString> writeNotice(const link::SentFrame& frame, const std::vector<int>& otherEdits)
{
    using link::FrameRole;
    switch (frame.role) {
    case FrameRole::Block: {
        // The other edits matter only for SaveBehaviour, where the technician asked for less than
        // the whole block that goes out. For other purposes the list is ignored.
        if (frame.operation.purpose != Purpose::SaveBehaviour || otherEdits.empty())
            return QStringLiteral("celá konfigurace");
        QStringList numbers;
        for (const int n : otherEdits)
            numbers << QString::number(n);
        // With otherEdits {5} the text ends in "změny registru 5", with {5, 9} in "změny registrů
        // 5, 9".
        return QStringLiteral("celá konfigurace, s ní i neodeslané změny %1 %2")
            .arg(otherEdits.size() == 1 ? QStringLiteral("registru") : QStringLiteral("registrů"), numbers.join(QStringLiteral(", ")));
    }
    case FrameRole::ServiceField: return QStringLiteral("servisní záznam");
    case FrameRole::RegisterWrite:
        // The role alone does not decide: a register frame can be one step of another operation,
        // and then it gets no notice of its own.
        if (frame.operation.purpose == Purpose::WriteRegister)
            return sendName(frame.operation);
        return std::nullopt;
    case FrameRole::Command:
        // Only the purposes listed here are announced. A plain Purpose::Command goes out without a
        // notice, although failureText() can name it when it fails.
        switch (frame.operation.purpose) {
        case Purpose::StoreToEeprom:
        case Purpose::LoadFromEeprom:
        case Purpose::FactoryReset:
        case Purpose::ClearErrors:
        case Purpose::StartEmulation: return sendName(frame.operation);
        default: return std::nullopt;
        }
    case FrameRole::Poll: break;
    }
    return std::nullopt;
}

std::optional<QString> failureText(const link::OperationEnd& end)
{
    using link::Outcome;
    if (end.outcome == Outcome::Answered || end.outcome == Outcome::Sent || end.outcome == Outcome::NotConnected)
        return std::nullopt;
    // A read is reported as something that did not come, anything else as something not sent. A
    // silent unit gives "Diagnostika z ŘJ nepřišla: ŘJ neodpověděla"; a line lost while writing 20
    // to register 5 gives "Neodesláno do ŘJ: registr 5 = 20 (spojení přerušeno)".
    if (link::expectsReply(end.operation.purpose)) {
        return QStringLiteral("%1 nepřišla: %2").arg(requestName(end.operation.purpose), reason(end));
    }
    return QStringLiteral("Neodesláno do ŘJ: %1 (%2)").arg(sendName(end.operation), reason(end));
}

std::optional<QString> noiseText(std::uint64_t accepted, std::uint64_t refused)
{
    // A tie says nothing, and neither do two zero counts, so the division below never has a zero
    // divisor.
    if (refused <= accepted)
        return std::nullopt;
    // Adding half the total rounds to the nearest whole percent: 1 accepted and 2 refused give
    // (200 + 1) / 3 = 67, where plain division would give 66.
    const auto percent = static_cast<int>((refused * 100 + (accepted + refused) / 2) / (accepted + refused));
    return QStringLiteral("rušení: %1 % odpovědí odmítnuto").arg(percent);
}

QString compareReadText(int differing)
{
    if (differing == 0)
        return QStringLiteral("ŘJ je shodná s nástrojem");
    // Czech has three forms here: 1 registr, 2 to 4 registry, 5 and more registrů. Zero has
    // already returned, and the count must not be negative.
    const QString noun = differing == 1 ? QStringLiteral("registr")
        : differing < 5                 ? QStringLiteral("registry")
                                        : QStringLiteral("registrů");
    return QStringLiteral("ŘJ se liší: %1 %2").arg(differing).arg(noun);
}

QString settingsUnreadableText(const QString& fileName)
{
    return QStringLiteral("Soubor nastavení %1 nelze přečíst, platí výchozí hodnoty").arg(fileName);
}

QString dataFolderProblemText(const QString& folder)
{
    const QFileInfo info(folder);
    const QString path = QDir::toNativeSeparators(folder);
    // The disk is looked at when the text is made. A file standing in the folder's place gets its
    // own wording because the technician can move it away; every other case gets the general
    // sentence.
    if (info.exists() && !info.isDir())
        return QStringLiteral("Složku pro konfigurační soubory nelze vytvořit, "
                              "na jejím místě je soubor:\n%1").arg(path);
    return QStringLiteral("Složku pro konfigurační soubory nelze vytvořit:\n%1").arg(path);
}

QString syncTip(model::SyncState state)
{
    // There is no default, so a compiler that checks enum switches can point out a state added
    // without a text. The empty string after the switch serves only values outside the
    // enumerators.
    switch (state) {
    case model::SyncState::Unknown:
        return QStringLiteral("Obsah ŘJ není znám (nenačten, po připojení, továrním RESETu nebo EEPROM->RAM). "
                              "Načtěte jej tlačítkem „Načíst z ŘJ“.");
    case model::SyncState::Same:
        return QStringLiteral("Nastavení nástroje je shodné s obsahem ŘJ a je uloženo do EEPROM.");
    case model::SyncState::Unsent:
        return QStringLiteral("Změněné registry jsou na stránce nastavení podbarveny; odešlete je do ŘJ.");
    case model::SyncState::SentNotStored:
        return QStringLiteral("ŘJ změny drží jen v RAM a po vypnutí je zapomene: uložte je tlačítkem RAM->EEPROM.");
    }
    return {};
}

}  // namespace vorn::app
