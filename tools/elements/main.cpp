// orbitdesk-elements: lists element files and builds the element and station files from
// text (two-line element sets, a station description).
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "element_tool.hpp"
#include "tool_clock.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // ORBITDESK_NOW sets the clock the ages are counted to, for tests.
  const auto now = tool_common::toolNow(std::getenv(tool_common::kNowVariable));
  if (!now) {
    std::cerr << "orbitdesk-elements: " << tool_common::kNowVariable
              << " wants a UTC time as 2026-12-24T12:00:00Z\n";
    return 2;
  }
  return elements_tool::runTool(args, std::cout, std::cerr, *now);
}
