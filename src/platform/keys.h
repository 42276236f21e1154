// Keys as the PC gave them, our own key names, and the key scripts of
// headless runs.
//
// A PC key code is one byte ("a", "\r", "\x1b", Ctrl-A = "\x01"), or NUL
// followed by the scan code of an extended key (F1 = "\0;", PgDn = "\0Q",
// Alt-S = "\0\x1f", Ctrl-PgUp = "\0\x84"). Every back-end turns what it sees
// into a Key first and then into its code through PcCode(), so the window,
// the key scripts and the tests all produce the same bytes.
//
// Key scripts: one step a line; blank lines and lines whose first non-blank
// character is "#" are skipped. Step names are case-insensitive.
//   key X              the one character X ("key #" types a hash), or a key
//                      name below ("key f1")
//   text ABC           types each character of the rest of the line
//   enter esc tab bksp space
//   up down left right home end pgup pgdn ins del ctrl-pgup ctrl-pgdn
//   f1 .. f10          alt-X  ctrl-X  (X a letter)
//   shift-N            keypad digit N with Shift: the plain digit
//   wait SECONDS       holds the next keys back for SECONDS of program time
//   snapshot FILE      PNG of the visible page, written when reached
//   screen-text FILE   text of the visible page, written when reached
//   quit               ends the run (no quit dialogue, no backup)
//   mouse X Y          moves the mouse to (X, Y) of the visible page
//   click X Y          moves there, left button pressed and released
//   rclick X Y         moves there, right button pressed and released
// A step that is not one of these is refused with "FILE:LINE: ...".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lork::platform {

// The keys that are not plain characters. Printable characters are their
// own code (CharCode).
enum class Key : uint8_t {
  kEnter, kEsc, kTab, kBackspace, kSpace,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kCtrlPgUp, kCtrlPgDn,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
  kAltA, kAltB, kAltC, kAltD, kAltE, kAltF, kAltG, kAltH, kAltI, kAltJ, kAltK, kAltL, kAltM,
  kAltN, kAltO, kAltP, kAltQ, kAltR, kAltS, kAltT, kAltU, kAltV, kAltW, kAltX, kAltY, kAltZ,
  kCtrlA, kCtrlB, kCtrlC, kCtrlD, kCtrlE, kCtrlF, kCtrlG, kCtrlH, kCtrlI, kCtrlJ, kCtrlK,
  kCtrlL, kCtrlM, kCtrlN, kCtrlO, kCtrlP, kCtrlQ, kCtrlR, kCtrlS, kCtrlT, kCtrlU, kCtrlV,
  kCtrlW, kCtrlX, kCtrlY, kCtrlZ,
  // Keypad digits with Shift (or Num Lock): the PC gives the plain digit.
  kPad0, kPad1, kPad2, kPad3, kPad4, kPad5, kPad6, kPad7, kPad8, kPad9,
  kCount
};

// The PC code of a key; the one table of the program.
const std::string& PcCode(Key key);
// A printable character's code: the byte itself.
inline std::string CharCode(char c) { return std::string(1, c); }

// Typed text (UTF-8) as PC bytes: printable ASCII as it is, characters of
// the upper half of code page 437 as their byte, everything else dropped.
std::string PcBytesOfText(std::string_view utf8);

// Letter keys by letter (either case); nullopt for anything else.
std::optional<Key> AltLetter(char letter);
std::optional<Key> CtrlLetter(char letter);
std::optional<Key> PadDigit(int digit);

// Key of a script name ("enter", "pgdn", "f7", "alt-s", "ctrl-n",
// "shift-4"), case-insensitive; nullopt when it names no key.
std::optional<Key> KeyByName(std::string_view name);

// One step of a key script.
struct ScriptStep {
  enum class Kind { kKey, kWait, kSnapshot, kScreenText, kQuit, kMouseMove, kClick, kRightClick };
  Kind kind = Kind::kKey;
  std::string code;     // kKey: the PC code of one key
  double seconds = 0;   // kWait
  std::string file;     // kSnapshot, kScreenText
  int x = 0, y = 0;     // mouse steps
  int line = 0;         // line of the script it came from
};

// Parses a script; `name` is used in error messages. Throws
// std::runtime_error("NAME:LINE: ...") at the first bad line. `text` types
// one kKey step per character.
std::vector<ScriptStep> ParseKeyScript(std::string_view script, const std::string& name);
// Reads and parses a script file; a file that cannot be read throws too.
std::vector<ScriptStep> ReadKeyScript(const std::string& path);

}  // namespace lork::platform
