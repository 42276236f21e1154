// Reading lines from the TNC port and frames from the second port, and the
// receive loop that hands each TNC line to reception.
//
// Every reader of the TNC port goes through ReadTncLine and the one shared
// lk.tnc.tncBuffer, so a reply read by a TNC dialogue and a packet read by
// the receive loop never take each other's bytes. Nothing blocks for longer
// than its time-out: an unfinished line is delivered as it stands after 1 s
// (a frame after 2 s).
//
// Nothing heard is lost to a dialogue: a line with the form of a monitored
// packet is never taken for a TNC reply. Dialogues and flushes set such
// lines aside (TncState::heldLines) and the receive loop handles them
// first, in order. A replay port (FILE:) has no TNC behind it: nothing read
// from it is a reply, and nothing is flushed from it.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::tnc {

// One line from the TNC port without its CR, its leading control characters
// removed (an STX stops the trimming and stays: navigation records start
// with it); after `limitSeconds` without a CR, whatever has arrived; ""
// when nothing came.
std::string ReadTncLine(Lork& lk, double limitSeconds);
// Reads and handles TNC lines while bytes wait on the TNC port or a line
// is still held in the buffer: the VIEW ring, the channel-load count, the
// receive dispatcher, then the stores it asks for (a displaced GPS update,
// the held one, the decoded station) and any follow-up line.
void ReceiveLoop(Lork& lk);
// The TNC's answer to a command: its lines up to the next "cmd:" prompt
// (or the time-out). `text` is the last line that is no packet, prompts
// removed; `prompt` tells whether a prompt came.
struct TncReply {
  std::string text;
  bool prompt = false;
};
TncReply ReadTncReply(Lork& lk, double limitSeconds);
// What waits on the TNC port and in the buffer is dropped, except monitored
// packets, which are held for the receive loop (the flush before and after
// a dialogue).
void DropTncReplies(Lork& lk);
// Whether the main loop has TNC input to hand to ReceiveLoop: held lines, a
// whole line in the buffer, or more than 9 bytes waiting.
bool TncInputReady(Lork& lk);
// Lets the TNC port's back-end take in what arrives while the program waits
// (a prompt, a replay, a pause), so no buffer of the device overflows;
// nothing is read.
void PollTncPort(Lork& lk);
// The TNC port replays a capture.
bool ReplayPort(const Lork& lk);
// A line (as the TNC printed it) that has the form of a monitored packet:
// optional "cmd:" prompts and a "[n] " channel tag, a callsign, ">", a
// destination and a ":" later on. Nothing more is asked: reception judges
// the rest.
bool MonitorLineForm(std::string_view line);

// One frame from the second port (time-out 2 s), starting at its SOH when
// it has one.
std::string ReadPort2Frame(Lork& lk);

}  // namespace lork::tnc
