#pragma once

// The whole element sets beside the element file: SATKEP.OMM, a JSON array of OMM objects
// with the keywords and units element providers use, one for each imported slot in slot
// order. The 56-byte record keeps what the classic model needs; the whole set adds the drag
// terms, the catalogue number and the identifiers SGP4 and the operator need. A slot uses
// the whole set whose elements, rounded as the record stores them, equal its record.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/model_types.hpp"
#include "orbit/sgp4/sgp4.hpp"

namespace elements {

/// One whole element set, in the units of the OMM keywords.
struct WholeSet {
  std::string name;                  // OBJECT_NAME
  std::string objectId;              // OBJECT_ID, the international designator "1998-067A"
  std::string epoch;                 // EPOCH, UTC "YYYY-MM-DDTHH:MM:SS.ffffff"
  double meanMotion = 0;             // MEAN_MOTION, rev/day
  double eccentricity = 0;           // ECCENTRICITY
  double inclination = 0;            // INCLINATION, degrees
  double raan = 0;                   // RA_OF_ASC_NODE, degrees
  double argPerigee = 0;             // ARG_OF_PERICENTER, degrees
  double meanAnomaly = 0;            // MEAN_ANOMALY, degrees
  int ephemerisType = 0;             // EPHEMERIS_TYPE, 0 for SGP4 sets
  std::string classification = "U";  // CLASSIFICATION_TYPE
  std::int64_t catalogue = 0;        // NORAD_CAT_ID
  std::int64_t elementSetNo = 0;     // ELEMENT_SET_NO
  std::int64_t revAtEpoch = 0;       // REV_AT_EPOCH
  double bstar = 0;                  // BSTAR, 1 / Earth radii
  double ndot = 0;                   // MEAN_MOTION_DOT, rev/day^2 (half the derivative)
  double nddot = 0;                  // MEAN_MOTION_DDOT, rev/day^3 (a sixth of the second)
};

/// SATKEP.OMM that cannot be read: the message says what and where.
struct WholeSetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The epoch of a four-digit year and a day of the year (1.0 = 1 January 0 h) as EPOCH
/// text to the microsecond: epochText(2026, 358.5) is "2026-12-24T12:00:00.000000".
std::string epochText(int year, double day);

/// The four-digit year and the day of the year with its fraction of an EPOCH text
/// "YYYY-MM-DDTHH:MM:SS[.f...][Z]"; nothing for any other text.
std::optional<std::pair<int, double>> epochOfText(std::string_view text);

/// The JSON text of the sets, one object a set with the keywords in the providers' order
/// and every number to full precision (it reads back to the same double).
std::string writeWholeSets(const std::vector<WholeSet>& sets);

/// The sets of a SATKEP.OMM text. Refuses, with a WholeSetError, a text over 4 MiB, nesting
/// deeper than an array of objects, a set without an epoch or an element, and values that
/// are not numbers (or numeric texts) in range.
std::vector<WholeSet> readWholeSets(std::string_view text);

/// The path of the whole sets beside an element file: its name with ".OMM" in place of a
/// ".DAT" ending ("data/SATKEP.DAT" gives "data/SATKEP.OMM"), or added.
std::string wholeSetsPath(const std::string& elementFilePath);

/// The elements of a whole set as the record stores them (name, year, day rounded to the
/// 8 decimals of a two-line set, angles and eccentricity in single precision, revolution
/// number); the beacon is 0.
orbit::ElementSet recordElements(const WholeSet& set);

/// The set of `sets` that belongs to a slot's record: its elements, rounded as the record
/// stores them, equal the record's. Of several the one at `preferred` (the slot's own
/// index) is taken, else the first. Nothing when none does.
const WholeSet* wholeSetOfRecord(const orbit::ElementSet& record, const std::vector<WholeSet>& sets,
                                 std::size_t preferred);

/// SGP4's elements of a whole set: full precision with the drag terms.
orbit::sgp4::Elements sgp4Elements(const WholeSet& set);

/// SGP4's elements of a record alone (a slot without its whole set): the record's fields,
/// the two-digit year read as 1957-2056, and no drag.
orbit::sgp4::Elements sgp4ElementsOfRecord(const orbit::ElementSet& record);

}  // namespace elements
