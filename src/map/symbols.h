// Symbol menus and drawing.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::map {

// The symbol menus on the prompt line; the chosen symbol code, or "" when
// the operator left them with Enter (or did not answer).
std::string PickSymbol(Lork& lk);

}  // namespace lork::map
