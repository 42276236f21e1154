// The full-screen list views of the station tables.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::stations {

// The POSITS list with its legend.
void ShowPositsList(Lork& lk);

}  // namespace lork::stations
