/*
 * Builds the headless program that a test drives and reads its screen back. The constructor works
 * in the order the members are declared: the temporary folder, the platform over it, the Lork on
 * that platform, then references to the scripted devices. Destruction runs the other way, so the
 * folder goes last. Text reads the active page, VisibleText and VisiblePixel the visual one.
 */
#include "support/fixture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace lork::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "lork-test-XXXXXX").string();
  // mkdtemp replaces the six X in place, so pattern must be writable and names the real folder
  // only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code a failed removal is stored here; thrown out of a destructor it would end
  // the whole test run.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

namespace {

std::unique_ptr<platform::Platform> MakeHeadless(const FixtureOptions& o, const fs::path& dir) {
  platform::headless::Options h{o.adapter, dir, platform::Clock::Virtual(o.startSeconds, o.date, 0), "",
                                o.mouse};
  return platform::headless::MakePlatform(h);
}

template <typename T>
T& Required(T* device, const char* what) {
  if (device == nullptr) throw std::runtime_error(std::string("headless platform without ") + what);
  return *device;
}

}  // namespace

Fixture::Fixture(FixtureOptions options)
    : platform(MakeHeadless(options, dir.path())),
      pf(*platform),
      lork(std::make_unique<Lork>(pf)),
      lk(*lork),
      keys(Required(platform::headless::QueueKeysOf(pf), "key queue")),
      speaker(Required(platform::headless::SpeakerOf(pf), "recording speaker")),
      mouse(Required(platform::headless::MouseOf(pf), "scripted mouse")) {
  lk.core.runLimit = kTestTimeLimit;
  // COM names lead nowhere, so no test opens a serial device of the host
  // (the first-run answers choose COM1).
  std::ofstream(dir.path() / "PORTS.TXT", std::ios::binary)
      << "COM1: NONE\r\nCOM2: NONE\r\nCOM3: NONE\r\nCOM4: NONE\r\n";
}

std::string Fixture::Text(int row, int col, int len) const {
  return pf.screen.TextAt(pf.screen.ActivePage(), row, col, len);
}

std::string Fixture::VisibleText(int row, int col, int len) const {
  return pf.screen.TextAt(pf.screen.VisualPage(), row, col, len);
}

int Fixture::Pixel(int x, int y) const { return pf.screen.Point(x, y); }

int Fixture::VisiblePixel(int x, int y) const {
  const auto& s = pf.screen;
  // The index below is computed by hand: x equal to kWidth would read the first pixel of the next
  // row.
  if (x < 0 || y < 0 || x >= platform::Screen::kWidth || y >= s.Height()) return -1;
  return s.Pixels(s.VisualPage())[static_cast<size_t>(y) * platform::Screen::kWidth + x];
}

void Fixture::CopyData(const std::string& name) const {
  fs::copy(fs::path(LORK_TEST_DATA) / name, dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void Fixture::UseShippedData() const {
  // Files already there stay, among them the constructor's PORTS.TXT; CopyData overwrites instead.
  fs::copy(fs::path(LORK_DATA_DIR), dir.path(), fs::copy_options::recursive | fs::copy_options::skip_existing);
}

}  // namespace lork::test
