/*
 * Checks the key codes handed to the program, the names scripts use for keys, the folding of UTF-8
 * text to PC bytes, and the script parser built on these. An extended key is a zero byte followed
 * by a second byte; other keys give one plain byte. The parser turns script text into a list of
 * steps with their line numbers, or throws a message that starts with file and line.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace lork::platform {
namespace {

using namespace std::string_literals;
using Kind = ScriptStep::Kind;

TEST(KeyTable, CodesAsThePcGaveThem) {
  // The s suffix keeps the full length of codes that start with a zero byte; as plain C strings
  // they would come out empty.
  const std::pair<Key, std::string> cases[] = {
      {Key::kF1, "\0;"s},        {Key::kF10, "\0D"s},       {Key::kPgDn, "\0Q"s},
      {Key::kPgUp, "\0I"s},      {Key::kHome, "\0G"s},      {Key::kEnd, "\0O"s},
      {Key::kUp, "\0H"s},        {Key::kDown, "\0P"s},      {Key::kLeft, "\0K"s},
      {Key::kRight, "\0M"s},     {Key::kIns, "\0R"s},       {Key::kDel, "\0S"s},
      {Key::kCtrlPgUp, "\0\x84"s}, {Key::kCtrlPgDn, "\0v"s},
      {Key::kAltS, "\0\x1f"s},   {Key::kAltQ, "\0\x10"s},   {Key::kAltM, "\0\x32"s},
      {Key::kAltA, "\0\x1e"s},   {Key::kAltB, "\0\x30"s},   {Key::kAltE, "\0\x12"s},
      {Key::kAltT, "\0\x14"s},   {Key::kAltZ, "\0\x2c"s},   {Key::kAltL, "\0\x26"s},
      {Key::kEnter, "\r"},       {Key::kEsc, "\x1b"},       {Key::kTab, "\t"},
      {Key::kBackspace, "\b"},   {Key::kSpace, " "},        {Key::kCtrlA, "\x01"},
      {Key::kCtrlN, "\x0e"},     {Key::kCtrlZ, "\x1a"},     {Key::kPad4, "4"},
      {Key::kPad0, "0"},
  };
  for (const auto& [key, code] : cases) {
    EXPECT_EQ(PcCode(key), code) << "key " << static_cast<int>(key);
  }
}

// Two extended keys with one code would make one of them unreachable.
TEST(KeyTable, EveryKeyHasACodeAndExtendedCodesAreDistinct) {
  std::map<std::string, int> seen;
  for (int k = 0; k < static_cast<int>(Key::kCount); ++k) {
    const std::string& code = PcCode(static_cast<Key>(k));
    ASSERT_FALSE(code.empty()) << "key " << k;
    // Plain one-byte codes are left out of the comparison, so two keys may share one of those.
    if (code[0] == '\0') {
      ASSERT_EQ(code.size(), 2u);
      // emplace refuses a code that is already there, and seen[code] then names the earlier key.
      EXPECT_TRUE(seen.emplace(code, k).second) << "keys " << seen[code] << " and " << k;
    }
  }
  // 48 in all. The cursor block is the ten cursor and editing keys plus Ctrl-PgUp and Ctrl-PgDn.
  EXPECT_EQ(seen.size(), 12u + 10u + 26u);  // cursor block, F keys, Alt letters
}

TEST(KeyTable, NamesOfScripts) {
  EXPECT_EQ(KeyByName("F7"), Key::kF7);
  EXPECT_EQ(KeyByName("f10"), Key::kF10);
  EXPECT_EQ(KeyByName("Alt-s"), Key::kAltS);
  EXPECT_EQ(KeyByName("ctrl-N"), Key::kCtrlN);
  EXPECT_EQ(KeyByName("ctrl-pgdn"), Key::kCtrlPgDn);
  // Shift with a digit stands for the digit on the number pad.
  EXPECT_EQ(KeyByName("shift-8"), Key::kPad8);
  // F keys run from 1 to 10, and f+1 must fail although a number parser would take the sign.
  for (const char* bad : {"f0", "f11", "f+1", "alt-1", "ctrl-", "shift-x", "alt-ab", "", "pgdown"}) {
    EXPECT_FALSE(KeyByName(bad)) << bad;
  }
}

TEST(TypedText, PcBytes) {
  EXPECT_EQ(PcBytesOfText("Az 9~"), "Az 9~");
  EXPECT_EQ(PcBytesOfText("\xc2\xb0"), "\xf8");             // degree sign
  EXPECT_EQ(PcBytesOfText("\xc3\xa9\xc3\xbc"), "\x82\x81");  // e acute, u umlaut
  EXPECT_EQ(PcBytesOfText("\xe2\x82\xac"), "");              // euro: not in the set
  EXPECT_EQ(PcBytesOfText("\t\x7f\x01"), "");                // controls
  EXPECT_EQ(PcBytesOfText("a\xc3"), "a");                     // cut short
  // The stray bytes before the b go, the b stays, and the unfinished sequence at the end goes too.
  // The literal is split because b is a hex digit.
  EXPECT_EQ(PcBytesOfText("\x80\xbf" "b\xe2\x82"), "b");     // stray and broken bytes
}

TEST(KeyScript, EveryStepKind) {
  // The key steps all come before the other kinds, which lets the checks below split the list at
  // one index. It also covers a CRLF line, a # as a key, indented and upper-case steps, and a last
  // line without a newline.
  const std::string script =
      "# a comment\n"
      "\n"
      "key a\r\n"
      "KEY #\n"
      "key f1\n"
      "text Hi you\n"
      "enter\n  esc\ntab\nbksp\nspace\n"
      "up\ndown\nleft\nright\nhome\nend\npgup\npgdn\nins\ndel\nctrl-pgup\nctrl-pgdn\n"
      "f1\nF10\nalt-s\nctrl-n\nshift-4\n"
      "wait 2.5\n"
      "snapshot out/a.png\n"
      "screen-text out/a.txt\n"
      "mouse 1 2\n"
      "click 639 349\n"
      "rclick 0 0\n"
      "quit";
  auto steps = ParseKeyScript(script, "s.keys");

  std::vector<std::string> codes;
  for (const auto& s : steps) {
    if (s.kind == Kind::kKey) codes.push_back(s.code);
  }
  const std::vector<std::string> want = {
      "a", "#", "\0;"s, "H", "i", " ", "y", "o", "u", "\r", "\x1b", "\t", "\b", " ",
      "\0H"s, "\0P"s, "\0K"s, "\0M"s, "\0G"s, "\0O"s, "\0I"s, "\0Q"s, "\0R"s, "\0S"s, "\0\x84"s, "\0v"s,
      "\0;"s, "\0D"s, "\0\x1f"s, "\x0e", "4"};
  EXPECT_EQ(codes, want);

  // 31 keys and 7 other steps. Fatal, because rest is indexed up to 6 below.
  ASSERT_EQ(steps.size(), want.size() + 7);
  const auto* rest = &steps[want.size()];
  EXPECT_EQ(rest[0].kind, Kind::kWait);
  EXPECT_DOUBLE_EQ(rest[0].seconds, 2.5);
  EXPECT_EQ(rest[1].kind, Kind::kSnapshot);
  EXPECT_EQ(rest[1].file, "out/a.png");
  EXPECT_EQ(rest[2].kind, Kind::kScreenText);
  EXPECT_EQ(rest[2].file, "out/a.txt");
  EXPECT_EQ(rest[3].kind, Kind::kMouseMove);
  EXPECT_EQ(rest[4].kind, Kind::kClick);
  EXPECT_EQ(rest[4].x, 639);
  EXPECT_EQ(rest[4].y, 349);
  EXPECT_EQ(rest[5].kind, Kind::kRightClick);
  EXPECT_EQ(rest[6].kind, Kind::kQuit);

  // Line numbers count comments and blank lines; `text` gives its line to each key.
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[3].line, 6);
  EXPECT_EQ(steps[8].line, 6);
  EXPECT_EQ(rest[6].line, 35);
}

TEST(KeyScript, TextKeepsItsBlanksAndKeyTakesABlank) {
  // One blank separates the word from its argument and the remainder is kept: " a b " from the
  // first line and " " from the second make the six characters expected.
  auto steps = ParseKeyScript("text  a b \nkey  \n", "s");
  std::string typed;
  for (const auto& s : steps) typed += s.code;
  EXPECT_EQ(typed, " a b  ");
}

TEST(KeyScript, BadLinesNameFileAndLine) {
  // The coordinates 640 and 350 are one past the last pixel, 639 and 349, which the script above
  // uses. The nan and 1e999 cases cover values that are not finite numbers, though a parser may
  // read them without complaint.
  const std::pair<const char*, const char*> cases[] = {
      {"enter\n\n# c\nfly away\n", "s.keys:4: unknown step 'fly away'"},
      {"wait\n", "s.keys:1: 'wait' needs seconds"},
      {"wait soon\n", "s.keys:1: 'wait' needs seconds"},
      {"wait -1\n", "s.keys:1: 'wait' needs seconds"},
      {"wait nan\n", "s.keys:1: 'wait' needs seconds"},
      {"wait 1e999\n", "s.keys:1: 'wait' needs seconds"},
      {"key\n", "s.keys:1: 'key' needs one character or a key name"},
      {"key ab\n", "s.keys:1: 'key' needs one character or a key name"},
      {"text\n", "s.keys:1: 'text' needs"},
      {"snapshot\n", "s.keys:1: 'snapshot' needs a file name"},
      {"screen-text   \n", "s.keys:1: 'screen-text' needs a file name"},
      {"enter now\n", "s.keys:1: unexpected text after 'enter'"},
      {"quit 1\n", "s.keys:1: unexpected text after 'quit'"},
      {"click 640 0\n", "s.keys:1: 'click' needs X Y"},
      {"click 0 350\n", "s.keys:1: 'click' needs X Y"},
      {"mouse -1 5\n", "s.keys:1: 'mouse' needs X Y"},
      {"rclick 5\n", "s.keys:1: 'rclick' needs X Y"},
      {"mouse 1 2 3\n", "s.keys:1: 'mouse' needs X Y"},
      {"alt-7\n", "s.keys:1: unknown step 'alt-7'"},
  };
  for (const auto& [script, message] : cases) {
    try {
      ParseKeyScript(script, "s.keys");
      // Reached only when nothing was thrown. It does not end the test, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted: " << script;
    } catch (const std::runtime_error& e) {
      // Compares the start of the message, so a case may leave out the rest, as the one for text
      // does.
      EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
    }
  }
}

TEST(KeyScript, MissingFileThrows) {
  // A missing script must not pass for an empty one.
  EXPECT_THROW(ReadKeyScript("/nonexistent/dir/x.keys"), std::runtime_error);
}

}  // namespace
}  // namespace lork::platform
