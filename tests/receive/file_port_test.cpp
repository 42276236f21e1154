// The FILE: port: a capture of monitor lines played back as a TNC.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "link/file_port.h"
#include "support/fixture.h"

namespace lork::link {
namespace {

// Works on real files in the fixture's directory and on its clock, which moves only through
// Advance, so paced playback needs no waiting.
class FilePortTest : public ::testing::Test {
 protected:
  // The member f is built before this body runs, though it is declared last.
  FilePortTest() { RegisterFilePort(f.pf.ports, f.pf.disk, f.pf.clock); }

  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR and LF as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before a port opens it.
    std::ofstream(f.dir.path() / name, std::ios::binary) << bytes;
  }
  std::unique_ptr<platform::SerialPort> Open(const std::string& name) {
    return f.pf.ports.Open(name, platform::PortSettings{});
  }
  // Everything the port gives now, read in pieces of `piece` bytes.
  static std::string Drain(platform::SerialPort& port, size_t piece = 7) {
    std::string got;
    // The guard ends the loop even if a port never stops reporting bytes.
    for (int guard = 0; guard < 1000000 && port.BytesWaiting() > 0; ++guard) got += port.Read(piece);
    return got;
  }

  lork::test::Fixture f;
};

TEST_F(FilePortTest, LineEndsBecomeTheTncsCarriageReturn) {
  // One line for each kind of ending, and a last one with none, which still gets its carriage
  // return.
  Write("cap.txt", "A>LORK:one\nB>LORK:two\r\nC>LORK:three\rD>LORK:last");
  auto port = Open("FILE:cap.txt");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(Drain(*port), "A>LORK:one\rB>LORK:two\rC>LORK:three\rD>LORK:last\r");
  // The end of the file does not close the port, and writes to it succeed without effect.
  EXPECT_EQ(port->BytesWaiting(), 0);
  EXPECT_TRUE(port->IsOpen());
  EXPECT_TRUE(port->Write("ignored\r"));
  EXPECT_EQ(port->Name(), "FILE:cap.txt");
}

TEST_F(FilePortTest, AbsolutePathAndEmptyFile) {
  Write("empty.txt", "");
  auto port = Open("FILE:" + (f.dir.path() / "empty.txt").string());
  ASSERT_NE(port, nullptr);
  // An empty file gives no bytes at all, not even a lone carriage return.
  EXPECT_EQ(port->BytesWaiting(), 0);
}

TEST_F(FilePortTest, MissingFileIsError53) {
  EXPECT_EQ(Open("FILE:nothing.txt"), nullptr);
  EXPECT_EQ(f.pf.errors.last, platform::kErrFileNotFound);
  EXPECT_EQ(Open("FILE:"), nullptr);
}

TEST_F(FilePortTest, PacedLinesFollowProgramTime) {
  Write("cap.txt", "L1\nL2\nL3\nL4\nL5\n");
  // The suffix asks for two lines a second. L1 comes at once, L2 is due at 0.5, L3 at 1.0 and L4
  // at 1.5, so the read at 1.6 seconds gives two lines.
  auto port = Open("FILE:cap.txt:2");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(Drain(*port), "L1\r");
  f.Advance(0.4);
  EXPECT_EQ(Drain(*port), "");
  f.Advance(0.2);
  EXPECT_EQ(Drain(*port), "L2\r");
  f.Advance(1.0);
  EXPECT_EQ(Drain(*port), "L3\rL4\r");
  f.Advance(100);
  EXPECT_EQ(Drain(*port), "L5\r");
}

TEST_F(FilePortTest, CrLfSplitAcrossChunksIsOneLineEnd) {
  // 64 KiB chunks: put the CR last in the first and the LF first in the next.
  std::string body(64 * 1024 - 1, 'x');
  Write("cap.txt", body + "\r\nnext\n");
  auto port = Open("FILE:cap.txt");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(Drain(*port, 4096), body + "\rnext\r");
}

TEST_F(FilePortTest, HugeFileIsStreamedInChunks) {
  {
    std::ofstream out(f.dir.path() / "big.txt", std::ios::binary);
    const std::string line = "W1AW>LORK:" + std::string(90, 'z') + "\n";
    for (int i = 0; i < 40000; ++i) out << line;  // 4 MB
  }
  auto port = Open("FILE:big.txt");
  ASSERT_NE(port, nullptr);
  size_t total = 0, most = 0;
  int lines = 0;
  for (int guard = 0; guard < 1000000; ++guard) {
    const int waiting = port->BytesWaiting();
    if (waiting == 0) break;
    most = std::max(most, static_cast<size_t>(waiting));
    // Asks for far more than may be buffered; the total below shows that nothing is lost by it.
    const std::string got = port->Read(1 << 20);
    total += got.size();
    for (char c : got) lines += c == '\r';
  }
  EXPECT_EQ(lines, 40000);
  // A line is 10 + 90 + 1 = 101 bytes.
  EXPECT_EQ(total, 40000u * 101u);
  EXPECT_LE(most, 64u * 1024u + 1u);
}

TEST_F(FilePortTest, PacedPortHoldsBackWhileNotRead) {
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "W1AW>LORK:" + std::string(40, 'q') + "\n";
  Write("cap.txt", lines);
  auto port = Open("FILE:cap.txt:100000");
  ASSERT_NE(port, nullptr);
  f.Advance(10);  // every line due at once
  // The file holds 5000 lines of 51 bytes, 255000 in all, but no more than one chunk and one line
  // may wait in memory.
  EXPECT_LE(port->BytesWaiting(), 64 * 1024 + 51);
  EXPECT_EQ(Drain(*port, 1 << 16).size(), 5000u * 51u);
}

}  // namespace
}  // namespace lork::link
