// Key scripts of any bytes: a script is read whole or refused with the
// line that is wrong; every step it gives is one the keyboard can play.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/keys.h"

using namespace lork;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::ScriptStep> steps;
  try {
    steps = platform::ParseKeyScript(text, "keys");
  } catch (const std::runtime_error& e) {
    fuzz::Check(std::string_view(e.what()).rfind("keys:", 0) == 0);
    return 0;
  }
  fuzz::Check(steps.size() <= size);
  for (const auto& s : steps) {
    using Kind = platform::ScriptStep::Kind;
    if (s.kind == Kind::kKey) fuzz::Check(!s.code.empty() && s.code.size() <= 2);
    if (s.kind == Kind::kWait) fuzz::Check(std::isfinite(s.seconds) && s.seconds >= 0);
    if (s.kind == Kind::kSnapshot || s.kind == Kind::kScreenText) fuzz::Check(!s.file.empty());
  }
  return 0;
}
