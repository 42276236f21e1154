// The configuration file: defaults, reading, first-run setup.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::files {

// Built-in defaults in force before the file is read.
void SetDefaults(Lork& lk);
// Reads "\CFIGacar." + configExt and the saved views after it. A missing
// file or a failed read leaves lastError set.
void LoadSettings(Lork& lk);
// Asks for callsign and ports when there is no usable configuration.
void FirstRunSetup(Lork& lk);

}  // namespace lork::files
