#pragma once
// The one table of the unit's 32 configuration registers: what each byte is, how the tool shows it,
// and which editor and "zapisz" button of the window stand for it. The register page, its editors,
// their handlers and the "zapisz" buttons are all built from these rows, so adding an editor is
// adding (or changing) one row.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace vorn::model {

inline constexpr int kRegisterCount = 32;

// How a register's byte relates to the number an editor shows.
enum class Encoding : std::uint8_t {
    Raw,    // not interpreted by the tool; carried unchanged
    Plain,  // shown as its unsigned value 0..255
    Speed,  // motor speed: byte = (256 - shown) mod 256, shown = min(256 - byte, 255)
    Bits,   // status bit field, shown as eight binary digits
};

// Which load regime a register belongs to (speed and position pairs), if any.
enum class Regime : std::int8_t { None = -1, Idle = 0, Small = 1, Large = 2, Maximum = 3 };
inline constexpr int kRegimeCount = 4;

// What the register is to the window.
enum class Role : std::uint8_t {
    Unshown,         // shown nowhere, carried unchanged
    Status,          // a status byte, shown as eight digits in a label
    Numeric,         // a text edit with its own validation (top left of the register page)
    TpsBoundary,     // a TPS boundary spin editor with its "zapisz"
    PositionMax,     // motor position limits of a regime: Max >= Min
    PositionMin,
    SpeedMax,        // motor speed "góra" and "dół" of a regime
    SpeedMin,
    EmulationLimit,  // an emulation limit edit of the lambda/TPS page
};

// A set of register numbers 1..32.
class RegisterSet {
public:
    constexpr RegisterSet() = default;
    constexpr RegisterSet(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            m_bits |= bit(n);
    }
    [[nodiscard]] static constexpr RegisterSet all()
    {
        RegisterSet s;
        s.m_bits = kAll;
        return s;
    }
    [[nodiscard]] constexpr RegisterSet with(int number) const
    {
        RegisterSet s = *this;
        s.m_bits |= bit(number);
        return s;
    }
    [[nodiscard]] constexpr RegisterSet united(RegisterSet other) const
    {
        RegisterSet s = *this;
        s.m_bits |= other.m_bits;
        return s;
    }
    [[nodiscard]] constexpr bool contains(int number) const { return (m_bits & bit(number)) != 0; }
    [[nodiscard]] constexpr bool intersects(RegisterSet other) const { return (m_bits & other.m_bits) != 0; }
    [[nodiscard]] constexpr bool isAll() const { return m_bits == kAll; }
    [[nodiscard]] constexpr bool empty() const { return m_bits == 0; }
    constexpr bool operator==(const RegisterSet&) const = default;

private:
    static constexpr std::uint64_t kAll = ((std::uint64_t{1} << kRegisterCount) - 1) << 1;
    [[nodiscard]] static constexpr std::uint64_t bit(int number)
    {
        return number >= 1 && number <= kRegisterCount ? std::uint64_t{1} << number : 0;
    }
    std::uint64_t m_bits = 0;
};

struct RegisterRow {
    int number;               // 1..32, also the block byte
    std::string_view name;    // the register's name; empty when the tool gives it none
    Encoding encoding;
    Regime regime;
    Role role;
    bool writtenSingly;       // goes out alone in a register frame (a "zapisz", or STAVJ before a store)
    std::string_view editor;  // object name of its editor or label; empty when nothing shows it
    std::string_view button;  // object name of its "zapisz" button; empty when it has none
};

using RegisterTable = std::span<const RegisterRow>;

namespace detail {
using E = Encoding;
using G = Regime;
using R = Role;
// The rows, in register order. Everything else (the names the code uses, the rows of a role, the
// limits of a regime) is derived from them, at compile time where it can be.
inline constexpr std::array<RegisterRow, kRegisterCount> kRegisterRows{{
    {1, "STAVJ", E::Bits, G::None, R::Status, true, "STAVJ", ""},
    {2, "VychPolMotoru", E::Plain, G::None, R::Numeric, false, "VychPolMotoru", ""},
    {3, "TPSST", E::Bits, G::None, R::Status, false, "TPSST", ""},
    {4, "", E::Raw, G::None, R::Unshown, false, "", ""},
    {5, "CasIgnLambdy", E::Plain, G::None, R::Numeric, false, "CasIgnLambdy", ""},
    {6, "HraNapLambda", E::Plain, G::None, R::Numeric, false, "HraNapLambda", ""},
    {7, "LAMST", E::Bits, G::None, R::Status, false, "LAMST", ""},
    {8, "VolRychMin", E::Speed, G::Idle, R::SpeedMin, true, "VolRychMin", "Button10"},
    {9, "VolRychMax", E::Speed, G::Idle, R::SpeedMax, true, "VolRychMax", "Button9"},
    {10, "MalyRychMin", E::Speed, G::Small, R::SpeedMin, true, "MalyRychMin", "Button20"},
    {11, "MalyRychMax", E::Speed, G::Small, R::SpeedMax, true, "MalyRychMax", "Button17"},
    {12, "VelkyRychMin", E::Speed, G::Large, R::SpeedMin, true, "VelkyRychMin", "Button21"},
    {13, "VelkyRychMax", E::Speed, G::Large, R::SpeedMax, true, "VelkyRychMax", "Button18"},
    {14, "MaxRychMin", E::Speed, G::Maximum, R::SpeedMin, true, "MaxRychMin", "Button22"},
    {15, "MaxRychMax", E::Speed, G::Maximum, R::SpeedMax, true, "MaxRychMax", "Button19"},
    {16, "", E::Raw, G::None, R::Unshown, false, "", ""},
    {17, "TPSVol", E::Plain, G::None, R::TpsBoundary, true, "TPSVol", "Button29"},
    {18, "TPSMaly", E::Plain, G::None, R::TpsBoundary, true, "TPSMaly", "Button30"},
    {19, "TPSVelky", E::Plain, G::None, R::TpsBoundary, true, "TPSVelky", "Button31"},
    {20, "", E::Raw, G::None, R::Unshown, false, "", ""},
    {21, "VolDorMax", E::Plain, G::Idle, R::PositionMax, true, "VolDorMax", "Button7"},
    {22, "VolDorMin", E::Plain, G::Idle, R::PositionMin, true, "VolDorMin", "Button8"},
    {23, "MalyDorMax", E::Plain, G::Small, R::PositionMax, true, "MalyDorMax", "Button11"},
    {24, "MalyDorMin", E::Plain, G::Small, R::PositionMin, true, "MalyDorMin", "Button14"},
    {25, "VelkyDorMax", E::Plain, G::Large, R::PositionMax, true, "VelkyDorMax", "Button12"},
    {26, "VelkyDorMin", E::Plain, G::Large, R::PositionMin, true, "VelkyDorMin", "Button15"},
    {27, "MaxDorMax", E::Plain, G::Maximum, R::PositionMax, true, "MaxDorMax", "Button13"},
    {28, "MaxDorMin", E::Plain, G::Maximum, R::PositionMin, true, "MaxDorMin", "Button16"},
    {29, "Prom29", E::Plain, G::None, R::EmulationLimit, false, "Prom29", ""},
    {30, "Prom30", E::Plain, G::None, R::EmulationLimit, false, "Prom30", ""},
    {31, "Prom31", E::Plain, G::None, R::EmulationLimit, false, "Prom31", ""},
    {32, "Prom32", E::Plain, G::None, R::EmulationLimit, false, "Prom32", ""},
}};
}  // namespace detail

// The unit's registers, one row each, in register order.
[[nodiscard]] constexpr RegisterTable registers() { return detail::kRegisterRows; }
// Row of register n (1..32) of the given table; throws std::out_of_range when there is none.
[[nodiscard]] const RegisterRow& registerRow(int number, RegisterTable table = registers());
// The row whose editor (or label) has this object name; nullptr when none has.
[[nodiscard]] const RegisterRow* findRegister(std::string_view editor, RegisterTable table = registers());

// The number of the register of that name. Used in a constant expression, a name no row has does
// not compile.
[[nodiscard]] consteval int registerNamed(std::string_view name)
{
    for (const RegisterRow& row : detail::kRegisterRows)
        if (row.name == name)
            return row.number;
    throw "no register of this name";
}

// The register of a regime's role (its position Max or Min, its speed "góra" or "dół"); 0 when the
// table has none.
[[nodiscard]] constexpr int regimeRegister(Regime regime, Role role, RegisterTable table = registers())
{
    for (const RegisterRow& row : table)
        if (row.regime == regime && row.role == role)
            return row.number;
    return 0;
}

// The registers of a role, and how many there are.
[[nodiscard]] constexpr RegisterSet registersWithRole(Role role, RegisterTable table = registers())
{
    RegisterSet set;
    for (const RegisterRow& row : table)
        if (row.role == role)
            set = set.with(row.number);
    return set;
}
[[nodiscard]] constexpr int countWithRole(Role role, RegisterTable table = registers())
{
    int n = 0;
    for (const RegisterRow& row : table)
        n += row.role == role ? 1 : 0;
    return n;
}

// Register numbers the rest of the tool refers to by name, each the number of the row of that name.
namespace reg {
inline constexpr int STAVJ = registerNamed("STAVJ");
inline constexpr int VychPolMotoru = registerNamed("VychPolMotoru");
inline constexpr int TPSST = registerNamed("TPSST");
inline constexpr int CasIgnLambdy = registerNamed("CasIgnLambdy");
inline constexpr int HraNapLambda = registerNamed("HraNapLambda");
inline constexpr int LAMST = registerNamed("LAMST");
inline constexpr int VolRychMin = registerNamed("VolRychMin");
inline constexpr int VolRychMax = registerNamed("VolRychMax");
inline constexpr int MalyRychMin = registerNamed("MalyRychMin");
inline constexpr int MalyRychMax = registerNamed("MalyRychMax");
inline constexpr int VelkyRychMin = registerNamed("VelkyRychMin");
inline constexpr int VelkyRychMax = registerNamed("VelkyRychMax");
inline constexpr int MaxRychMin = registerNamed("MaxRychMin");
inline constexpr int MaxRychMax = registerNamed("MaxRychMax");
inline constexpr int TPSVol = registerNamed("TPSVol");
inline constexpr int TPSMaly = registerNamed("TPSMaly");
inline constexpr int TPSVelky = registerNamed("TPSVelky");
inline constexpr int VolDorMax = registerNamed("VolDorMax");
inline constexpr int VolDorMin = registerNamed("VolDorMin");
inline constexpr int MalyDorMax = registerNamed("MalyDorMax");
inline constexpr int MalyDorMin = registerNamed("MalyDorMin");
inline constexpr int VelkyDorMax = registerNamed("VelkyDorMax");
inline constexpr int VelkyDorMin = registerNamed("VelkyDorMin");
inline constexpr int MaxDorMax = registerNamed("MaxDorMax");
inline constexpr int MaxDorMin = registerNamed("MaxDorMin");
inline constexpr int Prom29 = registerNamed("Prom29");
inline constexpr int Prom30 = registerNamed("Prom30");
inline constexpr int Prom31 = registerNamed("Prom31");
inline constexpr int Prom32 = registerNamed("Prom32");
}  // namespace reg

// The table's rows stand in register order: row n-1 is register n, as the block's byte n is.
[[nodiscard]] consteval bool rowsInRegisterOrder()
{
    for (std::size_t i = 0; i < detail::kRegisterRows.size(); ++i)
        if (detail::kRegisterRows[i].number != static_cast<int>(i) + 1)
            return false;
    return true;
}
static_assert(rowsInRegisterOrder());

// The byte that names register n (1..32) in a register write frame.
[[nodiscard]] constexpr std::uint8_t RegisterCode(int registerNumber)
{
    return static_cast<std::uint8_t>(0x2F + registerNumber);
}

// Speed encoding: the block holds the two's complement of the shown speed.
[[nodiscard]] constexpr std::uint8_t speedToByte(int shown)
{
    return static_cast<std::uint8_t>((256 - shown) & 0xFF);
}
// The editor's range ends at 255, so a stored 0 (and 1) shows as 255.
[[nodiscard]] constexpr int speedFromByte(std::uint8_t stored)
{
    const int shown = 256 - stored;
    return shown > 255 ? 255 : shown;
}

// The value an editor of this encoding shows for a register byte, and the byte it stands for.
[[nodiscard]] constexpr int shownValue(Encoding encoding, std::uint8_t registerByte)
{
    return encoding == Encoding::Speed ? speedFromByte(registerByte) : registerByte;
}
[[nodiscard]] constexpr std::uint8_t encodedValue(Encoding encoding, int shown)
{
    return encoding == Encoding::Speed ? speedToByte(shown) : static_cast<std::uint8_t>(shown & 0xFF);
}

}  // namespace vorn::model
