// orbitdesk-passes: the passes of the element file's satellites over the ground station.
#include <chrono>
#include <iostream>

#include "passes_tool.hpp"

int main(int argc, char** argv) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const passes::UtcSeconds seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  return passes_tool::runPasses(argc, argv, seconds, std::cout, std::cerr);
}
