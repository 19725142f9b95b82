// orbitdesk-elements: lists element files and builds the element and station files from
// text (two-line element sets, a station description).
#include <iostream>
#include <string>
#include <vector>

#include "element_tool.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return elements_tool::runTool(args, std::cout, std::cerr);
}
