/*
 * Builds transponder plans from a JSON transmitter list and writes them to the plan file. The
 * command parses its arguments, reads the selection and then the plans already in the output file,
 * because the new plans take over the old offsets and Doppler choice. Each list entry that matches
 * a selected satellite is turned into at most one plan, and one equality test serves both for
 * finding its predecessor and for dropping duplicates. The file is written last, so a fault in any
 * input leaves it as it was.
 */
#include "transponder_command.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <regex>

#include "element_tool.hpp"
#include "tool_input.hpp"

namespace elements_tool {
namespace {

using station_control::TransponderPlan;

// A transmitter list is an array of flat objects: deeper nesting is refused while it is
// read, before a tree of it is built.
constexpr int kMostJsonDepth = 8;

// A missing, null or non-numeric field and a value outside 1 kHz to 1 THz all count as no
// frequency. The rest is rounded to whole hertz, so 145950000.4 and 145950000 compare equal in
// samePlan.
std::optional<double> hertz(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  const double hz = it->get<double>();
  if (!std::isfinite(hz) || hz < 1e3 || hz > 1e12) return std::nullopt;
  return std::round(hz);
}

// A null or a number gives the empty string, which modeOf answers with its fallback.
std::string text(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A mode as the radio library names it: the first word, letters and digits, upper case;
// SSB is taken as USB (the usual sideband of a satellite's downlink).
std::string modeOf(const std::string& given, const char* fallback) {
  std::string mode;
  for (const char c : given) {
    // A separator before the first kept character is skipped, and one after it ends the word: "FM
    // Voice" gives "FM". Other punctuation is dropped without ending it, so "F.M" is "FM" too.
    if (c == ' ' || c == '/' || c == '-' || c == '_') {
      if (!mode.empty()) break;
      continue;
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      mode += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  // A word of more than 12 characters is given up for the fallback, not cut short.
  if (mode.empty() || mode.size() > 12) mode = fallback;
  return mode == "SSB" ? "USB" : mode;
}

// A CTCSS tone that the description names ("PL 67.0 Hz", "CTCSS 67Hz"), or 0.
double toneOf(const std::string& description) {
  // The gap between the keyword and the number may hold no digit, and at most three digits may
  // stand before the unit. "tone 1750 Hz" therefore does not match at all, rather than being read
  // as 175 or 750.
  static const std::regex named(R"((?:ctcss|pl|tone)\D{0,12}?([0-9]{2,3}(?:\.[0-9])?)\s*hz)",
                                std::regex::icase);
  std::smatch m;
  if (!std::regex_search(description, m, named)) return 0;
  const double hz = std::stod(m[1]);
  // A match outside 60 to 260 Hz, such as "tone 300 Hz", counts as no tone.
  return hz >= 60 && hz <= 260 ? hz : 0;
}

// Mode, tone and inversion are left out of the comparison, so entries that differ only in these
// are one plan. Frequencies are compared exactly.
bool samePlan(const TransponderPlan& a, const TransponderPlan& b) {
  return a.name == b.name && a.kind == b.kind && a.downLowHz == b.downLowHz &&
         a.downHighHz == b.downHighHz && a.upLowHz == b.upLowHz && a.upHighHz == b.upHighHz;
}

std::optional<TransponderPlan> planOf(const nlohmann::json& t, const std::string& name) {
  // Only an explicit false drops the entry; without a boolean "alive" it is kept.
  if (const auto alive = t.find("alive"); alive != t.end() && alive->is_boolean() && !*alive) {
    return std::nullopt;
  }
  const std::optional<double> downLow = hertz(t, "downlink_low");
  if (!downLow) return std::nullopt;
  const std::optional<double> downHigh = hertz(t, "downlink_high");
  const std::optional<double> upLow = hertz(t, "uplink_low");
  const std::optional<double> upHigh = hertz(t, "uplink_high");
  TransponderPlan plan;
  plan.name = name;
  plan.downLowHz = plan.downHighHz = *downLow;
  // A linear plan needs both passbands complete, each high edge strictly above its low one. If one
  // is missing or has no width, an entry with an uplink falls through to fm and keeps just the two
  // low frequencies.
  if (downHigh && *downHigh > *downLow && upLow && upHigh && *upHigh > *upLow) {
    plan.kind = TransponderPlan::Kind::linear;
    plan.downHighHz = *downHigh;
    plan.upLowHz = *upLow;
    plan.upHighHz = *upHigh;
    const auto invert = t.find("invert");
    plan.inverting = invert != t.end() && invert->is_boolean() && invert->get<bool>();
    plan.mode = modeOf(text(t, "mode"), "USB");
  } else if (upLow) {
    plan.kind = TransponderPlan::Kind::fm;
    plan.upLowHz = plan.upHighHz = *upLow;
    plan.mode = modeOf(text(t, "mode"), "FM");
    plan.toneHz = toneOf(text(t, "description"));
  } else {
    plan.kind = TransponderPlan::Kind::beacon;
    plan.mode = modeOf(text(t, "mode"), "CW");
  }
  // The uplink's mode as given, else the downlink's (the other sideband when inverting).
  std::string usual = plan.mode;
  // An inverting transponder swaps the sidebands, so a USB downlink is worked with LSB going up.
  // Modes without a sideband stay as they are, and an "uplink_mode" in the entry overrides the
  // result.
  if (plan.inverting && usual == "USB")
    usual = "LSB";
  else if (plan.inverting && usual == "LSB")
    usual = "USB";
  plan.upMode = plan.hasUplink() ? modeOf(text(t, "uplink_mode"), usual.c_str()) : plan.mode;
  return plan;
}

}  // namespace

std::vector<TransponderPlan> transmitterPlans(std::string_view json, const std::string& source,
                                              const std::vector<SelectedSatellite>& selection,
                                              const std::vector<TransponderPlan>& existing) {
  nlohmann::json document;
  try {
    // The parser calls this as it goes, so the depth is checked before the document is complete.
    // InputError is no nlohmann exception, so it passes the catch below with its own message.
    const nlohmann::json::parser_callback_t limit = [&](int depth, nlohmann::json::parse_event_t,
                                                        nlohmann::json&) {
      if (depth > kMostJsonDepth) {
        throw InputError(source + ": JSON nested more than " + std::to_string(kMostJsonDepth) +
                         " levels deep; a transmitter list is an array of objects");
      }
      return true;
    };
    document = nlohmann::json::parse(json.begin(), json.end(), limit);
  } catch (const nlohmann::json::exception& e) {
    // The library's messages open with a bracketed identifier ending in "] "; only the readable
    // part after it is shown.
    std::string what = e.what();
    const auto colon = what.find("] ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
    throw InputError(source + ": not JSON: " + what);
  }
  if (!document.is_array()) {
    throw InputError(source + ": a transmitter list is a JSON array of objects");
  }
  std::vector<TransponderPlan> plans;
  // The selection is the outer loop, which gives the plans its order; within one satellite they
  // keep the order of the list.
  for (const SelectedSatellite& satellite : selection) {
    for (const nlohmann::json& t : document) {
      if (!t.is_object()) continue;
      const auto id = t.find("norad_cat_id");
      if (id == t.end() || !id->is_number_integer() || id->get<long>() != satellite.catalogue) {
        continue;
      }
      std::optional<TransponderPlan> plan = planOf(t, satellite.name);
      if (!plan) continue;
      // The first old plan that matches hands over its settings. The name is part of the match, so
      // a satellite renamed in the selection starts without its former offsets.
      for (const TransponderPlan& old : existing) {
        if (!samePlan(old, *plan)) continue;
        plan->downOffsetHz = old.downOffsetHz;
        plan->upOffsetHz = old.upOffsetHz;
        plan->doppler = old.doppler;
        break;
      }
      // The same transmitter twice (a database lists some so) is one plan.
      bool twice = false;
      for (const TransponderPlan& p : plans) twice = twice || samePlan(p, *plan);
      if (!twice) plans.push_back(*plan);
    }
  }
  return plans;
}

int transpondersCommand(const std::vector<std::string>& args, std::ostream& out) {
  std::string input, select, path = station_control::kTransponderFileName;
  // args[0] is the command's own name. optionValue moves `i` on to the value, so the loop's
  // increment then steps past it.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--select") {
      select = optionValue(args, i);
    } else if (args[i] == "--out") {
      path = optionValue(args, i);
    } else if (!args[i].empty() && args[i][0] == '-') {
      throw UsageError("unknown option \"" + args[i] + "\" for transponders");
    } else if (input.empty()) {
      input = args[i];
    } else {
      throw UsageError("transponders takes one transmitter list");
    }
  }
  if (input.empty()) throw UsageError("transponders needs a transmitter list (JSON)");
  if (select.empty()) throw UsageError("transponders needs --select FILE to name the satellites");
  const std::vector<SelectedSatellite> selection = parseSelection(readWholeFile(select), select);
  std::vector<TransponderPlan> existing;
  // The old plans are read before anything is written. If they cannot be read the command stops
  // here, since replacing the file would lose the offsets set in it.
  if (const std::optional<std::string> wrong =
          station_control::readTransponderFile(path, existing)) {
    throw InputError(*wrong + " (not replaced)");
  }
  const std::vector<TransponderPlan> plans =
      transmitterPlans(readWholeFile(input), input, selection, existing);
  std::string text = "# Transponder plans for orbitdesk, from " + input +
                     "\n# name   kind   downlink MHz   uplink MHz   mode   options\n";
  for (const TransponderPlan& plan : plans) {
    const std::string line = station_control::transponderLine(plan);
    text += line + "\n";
    out << line << "\n";
  }
  // All plans are formatted before this single write. With no plan found, the file still gets its
  // two heading lines and the count reads "0 plans".
  writeFileAtomically(path, text);
  out << plans.size() << (plans.size() == 1 ? " plan" : " plans") << " written to " << path << "\n";
  return 0;
}

}  // namespace elements_tool
