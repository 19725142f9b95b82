#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "orbit/model_types.hpp"

namespace elements {

inline constexpr int kElementRecordLength = 56;
/// Records 1 to 20 are the satellite slots; the satellite table, the realtime table and the
/// map hold as many satellites.
inline constexpr int kElementSlots = 20;
/// The name field of a record and of a table entry, in characters.
inline constexpr std::size_t kNameLength = 10;

/// One record of the element file as it is stored.
using ElementRecord = std::array<std::uint8_t, kElementRecordLength>;

/// Record k (from 1) of an element file's bytes; bytes past the end of the file read as
/// zero, as in the program.
ElementRecord recordOfFile(std::string_view bytes, int k);

/// The element set of a record: the name is the 10 bytes as they are (blanks, NULs and
/// all), the year widened to single precision, every MBF field decoded.
orbit::ElementSet decodeElementRecord(const ElementRecord& record);

/// The record of an element set: the name left-aligned, blank-padded or cut to 10
/// characters, the year rounded to a whole number (halves away from zero). Fails with
/// code 6 for a year outside -32768..32767 or a number outside the MBF range.
ElementRecord encodeElementRecord(const orbit::ElementSet& set);

/// Ten blanks and 46 zero bytes: what an emptied slot holds.
ElementRecord blankElementRecord();

/// The name field of a typed name: left-aligned in 10 blanks, cut after the 10th
/// character, so that it compares byte for byte with a record's name field.
/// searchKey("AO-10") is "AO-10     ".
std::string searchKey(std::string_view answer);

/// In use: the first character of the name is printable and not a blank (33 to 126).
bool isInUse(const ElementRecord& record);

}  // namespace elements
