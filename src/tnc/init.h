// Bringing the TNC into the state the program needs, and giving it back to
// the operator at quit time.
//
// Command files live in SYSTEM\ of the station directory, one TNC command a
// line; lines starting with "*" are comments. Every command goes out with a
// CR alone, and the fixed waits of TncPause separate them: the program
// never waits for a reply of the TNC here.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::tnc {

// Command mode, the operator's parameter file, UNPROTO destination and
// path, callsign, band settings, digipeater alias, converse mode. Run at
// start-up and again whenever the band, TNC type or a mode changes. Sets
// lk.tnc.unprotoCommand and the HF digipeater role; off the WIDE role, the
// own record stops claiming WIDE. Without an open TNC port only these
// settings change: nothing is read, sent or waited for.
void InitTnc(Lork& lk);

// The quit dialogue: "?" when the operator goes back to the program
// (nothing sent), "Q" when the TNC has been handed back (own beacon set,
// RESTORE.TNC sent, automatic line feeds on) and the program is to end.
std::string QuitTnc(Lork& lk);

}  // namespace lork::tnc
