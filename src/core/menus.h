// The lettered sub-menus of the core. Each prints its line on the menu row
// and acts on the one letter returned; a letter not listed, Enter or 20 s
// without an answer does nothing. SHOW JUST "Special" selects "spcl", the
// selection the map legend names.
#pragma once

#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::core {

inline constexpr std::string_view kFileMenu =
    "FILE CMDs: Append, DOS, Load, Maplists, OrderLsts, Replay, Save, ZeroMem";
inline constexpr std::string_view kInputsMenu =
    "INPUTS:  AddOBJ, DF, Heading, My-pos, PwrHtGain, Save-my, Up-my";
inline constexpr std::string_view kMapMenu =
    "MAPcmds: Alt Brdrs Chng Featurs Hrchry Lock Ovrlay Plots Save Which U/D/G";
inline constexpr std::string_view kPlotsMenu =
    "PLOTS:  CAP, DF, FadeDF, GridSq, Heard, NotHrd, PwrHtGn, RngRngs";
inline constexpr std::string_view kOperationsMenu =
    "OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA";
inline constexpr std::string_view kShowJustMenu =
    "SHOW JUST:  All, Calls, Latest, Mobiles, Onesymbol, Special, or WX";

void FileMenu(Lork& lk);
void InputsMenu(Lork& lk);
void MapMenu(Lork& lk);
void PlotsMenu(Lork& lk);
void OperationsMenu(Lork& lk);
void ShowJustMenu(Lork& lk);

// FILE "DOS": command lines on the text screen, each run in the station
// directory, until the operator types EXIT; then the graphics come back.
void DosShell(Lork& lk);

}  // namespace lork::core
