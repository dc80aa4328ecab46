/*
 * Builds the text a register is shown under, from its row in the register table. The page caption
 * is chosen by the row's role: fixed words for some registers, the row's own name for others, and
 * for position and speed editors a text put together from regime, section and row label. The
 * display name tries that caption first and falls back step by step, so it ends with a non-empty
 * text for every number.
 */
#include "model/RegisterCaptions.h"

#include "model/ConfigBlock.h"
#include "model/Registers.h"

#include <array>
#include <string_view>

namespace vorn::model {

namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The register page's own words (its layout tables say the same; a test holds them together).
constexpr std::array<std::string_view, kRegimeCount> kRegimeCaptions{"bieg jałowy", "małe obciążenie",
                                                                     "duże obciążenie", "maxymalne"};
constexpr std::string_view kPositionSection = "pozycia silnika krok.";
constexpr std::string_view kSpeedSection = "szybkość silnika krok.";

std::string_view rowLabel(Role role)
{
    switch (role) {
    case Role::PositionMax: return "MAX";
    case Role::PositionMin: return "MIN";
    case Role::SpeedMax: return "góra";
    case Role::SpeedMin: return "dół";
    default: return {};
    }
}

}  // namespace

QString registerPageCaption(int number)
{
    // registerRow throws for a number outside the table, so the range is tested first and such a
    // number gets an empty caption.
    if (number < 1 || number > kRegisterCount)
        return {};
    const RegisterRow& row = registerRow(number);
    switch (row.role) {
    case Role::Status:
        return fromUtf8(row.name);  // the status groups are captioned with the register's name
    case Role::Numeric:
        switch (number) {
        case reg::HraNapLambda: return QStringLiteral("granica lambdy");
        case reg::CasIgnLambdy: return QStringLiteral("czas ignor lambgy");
        case reg::VychPolMotoru: return QStringLiteral("pozycja wyjśćiowa");
        default: return fromUtf8(row.name);
        }
    case Role::TpsBoundary:
        switch (number) {
        case reg::TPSVol: return QStringLiteral("1 granica TPSu");
        case reg::TPSMaly: return QStringLiteral("2 garnica TPSu");
        case reg::TPSVelky: return QStringLiteral("3 granica TPSu");
        default: return fromUtf8(row.name);
        }
    case Role::PositionMax:
    case Role::PositionMin:
    case Role::SpeedMax:
    case Role::SpeedMin: {
        const int regime = static_cast<int>(row.regime);
        // Regime::None is -1, so a row with a position or speed role but no regime must stop here,
        // before the value indexes kRegimeCaptions.
        if (regime < 0 || regime >= kRegimeCount)
            return {};
        const bool position = row.role == Role::PositionMax || row.role == Role::PositionMin;
        // Register 21 is PositionMax of regime 0, which gives "bieg jałowy – pozycja silnika krok.
        // MAX".
        return QStringLiteral("%1 – %2 %3")
            .arg(fromUtf8(kRegimeCaptions[static_cast<std::size_t>(regime)]),
                 fromUtf8(position ? kPositionSection : kSpeedSection), fromUtf8(rowLabel(row.role)));
    }
    case Role::Unshown:
    case Role::EmulationLimit:
        break;
    }
    return {};
}

QString registerDisplayName(int number, const QString& iniName)
{
    if (QString caption = registerPageCaption(number); !caption.isEmpty())
        return caption;
    // A name of blanks only counts as none given.
    if (!iniName.trimmed().isEmpty())
        return iniName.trimmed();
    // Register 29 has no caption but a name, giving "Prom29"; register 4 has neither and ends as
    // "registr 4", as does any number outside 1..32 in its own digits.
    if (number >= 1 && number <= kRegisterCount) {
        const std::string_view own = registerRow(number).name;
        if (!own.empty())
            return fromUtf8(own);
    }
    return QStringLiteral("registr %1").arg(number);
}

}  // namespace vorn::model
