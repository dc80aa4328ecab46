#pragma once
// The colours of the window. Stored colours of the old form are Delphi TColor values, which keep
// blue in the high byte and red in the low one (0x00BBGGRR); delphiColor() turns one into a QColor.

#include <QColor>

#include <cstdint>

namespace vorn::ui {

[[nodiscard]] constexpr QColor delphiColor(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

namespace colors {
// The named colours of the old palette, by their RGB values.
inline constexpr QColor kGreen{0, 128, 0};        // clGreen
inline constexpr QColor kRed{255, 0, 0};          // clRed
inline constexpr QColor kBlue{0, 0, 255};         // clBlue
inline constexpr QColor kAqua{0, 255, 255};       // clAqua
inline constexpr QColor kBlack{0, 0, 0};          // clBlack
inline constexpr QColor kWhite{255, 255, 255};    // clWhite
inline constexpr QColor kActiveBorder{180, 180, 180};  // clActiveBorder as Windows paints it

// A regime group and a status group in their normal state (TColor 8453888: red 0, green 255, blue 128).
inline constexpr std::uint32_t kRegimeNormalTColor = 8453888;
inline constexpr QColor kRegimeNormal = delphiColor(kRegimeNormalTColor);
// The group of the current load regime.
inline constexpr QColor kRegimeCurrent = kRed;
// The live-value area " Aktualní ".
inline constexpr QColor kLiveArea = kGreen;
// The TPS threshold groups.
inline constexpr QColor kThreshold = kAqua;
// Bars of every gauge at start-up; the live monitor turns lambda and TPS bars red or green.
inline constexpr QColor kGaugeBar = kBlue;
// Read-only values of the diagnostics page.
inline constexpr QColor kReadOnlyValue = kActiveBorder;
// Editors whose register the unit holds with another value, and those whose value in the unit is not
// known: light tints under the editor's black text, so the digits stay readable.
inline constexpr QColor kDiffersFromUnit{255, 196, 120};
inline constexpr QColor kUnknownInUnit{255, 248, 196};
}  // namespace colors

}  // namespace vorn::ui
