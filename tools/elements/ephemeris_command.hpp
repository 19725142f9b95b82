#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace elements_tool {

/// orbitdesk-elements ephemeris FILE ...: SGP4 positions and velocities (TEME) of every set
/// of a file of element sets or of an element file with its whole sets, over a span of
/// minutes since each epoch or from a UTC start, as a table or CSV, with the look angles
/// from a station file. A set that stops propagating is named on `err` with the minute and
/// the error; the others go on and the status is then 1.
int ephemerisCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace elements_tool
