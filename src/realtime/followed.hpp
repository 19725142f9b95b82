#pragma once

#include <string>
#include <string_view>

#include "elements/satellite_table.hpp"

namespace realtime {

/// The satellite the tracker follows: chosen at the F10 question on the map, or named from
/// the start (--follow) as if typed there. The map's bottom line shows only it, the station
/// control points at it, and the sky panel draws its pass.
class Followed {
 public:
  enum class State { none, asking, chosen };

  State state() const { return state_; }
  bool asking() const { return state_ == State::asking; }
  bool chosen() const { return state_ == State::chosen; }

  /// F10 on the map: the question is asked at the next output step.
  void ask() { state_ = State::asking; }
  /// F10 in the table, or an empty answer: no satellite is followed.
  void cancel() { state_ = State::none; }
  /// A typed name: compared on its first 10 characters, exactly and with case.
  void choose(std::string_view typed) {
    name_ = elements::searchKey(typed);
    state_ = State::chosen;
  }

  /// The chosen name, padded with blanks to 10 characters.
  const std::string& name() const { return name_; }
  /// Whether a table name is the chosen one.
  bool matches(std::string_view tableName) const {
    return chosen() && elements::searchKey(tableName) == name_;
  }
  /// The first table entry of the chosen name, 0 for none (nothing chosen, or no such name).
  int entry(const elements::SatelliteTable& table) const {
    for (int k = 1; chosen() && k <= table.count; ++k) {
      if (matches(table.entry(k).name)) return k;
    }
    return 0;
  }

 private:
  State state_ = State::none;
  std::string name_;
};

}  // namespace realtime
