#pragma once

// A temporary directory of its own for each test of orbitdesk-elements, the tool run on a
// command line with its two streams kept and a fixed clock, and an import into K.DAT.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "element_tool.hpp"
#include "elements/element_record.hpp"
#include "orbit/instant.hpp"
#include "tle.hpp"
#include "tool_clock.hpp"

namespace elements_tool::testing {

namespace fs = std::filesystem;

class ToolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("orbitdesk-tool-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return elements_tool::runTool(args, out_, err_, now_);
  }
  // Imports `download` with the selection sel.txt into K.DAT; the exit status.
  int import(const std::string& download, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"import",        path(download), "--select",
                                     path("sel.txt"), "--out",        path("K.DAT")};
    args.insert(args.end(), more.begin(), more.end());
    return run(args);
  }
  // Slot k of K.DAT, decoded.
  orbit::ElementSet slot(int k) const {
    const std::string bytes = read("K.DAT");
    elements::ElementRecord r;
    std::copy_n(bytes.begin() + (k - 1) * elements::kElementRecordLength,
                elements::kElementRecordLength, r.begin());
    return elements::decodeElementRecord(r);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }

  fs::path dir_;
  std::ostringstream out_, err_;
  // The clock the ages are counted to: noon of day 358 of 2026.
  tool_common::UtcSeconds now_ = *orbit::parseIsoText("2026-12-24T12:00:00Z");
};

// The fields of a two-line set as texts, right-aligned into their columns; the checksums
// are computed.
struct TwoLine {
  std::string name = "ISS";
  std::string catalogue = "25544";
  std::string year = "26", day = "358.50000000";
  std::string inclination = "51.6416", raan = "247.4627", eccentricity = "0006703";
  std::string argPerigee = "130.5360", meanAnomaly = "325.0288", meanMotion = "15.50103472";
  std::string revolution = "48000";

  std::string text() const {
    const auto right = [](const std::string& s, std::size_t width) {
      return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
    };
    std::string one = "1 " + catalogue + "U 98067A   " + year + right(day, 12) +
                      "  .00016717  00000-0  10270-3 0  999";
    std::string two = "2 " + catalogue + " " + right(inclination, 8) + " " + right(raan, 8) + " " +
                      eccentricity + " " + right(argPerigee, 8) + " " + right(meanAnomaly, 8) +
                      " " + right(meanMotion, 11) + right(revolution, 5);
    one += static_cast<char>('0' + elements_tool::tleChecksum(one));
    two += static_cast<char>('0' + elements_tool::tleChecksum(two));
    return name + "\n" + one + "\n" + two + "\n";
  }
};

}  // namespace elements_tool::testing
