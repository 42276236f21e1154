// The bulletin board.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::receive {

// Alt-E on the bulletins screen: erases every bulletin.
void EraseBulletins(Lork& lk);

}  // namespace lork::receive
