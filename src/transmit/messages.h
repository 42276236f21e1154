// Outgoing messages and the messages pages.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::transmit {

// S on the messages page, and F2 (reply to the last message received): the
// command key in forceSend tells which.
void ComposeMessage(Lork& lk);
// E: erase outgoing lines.
void EraseOutgoing(Lork& lk);
// K without a hooked station: kill old incoming lines.
void KillIncoming(Lork& lk);
// R: the messages screen.
void MessagesPage(Lork& lk);

}  // namespace lork::transmit
