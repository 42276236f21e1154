// Bringing the TNC into the state the program needs.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::tnc {

// Command mode, the operator's parameter file, UNPROTO destination and
// path, callsign, band settings, digipeater alias, converse mode. Run at
// start-up and again whenever the band, TNC type or a mode changes.
void InitTnc(Lork& lk);

}  // namespace lork::tnc
