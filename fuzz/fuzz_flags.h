// libFuzzer flags a target runs with unless its command line says
// otherwise (the command line's own come after them, and the last wins).
#pragma once

#include <initializer_list>
#include <vector>

namespace lork::fuzz {

inline void DefaultFlags(int* argc, char*** argv, std::initializer_list<const char*> flags) {
  static std::vector<char*> args;
  args.assign(*argv, *argv + 1);
  for (const char* f : flags) args.push_back(const_cast<char*>(f));
  args.insert(args.end(), *argv + 1, *argv + *argc);
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  *argv = args.data();
}

}  // namespace lork::fuzz
