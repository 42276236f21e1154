// The help texts and documents as shipped, and the manual page.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lork::help::test {
namespace {

namespace fs = std::filesystem;

const fs::path kData = LORK_DATA_DIR;

std::vector<std::string> Lines(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<std::string> lines;
  std::string line;
  for (std::istringstream text(ss.str()); std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::vector<fs::path> ShippedTexts() {
  std::vector<fs::path> files;
  for (const char* folder : {"SYSTEM", "README"})
    for (const auto& e : fs::directory_iterator(kData / folder)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".sys" || ext == ".TXT") files.push_back(e.path());
    }
  return files;
}

// The pager shows a row per line: a longer line would be cut, a tab or a
// byte outside plain ASCII would not read as written.
TEST(ShippedTexts, PlainEightyColumnLines) {
  const std::vector<fs::path> files = ShippedTexts();
  for (const char* page : {"UNPROTO.sys", "SUMMARY.sys", "HELPNEW.sys", "WIDE.sys"})
    EXPECT_TRUE(fs::exists(kData / "SYSTEM" / page)) << page;
  EXPECT_GE(files.size(), 12u) << "the operator's documents";
  for (const fs::path& f : files) {
    int n = 0;
    for (const std::string& raw : Lines(f)) {
      ++n;
      const std::string line = !raw.empty() && raw.back() == '\r' ? raw.substr(0, raw.size() - 1) : raw;
      EXPECT_LE(line.size(), 79u) << f << ":" << n;
      for (unsigned char c : line) EXPECT_TRUE(c >= 32 && c < 127) << f << ":" << n << " byte " << int(c);
    }
  }
}

// The path and WIDE questions follow these pages on the rows below them,
// so each must end within the first page.
TEST(ShippedTexts, PagesBeforeAQuestionFitOnePage) {
  for (const char* page : {"UNPROTO.sys", "WIDE.sys"})
    EXPECT_LE(Lines(kData / "SYSTEM" / page).size(), 21u) << page;
}

TEST(ManPage, RendersWithoutWarnings) {
  const fs::path page = fs::path(LORK_TEST_DATA) / ".." / ".." / "doc" / "lork.1";
  ASSERT_TRUE(fs::exists(page));
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "no man on this machine";
  const std::string cmd = "MANWIDTH=80 man --warnings -l '" + page.string() + "' 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string warnings;
  std::array<char, 256> buf{};
  while (fgets(buf.data(), buf.size(), p)) warnings += buf.data();
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(warnings, "");
}

}  // namespace
}  // namespace lork::help::test
