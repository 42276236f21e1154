// Help pages and the text-file viewer.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::help {

// "?" and F1: the HELPs menu.
void HelpMenu(Lork& lk);
// Pages through a text file. place: 0 system help (the SYSTEM folder),
// 1 documents (README), 99 the name as typed.
void ShowTextFile(Lork& lk, int place, const std::string& fileName);

}  // namespace lork::help
