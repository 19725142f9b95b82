// orbitdesk-passes: the passes of the element file's satellites over the ground station.
#include <cstdlib>
#include <iostream>

#include "passes_tool.hpp"
#include "tool_clock.hpp"

int main(int argc, char** argv) {
  // ORBITDESK_NOW sets the computer's clock as the tool sees it, for tests.
  const auto now = tool_common::toolNow(std::getenv(tool_common::kNowVariable));
  if (!now) {
    std::cerr << "orbitdesk-passes: " << tool_common::kNowVariable
              << " wants a UTC time as 2026-12-24T12:00:00Z\n";
    return 2;
  }
  return passes_tool::runPasses(argc, argv, *now, std::cout, std::cerr);
}
