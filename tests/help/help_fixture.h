// Help tests: a station directory with text files, and a keyboard that
// notes what the screen showed each time the program takes a key.
#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/error_trap.h"
#include "platform/keys.h"
#include "support/fixture.h"

namespace lork::help::test {

using lork::test::Fixture;

// Keys handed out one per poll; before each, the text rows 1..25 are noted
// (rows[0] is row 1).
class NotingKeyboard : public platform::Keyboard {
 public:
  explicit NotingKeyboard(const platform::Screen& screen) : screen_(screen) {}
  std::deque<std::string> keys;
  std::vector<std::vector<std::string>> seen;  // rows 1..25, one screen per key taken
  int probeX = 0, probeY = 0;
  std::vector<int> probes;  // the colour at the probe, one per key taken

  std::string Poll() override {
    if (keys.empty()) return {};
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(screen_.TextRow(screen_.ActivePage(), r));
    seen.push_back(std::move(rows));
    probes.push_back(screen_.Point(probeX, probeY));
    std::string k = keys.front();
    keys.pop_front();
    return k;
  }
  void Flush() override {}

 private:
  const platform::Screen& screen_;
};

inline std::string Code(platform::Key k) { return platform::PcCode(k); }

struct HelpFixture : Fixture {
  HelpFixture() {
    core::InstallErrorTrap(lk);
    std::filesystem::create_directories(dir.path() / "SYSTEM");
    std::filesystem::create_directories(dir.path() / "README");
  }
  // Replaces the key queue: `f.keys` is not to be used after this.
  NotingKeyboard& Noting() {
    auto kb = std::make_unique<NotingKeyboard>(pf.screen);
    NotingKeyboard& ref = *kb;
    pf.keyboard = std::move(kb);
    return ref;
  }
  void Write(const std::string& rel, const std::string& content) const {
    std::filesystem::create_directories((dir.path() / rel).parent_path());
    std::ofstream(dir.path() / rel, std::ios::binary) << content;
  }
  // "L1".."Ln", CR LF ended.
  static std::string Numbered(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "L" + std::to_string(i) + "\r\n";
    return s;
  }
};

inline std::string Padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

}  // namespace lork::help::test
