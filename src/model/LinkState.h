#pragma once
// The state of the line to the unit: what the link reports and the status bar shows.

namespace vorn::model {

// Closed: no port is open (none opened yet, it could not be opened, or the tool closed it).
// Open: the port is open. Lost: it went away while in use (the tool tries again quietly).
enum class LinkState { Closed, Open, Lost };

}  // namespace vorn::model
