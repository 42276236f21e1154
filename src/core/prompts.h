// The small prompt and notice operations every subsystem uses to ask the
// operator something or to show a one-line notice.
//
// Rows: row 1 columns 17-50 top notice, row 1 columns 60-79 status notice,
// row textRows-2 the prompt row, textRows-1 the bottom notice row, textRows
// the menu row. Prompts that hold packet processing are framed in yellow.
//
// Every wait polls the keyboard with Platform::Idle between polls and ends
// at once, as if unanswered, when the run is asked to end (RunEnding: the
// key script's quit, the time limit, the window's close), so a run can
// always end.
#pragma once

#include <string>
#include <string_view>

#include "core/run.h"  // RunEnding, for callers that wait on their own

namespace lork {
struct Lork;
}

namespace lork::core {

// Seconds a menu waits for its key.
inline constexpr double kWaitKeySeconds = 20;

// Program seconds since `since` on the time-of-day clock, across midnight.
double SecondsSince(Lork& lk, double since);

// One key, upper-cased, or "" after 20 s, on Enter, or when the run ends.
// The answer is also left in forceSend.
std::string WaitKey(Lork& lk);

// " " + prompt + " ? _" on the menu row framed in yellow; one key (WaitKey);
// the row is blanked again. Gives the key.
std::string MenuPrompt(Lork& lk, std::string_view prompt);

// Blanks the prompt row, frames it in yellow, cursor at its column 2.
void PromptRow(Lork& lk);

// PromptRow, the question, then one line of input into `answer` unless the
// answer is preset to "X"; the answer is upper-cased. Input stops at the end
// of the prompt row.
void TextPrompt(Lork& lk, std::string_view question, std::string& answer);

// Reads one line typed at the text cursor, echoing it there, with Backspace
// editing. At most `maxLen` characters are taken (more are refused), so the
// echo never leaves its field. Enter ends; "" when the run ends meanwhile.
// With a timeout (> 0) an unfinished line is given up after that many
// seconds without a key and "" returned.
std::string InputLine(Lork& lk, int maxLen, double timeoutSeconds = 0);

// Sets the colour of plain text (white on black, grey on white with the
// map tint): every text write sets it, so no text takes the colour of the
// station drawn last.
void PlainText(Lork& lk);

void TopNotice(Lork& lk, std::string_view text, int colour);
void StatusNotice(Lork& lk, std::string_view text, int colour);
void BottomNotice(Lork& lk, std::string_view text, int colour);

// Frames text row `row` (1-based) in `colour`.
void FrameRow(Lork& lk, int row, int colour);
// Prints 80 blanks over text row `row` without moving past it.
void BlankRow(Lork& lk, int row);

// Full-screen text display: leaves dozing, writes page 0 (a map kept on
// page 1 survives), clears it and shows it.
void TextScreen(Lork& lk);

// Sets the graphics mode again after the plain text screen (doze, shell):
// palette entry 6 to colour 6 in the 640x350 mode, both pages cleared, so
// the map page is stale.
void RestoreGraphics(Lork& lk);

}  // namespace lork::core
