#pragma once
// What the link took and refused, written at the end to the file named by VORN_LINK_STATS, for a
// soak that watches the program from outside.

#include "link/LinkEngine.h"

#include <QString>

namespace vorn::app {

// The file VORN_LINK_STATS names; empty when it is not set.
[[nodiscard]] QString linkStatsFileAsked();
// One line of key=value pairs into `path` (replacing what was there).
void writeLinkStats(const QString& path, const link::LinkStats& stats);

}  // namespace vorn::app
