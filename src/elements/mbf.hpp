#pragma once

#include <array>
#include <cstdint>

namespace elements {

// The two floating-point forms of the data files. An MBF number is an exponent byte E
// (0 means the value 0) and a sign bit with a fraction f, value (1 + f / 2^n) * 2^(E - 129).
// The single form has 23 fraction bits in 4 bytes, the double form 55 in 8; bytes are
// stored low byte first, the exponent last.

/// Decodes 4 bytes of MBF single: exact for E >= 3, E = 1 or 2 rounded to a subnormal.
float decodeMbfSingle(const std::uint8_t* bytes);

/// Decodes 8 bytes of MBF double, the 55 fraction bits rounded to 52 (nearest, ties even).
double decodeMbfDouble(const std::uint8_t* bytes);

/// Encodes a binary32 value exactly: encodeMbfSingle(1.0f) is {00, 00, 00, 81}.
/// Zero and magnitudes below 2^-128 give four zero bytes; 2^127 and more, infinities and
/// NaN have no MBF form and fail with code 6 (overflow) at the step now running.
std::array<std::uint8_t, 4> encodeMbfSingle(float value);

/// Encodes a binary64 value as MBF double, its 52 fraction bits the top 52 of the 55.
/// Range rules as for encodeMbfSingle.
std::array<std::uint8_t, 8> encodeMbfDouble(double value);

/// Encodes a double-precision result into a single field: rounded to 24 significant bits
/// (nearest, ties even), then encoded; range rules as for encodeMbfSingle.
std::array<std::uint8_t, 4> encodeMbfSingleFromDouble(double value);

}  // namespace elements
