// A busy station and every key of the key table, for the tests and fuzz
// targets that drive the whole program.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/lork.h"
#include "receive/dispatch.h"
#include "stations/table.h"

namespace lork::test {

// One monitored line through the receive path, stored as the reader does.
inline void ReceiveLine(Lork& lk, std::string line) {
  lk.stations.positReady = false;
  std::string out(80, ' ');
  receive::DoRcvPkt(lk, line, out);
  if (lk.stations.positReady && lk.stations.curPosit >= 0) {
    lk.stations.NewPosit = out;
    stations::StorePosit(lk);
  }
}

// Positions, moving stations, objects and items, weather, area objects,
// messages in, a bulletin; then a hooked and a tracked station, an own
// live and an own killed object, and messages out.
inline void FillBusyStation(Lork& lk) {
  const char* const lines[] = {
      "K1ABC>LORK,WIDE2-1:!3854.10N/07630.20W>090/035moving east",
      "K1DEF-9>LORK:=3853.00N/07629.00Wj270/010jeep",
      "N3XYZ>LORK:@141155z3855.55N/07631.11W_180/004g008t045r000p001P001h77b10123",
      "WX2>LORK:_12141200c220s004g005t077r000p000P000h50b09900wRSW",
      "K1OBJ>LORK:;PICNIC   *141150z3856.00N/07632.00W;Picnic",
      "K1OBJ>LORK:;GONE     _141150z3856.50N/07632.50W;Gone",
      "K1OBJ>LORK:)AID#2!3857.00N/07633.00W+First aid",
      "K1OBJ>LORK:;STORM    *141150z3858.00N\\07634.00Wl/T34/C12Storm area",
      "K1OBJ>LORK:;CIRCLE   *141150z3858.50N\\07634.50Wl/T00/C07circle",
      "W3DF>LORK:@141150z3852.00N/07628.00W\\DFS2360/A=000100",
      "KB3GPS>LORK,WIDE1-1:$GPRMC,115900,A,3851.00,N,07627.00,W,012.3,045.0,141226,,*00",
      "W1MSG>LORK::N0CALL   :hello there{12",
      "W1MSG>LORK::N0CALL   :second line{13",
      "W1BLN>LORK::BLN1     :net tonight at 8",
      "W1TEL>LORK:T#005,199,000,255,073,123,01101001",
      "N0DX>LORK:>status text",
  };
  for (const char* l : lines) ReceiveLine(lk, l);
  for (int i = 0; i < 30; ++i) {
    const std::string call = "ST" + std::to_string(100 + i);
    char pos[64];
    std::snprintf(pos, sizeof pos, "!38%02d.%02dN/076%02d.00W%c", 40 + i % 19, i, 10 + i, "->kv_#&"[i % 7]);
    ReceiveLine(lk, call + ">LORK,WIDE2-2:" + pos + "station " + call);
  }
  auto& st = lk.stations;
  if (st.positCount >= 4) {
    st.PositsTable[2][stations::kColMark - 1] = 'T';
    st.PositsTable[3][stations::kColEntryMark - 1] = '+';
    st.PositsTable[4][stations::kColEntryMark - 1] = '_';
    st.hookedPosit = 1;
  }
  lk.tx.OutMsgs[1] = "To W1MSG    :reply one{1";
  lk.tx.OutMsgs[2] = "To K1ABC    :where are you{2";
  lk.tx.outCount = 2;
}

// NUL + scan code: an extended key.
inline std::string ExtendedKey(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Every key of the key table, as the keyboard gives them (extended keys as
// NUL + scan code).
inline std::vector<std::string> AllKeys() {
  std::vector<std::string> k;
  for (char c = 'A'; c <= 'Z'; ++c) {
    k.emplace_back(1, c);
    k.emplace_back(1, static_cast<char>(c - 'A' + 'a'));
  }
  for (char c = '0'; c <= '9'; ++c) k.emplace_back(1, c);
  for (const char* s : {"\r", "\x1b", "\t", "\x0e", "\b", " ", "+", "-", ".", ",", "<", ">", "?", "/"})
    k.emplace_back(s);
  // Arrows, PgUp/PgDn, Home/End, Ins/Del, Ctrl-PgUp/PgDn.
  for (int scan : {72, 80, 75, 77, 73, 81, 71, 79, 82, 83, 132, 118}) k.push_back(ExtendedKey(scan));
  for (int scan = 59; scan <= 68; ++scan) k.push_back(ExtendedKey(scan));  // F1-F10
  for (int scan = 16; scan <= 25; ++scan) k.push_back(ExtendedKey(scan));  // Alt-Q..Alt-P
  for (int scan = 30; scan <= 38; ++scan) k.push_back(ExtendedKey(scan));  // Alt-A..Alt-L
  for (int scan = 44; scan <= 50; ++scan) k.push_back(ExtendedKey(scan));  // Alt-Z..Alt-M
  return k;
}

}  // namespace lork::test
