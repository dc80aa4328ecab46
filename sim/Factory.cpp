/*
 * Fills a whole configuration block, frame bytes included, with fixed starting values; the lead
 * takes index 0, so a register's number is also its index.
 */
#include "sim/Factory.h"

namespace vorn::sim {

model::ConfigBytes factoryConfig()
{
    namespace r = model::reg;
    model::ConfigBytes b{};
    b[0] = model::kConfigLead;
    b[33] = model::kConfigTrail;
    b[r::STAVJ] = 0x40;
    b[r::VychPolMotoru] = 50;
    b[r::TPSST] = 0x01;
    b[4] = 0x0A;
    b[r::CasIgnLambdy] = 10;  // tenths of a second
    b[r::HraNapLambda] = 30;
    b[r::LAMST] = 0x00;
    const int speeds[4] = {40, 60, 80, 100};
    for (int regime = 0; regime < 4; ++regime) {
        // Min and Max registers of the regimes alternate, hence the stride of 2. Speed 40 is
        // stored as 256 - 40 = 216.
        b[static_cast<std::size_t>(r::VolRychMin + 2 * regime)] = model::speedToByte(speeds[regime]);
        b[static_cast<std::size_t>(r::VolRychMax + 2 * regime)] = model::speedToByte(speeds[regime]);
    }
    b[16] = 0x00;
    b[r::TPSVol] = 40;
    b[r::TPSMaly] = 90;
    b[r::TPSVelky] = 150;
    b[20] = 0x00;
    const int limits[4][2] = {{70, 20}, {110, 40}, {150, 70}, {200, 100}};  // Max, Min
    for (int regime = 0; regime < 4; ++regime) {
        // Regime 2 puts 150 at VolDorMax + 4 and 70 at VolDorMin + 4.
        b[static_cast<std::size_t>(r::VolDorMax + 2 * regime)] = static_cast<std::uint8_t>(limits[regime][0]);
        b[static_cast<std::size_t>(r::VolDorMin + 2 * regime)] = static_cast<std::uint8_t>(limits[regime][1]);
    }
    b[r::Prom29] = 20;
    b[r::Prom30] = 40;
    b[r::Prom31] = 15;
    b[r::Prom32] = 45;
    return b;
}

}  // namespace vorn::sim
