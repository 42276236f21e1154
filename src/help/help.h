// Help pages and the text-file viewer.
//
// The help texts are plain files of the station directory: the system
// pages in SYSTEM (UNPROTO.sys, SUMMARY.sys, HELPNEW.sys, WIDE.sys) and the
// operator's documents in README (*.TXT). Every name goes through the disk
// layer, so a typed name can never reach outside the station directory.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::help {

// Where ShowTextFile looks for its file.
inline constexpr int kPlaceSystem = 0;     // SYSTEM\ (the help pages)
inline constexpr int kPlaceDocuments = 1;  // README\ (the operator's documents)
inline constexpr int kPlaceAsTyped = 99;   // the name as given, from the root

// Lines the pager prints before it waits for a key, and how long it waits.
inline constexpr int kPageLines = 23;
inline constexpr double kPagerTimeout = 75;

// "?" and F1: the HELPs menu.
void HelpMenu(Lork& lk);
// Pages through a text file: 23 lines, then PgDn, Enter or Space for the
// next 23, Down for one more, PgUp for the page before (one page back at
// most), Q or 75 s without a key to stop. At the end of the file it returns
// at once and leaves the last page on the screen. A name without an
// extension gets ".TXT"; a missing file is reported by the error trap.
void ShowTextFile(Lork& lk, int place, const std::string& fileName);
// The name ShowTextFile opens: the extension rule, then the folder.
std::string TextFileName(int place, const std::string& fileName);
// HELPs "Files": the README listing and the name to show.
void DocumentList(Lork& lk);
// HELPs "NEW": HELPNEW.sys under its title box, then a key.
void NewUserHelp(Lork& lk);
// HELPs "Help": the one-page key summary.
void KeySummary(Lork& lk);

}  // namespace lork::help
