#pragma once

// The whole element set of each imported set, read from the same text as its record's
// fields, so the record and the set in SATKEP.OMM hold the same doubles.

#include <map>
#include <string>
#include <vector>

#include "elements/whole_sets.hpp"

namespace elements_tool {

/// The OMM keywords of a whole set beyond those a record needs; an input may give any of them.
inline constexpr const char* kOmmWholeFields[] = {
    "OBJECT_ID", "EPHEMERIS_TYPE",  "CLASSIFICATION_TYPE", "ELEMENT_SET_NO",
    "BSTAR",     "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT",
};

/// The whole set of a two-line set (lines checked already). A drag field that does not
/// read as a number is taken as 0.
elements::WholeSet wholeSetOfTle(const std::string& line1, const std::string& line2,
                                 const std::string& name);

/// The whole set of the texts of an OMM set's fields (those of kOmmFields checked already,
/// those of kOmmWholeFields where given).
elements::WholeSet wholeSetOfOmm(const std::map<std::string, std::string>& fields,
                                 const std::string& name);

struct TleSet;

/// The whole-set file beside an element file, as list shows it.
struct WholeSetsBeside {
  bool present = false;
  std::vector<elements::WholeSet> sets;
  std::string problem;  // why it cannot be read, for a line of the listing
};
WholeSetsBeside wholeSetsBeside(const std::string& elementFile);

/// The whole sets an import writes beside the element file, in slot order: each set's
/// own; a set without one (an old set kept from the element file) takes the one of `old`
/// (the previous whole-set file) that belongs to its record, if any.
std::vector<elements::WholeSet> wholeSetsOfImport(const std::vector<TleSet>& sets,
                                                  const std::vector<elements::WholeSet>& old);

/// The sets of `old` whose satellite has no set in `now`: none with its catalogue number,
/// or, where either has no catalogue number, with its name.
std::vector<const elements::WholeSet*> droppedWholeSets(const std::vector<elements::WholeSet>& old,
                                                        const std::vector<elements::WholeSet>& now);

}  // namespace elements_tool
