// Whole-screen comparisons with golden pictures under tests/data. With
// LORK_UPDATE_GOLDEN=1 in the environment the pictures are written instead.
// On a mismatch the actual, expected and difference images land in
// <build test folder>/golden/.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/png_writer.h"
#include "platform/screen.h"

namespace lork::test {

// `golden` is relative to tests/data.
inline void ExpectGolden(const platform::Screen& screen, const std::string& golden) {
  const std::string path = std::string(LORK_TEST_DATA) + "/" + golden;
  if (std::getenv("LORK_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(platform::WritePng(screen, screen.VisualPage(), path));
    return;
  }
  const std::string out = (std::filesystem::current_path() / "golden").string();
  std::filesystem::create_directories(out);
  const auto cmp = platform::ComparePng(screen, screen.VisualPage(), path, out);
  EXPECT_TRUE(cmp.same) << cmp.message;
}

}  // namespace lork::test
