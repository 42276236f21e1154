// mapgen: LORK map files and map lists from public geographic data.
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return lork::mapgen::RunCommand(args, std::cout, std::cerr);
}
