/*
 * Turns a selection text and a download of element sets into the list of sets to store, and prints
 * what was stored. parseSelection checks the text and keeps its line order; selectSets looks up
 * each entry by catalogue number, lays the chosen name and beacon over the set it finds, and keeps
 * that order; reportWrittenSets then numbers the sets as slots by their place in the vector. Bad
 * input ends in an InputError, so a caller gets a complete list or none.
 */
#include "selection.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>

#include "elements/element_record.hpp"
#include "numbers/calendar.hpp"
#include "tool_input.hpp"
#include "tool_names.hpp"
#include "tool_set_warnings.hpp"

namespace elements_tool {
namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

using numbers::gregorianLeapYear;

// The epoch as days since 1970-01-01, 0h, its year read as the program reads it.
double epochDays(const orbit::ElementSet& s) {
  // The full year is needed to compare epochs across a century: as bare two digits, 99 would sort
  // after 00. Day 1.0 is January 1, 0h, hence the 1.0 taken off: day 1.5 of 2000 gives 10957 +
  // 0.5.
  const int year = tool_common::storedEpochYear(s.epochYear);
  return static_cast<double>(numbers::daysFromCivil({year, 1, 1})) + s.epochDay - 1.0;
}

// The table name of a stored name: up to its first blank, within the 10 characters.
std::string storedName(const std::string& name) {
  const std::string stored = name.substr(0, elements::kNameLength);
  // Without a blank, find gives npos and substr keeps the whole text; "OSCAR 10" becomes "OSCAR".
  return stored.substr(0, stored.find(' '));
}

}  // namespace

std::vector<SelectedSatellite> parseSelection(std::string_view text, const std::string& source) {
  std::vector<SelectedSatellite> selection;
  // Both maps hold the line of first use, which the messages about duplicates quote.
  std::map<long, int> catalogues;
  std::map<std::string, int> names;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::vector<std::string> w = words(line);
    // A word read by >> has at least one character, so w[0][0] exists once `w` is not empty. An
    // indented "#" line is skipped too, but a "#" after the name counts as a further word.
    if (w.empty() || w[0][0] == '#') continue;
    const std::string where = source + ":" + std::to_string(number);
    if (w.size() < 2 || w.size() > 3) {
      throw InputError(where +
                       ": expected \"CATALOGUE NAME [MHZ]\", for example \"25544 ISS "
                       "145.800\", found \"" +
                       line + "\"");
    }
    SelectedSatellite s;
    s.line = number;
    s.catalogueText = w[0];
    const std::optional<long> catalogue = readCatalogueNumber(w[0]);
    if (!catalogue) {
      throw InputError(where + ": \"" + w[0] +
                       "\" is not a catalogue number (digits, or a letter and 4 digits)");
    }
    s.catalogue = *catalogue;
    s.name = w[1];
    // Tested before the later messages, which print the name as it stands.
    if (tool_common::holdsControlCharacter(s.name)) {
      throw InputError(where + ": the name \"" + tool_common::terminalText(s.name) +
                       "\" holds a control character (shown as ?)");
    }
    if (s.name.size() > elements::kNameLength) {
      const bool ascii = tool_common::characterCount(s.name) == s.name.size();
      throw InputError(where + ": the name \"" + s.name + "\" has " +
                       tool_common::lengthText(s.name) + ", at most 10 " +
                       (ascii ? "are" : "bytes are") + " stored");
    }
    // Through unsigned char, bytes above 127 compare as large numbers on platforms where char is
    // signed too, and are refused by the upper bound.
    const auto first = static_cast<unsigned char>(s.name[0]);
    if (first < 33 || first > 126 || storedName(s.name) == "END") {
      throw InputError(where + ": the name \"" + s.name +
                       "\" must begin with a letter, digit or sign and must not be END");
    }
    if (w.size() == 3) {
      const std::optional<double> mhz = decimal(w[2]);
      // The range is written as a negated whole so that a NaN, which fails both comparisons, would
      // be refused as well.
      if (!mhz || !(*mhz >= 0 && *mhz < 1e6)) {
        throw InputError(where + ": \"" + w[2] + "\" is not a beacon frequency in MHz");
      }
      s.beaconMHz = static_cast<float>(*mhz);
    }
    // Duplicates are found by number, not by spelling: "A0001" and "100001" are the same
    // satellite. A failed emplace leaves the first entry in place, so at->second is the earlier
    // line.
    if (const auto [at, fresh] = catalogues.emplace(s.catalogue, number); !fresh) {
      throw InputError(where + ": catalogue number " + s.catalogueText +
                       " is selected twice (also line " + std::to_string(at->second) + ")");
    }
    if (const auto [at, fresh] = names.emplace(s.name, number); !fresh) {
      throw InputError(where + ": the name " + s.name + " is used twice (also line " +
                       std::to_string(at->second) + ")");
    }
    selection.push_back(s);
    if (selection.size() > elements::kElementSlots) {
      throw InputError(where + ": more than 20 satellites, but the element file holds at most 20");
    }
  }
  if (selection.empty()) throw InputError(source + ": no satellites selected");
  return selection;
}

std::vector<TleSet> selectSets(const std::vector<TleSet>& download,
                               const std::vector<SelectedSatellite>& selection,
                               const std::vector<orbit::ElementSet>& old, bool keepMissing,
                               const std::string& downloadSource, std::ostream& err) {
  // The newest set of each catalogue number; of two with the same epoch the first.
  std::map<long, const TleSet*> newest;
  // The map points into `download`, which must stay unchanged while it is used. Sets without a
  // readable catalogue number cannot be matched and are passed over.
  for (const TleSet& t : download) {
    if (!t.catalogueNumber) continue;
    auto [at, fresh] = newest.emplace(*t.catalogueNumber, &t);
    if (!fresh && epochDays(t.set) > epochDays(at->second->set)) at->second = &t;
  }
  std::map<std::string, const orbit::ElementSet*> oldByName;
  // When two old sets share a table name, emplace keeps the first.
  for (const orbit::ElementSet& s : old) oldByName.emplace(storedName(s.name), &s);

  std::vector<TleSet> picked;
  std::string missing;
  int missingCount = 0;
  for (const SelectedSatellite& s : selection) {
    const auto found = newest.find(s.catalogue);
    const auto previous = oldByName.find(s.name);
    TleSet t;
    if (found != newest.end()) {
      t = *found->second;
      // The beacon is settled in steps: the download's value, then the old one of the same name,
      // then, further down, the one on the selection line, which wins.
      if (previous != oldByName.end()) t.set.beaconMHz = previous->second->beaconMHz;
    } else if (keepMissing && previous != oldByName.end()) {
      t.set = *previous->second;
      t.catalogue = s.catalogueText;
      t.catalogueNumber = s.catalogue;
      err << "orbitdesk-elements: warning: " << s.name << " (" << s.catalogueText << ") is not in "
          << downloadSource << "; its old set of " << epochText(t.set.epochYear, t.set.epochDay)
          << " is kept\n";
    } else {
      // Missing satellites are gathered rather than thrown at once, so that one message names them
      // all.
      missing += (missingCount++ == 0 ? "" : ", ") + s.name + " (" + s.catalogueText + ")";
      continue;
    }
    // From here the set carries its line in the selection file, no longer its line in the
    // download.
    t.line = s.line;
    t.set.name = s.name;
    if (s.beaconMHz) t.set.beaconMHz = *s.beaconMHz;
    picked.push_back(t);
  }
  if (missingCount > 0) {
    throw InputError(downloadSource + ": " + std::to_string(missingCount) +
                     (missingCount == 1 ? " selected satellite is" : " selected satellites are") +
                     " not in the download: " + missing +
                     (keepMissing ? " (and not in the element file either)"
                                  : "; --keep-missing keeps the old set of each"));
  }
  return picked;
}

std::string epochText(float epochYear, double epochDay) {
  int year = tool_common::storedEpochYear(epochYear);
  double day = epochDay;
  // Whole seconds of the epoch, rounded; a day count past the year's end runs on.
  long long seconds = std::llround((day - 1.0) * 86400.0);
  int daysInYear = gregorianLeapYear(year) ? 366 : 365;
  // Day 366.0 of 1999 is 365 full days, so it shows as 2000-01-01.
  while (seconds >= daysInYear * 86400LL) {
    seconds -= daysInYear * 86400LL;
    daysInYear = gregorianLeapYear(++year) ? 366 : 365;
  }
  if (seconds < 0) seconds = 0;
  int dayOfYear = static_cast<int>(seconds / 86400);
  const int inDay = static_cast<int>(seconds % 86400);
  // `dayOfYear` counts from 0 and loses the length of each month passed. Day 60 of a leap year
  // starts as 59, is 28 after January, and stops in February as the 29th. Stopping at 11 leaves
  // the rest to December.
  int month = 0;
  for (; month < 11; ++month) {
    const int length = numbers::daysInMonth(year, month + 1);
    if (dayOfYear < length) break;
    dayOfYear -= length;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month + 1, dayOfYear + 1,
                inDay / 3600, inDay / 60 % 60, inDay % 60);
  return text;
}

void reportWrittenSets(const std::vector<TleSet>& sets, tool_common::UtcSeconds now,
                       std::ostream& out) {
  int slot = 0;
  for (const TleSet& t : sets) {
    char line[160];
    const std::string shown =
        tool_common::terminalText(t.set.name.substr(0, elements::kNameLength));
    std::snprintf(line, sizeof line, "slot %2d  %-10s  epoch %s UTC  age %6.2f days\n", ++slot,
                  shown.c_str(), epochText(t.set.epochYear, t.set.epochDay).c_str(),
                  tool_common::shownAgeDays(tool_common::setAgeDays(t.set, now)));
    out << line;
  }
}

}  // namespace elements_tool
