#include "model/Registers.h"

#include <array>
#include <stdexcept>

namespace vorn::model {

namespace {
using E = Encoding;
using G = Regime;
using R = Role;
constexpr std::array<RegisterRow, kRegisterCount> kRegisters{{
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
}  // namespace

RegisterTable registers() { return kRegisters; }

const RegisterRow& registerRow(int number, RegisterTable table)
{
    for (const RegisterRow& row : table)
        if (row.number == number)
            return row;
    throw std::out_of_range("register number");
}

const RegisterRow* findRegister(std::string_view editor, RegisterTable table)
{
    for (const RegisterRow& row : table)
        if (!row.editor.empty() && row.editor == editor)
            return &row;
    return nullptr;
}

}  // namespace vorn::model
