#include "orbit/time_base.hpp"

#include <cmath>

namespace orbit {
namespace {

// The built-in yearly values; the row of year 0 is the end marker.
constexpr std::array<SiderealRow, SiderealTable::kBuiltInRows> kSiderealData = {{
    {86.0f, 0.2760190922f},
    {87.0f, 0.2753559867f},
    {88.0f, 0.2746928812f},
    {89.0f, 0.2767676850f},
    {90.0f, 0.2761045795f},
    {91.0f, 0.2754414740f},
    {92.0f, 0.2747783685f},
    {93.0f, 0.2768531723f},
    {94.0f, 0.2761900668f},
    {95.0f, 0.2755269613f},
    {96.0f, 0.2748638558f},
    {97.0f, 0.2769386596f},
    {98.0f, 0.2762755541f},
    {99.0f, 0.2756124486f},
    {0.0f, 0.0f},
}};

// The extended table: the 14 built-in years, then 2000 to 2085 year by year from the 1999
// value by the yearly rule (down by 0.0006631055 after a common year, up by 0.0020748038
// after a leap year), each value kept within one turn and held in single precision. The
// chain runs in double on the decimal values, so no rounding of one year carries on.
constexpr std::array<SiderealRow, SiderealTable::kCapacity> extendedData() {
  std::array<SiderealRow, SiderealTable::kCapacity> rows{};
  for (std::size_t i = 0; i + 1 < kSiderealData.size(); ++i) rows[i] = kSiderealData[i];
  double value = 0.2756124486;  // 1999
  for (int year = 2000; year <= kExtendedLastYear; ++year) {
    const bool previousLeap = (year - 1) % 4 == 0;  // 2000 itself is a leap year
    value += previousLeap ? 0.0020748038 : -0.0006631055;
    if (value >= 1.0) value -= 1.0;
    if (value < 0.0) value += 1.0;
    rows[static_cast<std::size_t>(year - kExtendedFirstYear)] = {static_cast<float>(year - 2000),
                                                                 static_cast<float>(value)};
  }
  return rows;
}

constexpr std::array<SiderealRow, SiderealTable::kCapacity> kExtendedData = extendedData();

}  // namespace

float precedingYear(float year2, YearSpan span) {
  if (span == YearSpan::extended) {
    if (year2 == 0.0f) return 99.0f;
    if (year2 == static_cast<float>(kExtendedFirstYear % 100)) return -1.0f;
  }
  return year2 - 1.0f;
}

int twoDigitYearWindow(YearSpan span) {
  return span == YearSpan::extended ? kExtendedFirstYear : 1900;
}

int calendarYearOf(float year2, YearSpan span) {
  const int window = twoDigitYearWindow(span);
  const int year = window - window % 100 + static_cast<int>(year2);
  return year < window ? year + 100 : year;
}

bool calendarYearInSpan(double year, YearSpan span) {
  if (span == YearSpan::classic) return true;
  return year >= kExtendedFirstYear + 1 && year < kExtendedLastYear + 1;
}

float daysBeforeMonth(float month) {
  return std::floor(30.55f * month + 61.1f) - 2.0f * std::floor(0.1f * month + 0.7f) - 91.0f;
}

float dayOfYear(float month, float day, float year2) {
  float n = daysBeforeMonth(month) + day;
  if (month > 2.0f && leapYear(year2)) n = n + 1.0f;
  return n;
}

double dayFraction(double hour, float minute, float second) {
  return (hour / 24.0 + static_cast<double>(minute / 1440.0f)) +
         static_cast<double>(second * kDaysPerSecond);
}

float epochShift(float year2, float epochYear, YearSpan span) {
  if (epochYear != precedingYear(year2, span)) return 0.0f;
  return leapYear(epochYear) ? 366.0f : 365.0f;
}

SiderealCheck loadSiderealTable(float referenceYear, SiderealTable& table, YearSpan span) {
  table = SiderealTable{};
  bool currentFound = false;
  bool precedingFound = false;
  const float preceding = precedingYear(referenceYear, span);
  if (span == YearSpan::extended) {
    // Every row a year, 00 (2000) among them: no end marker.
    table.rows = kExtendedData;
    table.count = SiderealTable::kCapacity;
    for (const SiderealRow& row : table.rows) {
      if (row.year == referenceYear) currentFound = true;
      if (row.year == preceding) precedingFound = true;
    }
    return currentFound && precedingFound ? SiderealCheck::ok : SiderealCheck::refused;
  }
  for (int i = 0; i < SiderealTable::kBuiltInRows; ++i) {
    table.rows[static_cast<std::size_t>(i)] = kSiderealData[static_cast<std::size_t>(i)];
    table.count = i + 1;
    const float year = kSiderealData[static_cast<std::size_t>(i)].year;
    if (year == 0.0f) break;  // end marker
    if (year == referenceYear) currentFound = true;
    if (year == preceding) precedingFound = true;
  }
  return currentFound && precedingFound ? SiderealCheck::ok : SiderealCheck::refused;
}

float siderealValue(const SiderealTable& table, float epochYear, float previous) {
  float value = previous;
  for (int i = 0; i < table.count && i < SiderealTable::kCapacity; ++i) {
    const SiderealRow& row = table.rows[static_cast<std::size_t>(i)];
    if (row.year == epochYear) value = row.value;
  }
  return value;
}

float siderealAngle(double T, float G0, const ModelConstants& c) {
  const float turns =
      static_cast<float>(static_cast<double>(G0) + static_cast<double>(c.siderealRate) * T);
  return c.twoPi * (turns - std::floor(turns));
}

}  // namespace orbit
