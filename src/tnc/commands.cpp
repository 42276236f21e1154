#include "tnc/commands.h"

#include "core/lork.h"
#include "tnc/ports.h"

namespace lork::tnc {

void WriteTnc(Lork& lk, std::string_view bytes) {
  auto* port = lk.tnc.tncPort.get();
  if (port == nullptr || !port->IsOpen() || bytes.empty()) return;
  // A failing write is reported under the port's name, then the dialogue
  // goes on where it was.
  std::string& context = lk.core.errorContext;
  const std::string saved = context;
  context = lk.cfg.tncPortName;
  port->Write(bytes);
  context = saved;
}

void TncCommand(Lork& lk, std::string_view text, double wait) {
  std::string line(text);
  line += '\r';
  WriteTnc(lk, line);
  if (wait > 0) TncPause(lk, wait);
}

std::optional<std::vector<std::string>> ReadCommandFile(Lork& lk, const std::string& name) {
  std::string& context = lk.core.errorContext;
  const std::string saved = context;
  context = "SYSTEM\\" + name;
  // One command a line: a file past 1 MiB is no command file.
  auto file = lk.pf.disk.OpenRead(context, 1 << 20);
  context = saved;
  if (!file) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (file->ReadLine(line)) {
    if (!line.empty() && line[0] == '*') continue;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace lork::tnc
