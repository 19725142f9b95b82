#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tle.hpp"

namespace elements_tool {

/// The OMM fields an element set is made of, in the names element providers use.
inline constexpr const char* kOmmFields[] = {
    "OBJECT_NAME",  "NORAD_CAT_ID", "EPOCH",          "MEAN_MOTION",
    "ECCENTRICITY", "INCLINATION",  "RA_OF_ASC_NODE", "ARG_OF_PERICENTER",
    "MEAN_ANOMALY", "REV_AT_EPOCH",
};

/// Reads element sets in the OMM CSV form: a header line naming the columns (any order,
/// more columns allowed), then one set a line; fields may be double-quoted. `line` of each
/// set is its line number. Throws InputError naming `source` and the line.
std::vector<TleSet> parseOmmCsv(std::string_view text, const std::string& source);

/// Reads element sets in the OMM JSON form: an array of objects (or one object) with the
/// OMM fields as numbers or as texts. `line` of each set is its place in the array, from 1.
/// Throws InputError naming `source`, and the line for a text that is not JSON.
std::vector<TleSet> parseOmmJson(std::string_view text, const std::string& source);

/// Reads a downloaded element file in whichever form it is: JSON when it begins with "[" or
/// "{", OMM CSV when its first line names OBJECT_NAME or NORAD_CAT_ID, two-line sets else.
/// A set that cannot be taken is a BadSet; a text that is no such file at all (no JSON,
/// JSON nested deeper than 32 levels, a CSV header without the OMM columns) throws
/// InputError.
ElementText readElementText(std::string_view text, const std::string& source);

/// The CSV and JSON readers of readElementText.
ElementText readOmmCsv(std::string_view text, const std::string& source);
ElementText readOmmJson(std::string_view text, const std::string& source);

/// The sets of readElementText; throws the SetError of the first bad set.
std::vector<TleSet> parseElementText(std::string_view text, const std::string& source);

/// The epoch year (two digits) and day of the year with its fraction (January 1, 0h = 1.0)
/// of an OMM epoch "YYYY-MM-DDTHH:MM:SS[.ffffff][Z]". The day is rounded to the 8 decimals a
/// two-line set gives, so the OMM and the two-line form of one set agree to the bit.
/// Throws SetError with `where` for any other text and for a year outside 1986 to 2085,
/// which the element file's two digits cannot mean.
std::pair<float, double> ommEpoch(std::string_view text, const std::string& where);

}  // namespace elements_tool
