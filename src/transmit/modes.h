// Operator dialogues of the transmit schedule and the operating modes.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::transmit {

// SETUP "POSrate" (and first-run setup with an ACARS device): the device
// refresh period and the transmit period of the sensor position.
void PosRatePrompts(Lork& lk);
// MODES "mscaT": toggles meteor-scatter mode; switching it on asks for
// heading, power, duty cycle and sector. Re-sends the TNC parameters.
void MeteorScatterToggle(Lork& lk);

}  // namespace lork::transmit
