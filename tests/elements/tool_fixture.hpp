#pragma once

// A temporary directory of its own for each test of orbitdesk-elements, and the tool run on
// a command line with its two streams kept and a fixed clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "element_tool.hpp"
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
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }

  fs::path dir_;
  std::ostringstream out_, err_;
  // The clock the ages are counted to: noon of day 358 of 2026.
  tool_common::UtcSeconds now_ = *tool_common::utcOfText("2026-12-24T12:00:00Z");
};

}  // namespace elements_tool::testing
