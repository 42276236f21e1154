// Port names and PORTS.TXT of any bytes: the name on the first line, the
// file after it. Every form is opened through stand-ins, so nothing real is
// reached; the name parsers see what the program would give them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "link/sim_scenario.h"
#include "platform/serial.h"

using namespace lork;

namespace {

platform::Platform& Pc() { return fuzz::SharedPlatform("lork-ports-fuzz", 12 * 3600, {2026, 12, 14}); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& pc = Pc();
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nl = in.find('\n');
  const std::string_view name = in.substr(0, nl);
  const std::string_view file = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);

  static std::string reached;
  static platform::PortFactory ports = [&] {
    platform::PortFactory f(pc.disk, pc.errors);
    for (const char* prefix : {"/", "TCP:", "KISS:", "KISSTCP:", "SIM:", "FILE:", "GPSD:", "PTY:"}) {
      f.Register(prefix, [prefix](std::string_view rest, const platform::PortSettings&) {
        reached = std::string(prefix) + std::string(rest);
        return std::make_unique<platform::MemoryPort>(reached);
      });
    }
    return f;
  }();
  // Written in place: the disk layer's atomic write, or a truncation to
  // nothing, has the file system write the file out to the device each
  // time, which costs more than the rest of the run.
  {
    const std::string path = (pc.disk.Root() / "PORTS.TXT").string();
    if (file.empty()) {
      ::unlink(path.c_str());
    } else {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) return 0;
      const bool whole = ::pwrite(fd, file.data(), file.size(), 0) == static_cast<ssize_t>(file.size()) &&
                         ::ftruncate(fd, static_cast<off_t>(file.size())) == 0;
      ::close(fd);
      if (!whole) return 0;
    }
  }
  reached.clear();
  auto port = ports.Open(name, platform::PortSettings{});
  // A COM name leads to one other form at most, never to a COM name again:
  // a port opened went through a stand-in.
  if (port) fuzz::Check(!reached.empty());
  for (int com = 1; com <= 4; ++com) fuzz::Check(!ports.ComTarget(com).empty());
  std::string host, service;
  if (platform::SplitHostPort(name, host, service)) fuzz::Check(!host.empty() && !service.empty());
  link::ParseSimOptions(name);
  return 0;
}
