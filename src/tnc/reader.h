// Reading lines from the TNC port and frames from the second port, and the
// receive loop that hands each TNC line to reception.
//
// Every reader of the TNC port goes through ReadTncLine and the one shared
// lk.tnc.tncBuffer, so a reply read by a TNC dialogue and a packet read by
// the receive loop never take each other's bytes. Nothing blocks for longer
// than its time-out: an unfinished line is delivered as it stands after 1 s
// (a frame after 2 s).
#pragma once

#include <string>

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
// One frame from the second port (time-out 2 s), starting at its SOH when
// it has one.
std::string ReadPort2Frame(Lork& lk);

}  // namespace lork::tnc
