#pragma once
// The one table of the unit's 32 configuration registers: what each byte is, how the tool shows it,
// and which editor and "zapisz" button of the window stand for it. The settings page, its editors,
// their handlers and the "zapisz" buttons are all built from these rows, so adding an editor is
// adding (or changing) one row.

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
    Numeric,         // a text edit with its own validation (top left of the settings page)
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

// The unit's registers, one row each, in register order.
[[nodiscard]] RegisterTable registers();
// Row of register n (1..32) of the given table; throws std::out_of_range when there is none.
[[nodiscard]] const RegisterRow& registerRow(int number, RegisterTable table = registers());
// The row whose editor (or label) has this object name; nullptr when none has.
[[nodiscard]] const RegisterRow* findRegister(std::string_view editor, RegisterTable table = registers());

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
