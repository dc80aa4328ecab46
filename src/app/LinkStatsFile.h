#pragma once
// What the link took and refused, written at the end to the file named by VORN_LINK_STATS, for a
// soak that watches the program from outside.

#include "link/LinkEngine.h"

namespace vorn::app {

// Does nothing when VORN_LINK_STATS is not set.
void writeLinkStatsWhereAsked(const link::LinkStats& stats);

}  // namespace vorn::app
