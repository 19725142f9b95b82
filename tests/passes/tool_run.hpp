#pragma once

// orbitdesk-passes run in the test's process on a command line, with its exit status and
// both streams kept.

#include <sstream>
#include <string>
#include <vector>

#include "orbit/instant.hpp"
#include "passes_tool.hpp"

namespace passes_test {

struct Result {
  int status = 0;
  std::string out, err;
};

/// The tool on `words` (without the program's name), its clock at `now`.
inline Result runTool(std::vector<std::string> words, orbit::UtcSeconds now = 0) {
  std::vector<char*> argv;
  std::string name = "orbitdesk-passes";
  argv.push_back(name.data());
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  Result r;
  r.status = passes_tool::runPasses(static_cast<int>(argv.size()) - 1, argv.data(), now, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace passes_test
