// The program's whole state: one aggregate over the platform, one state
// struct per subsystem. Routines are free functions in their subsystem's
// namespace taking Lork& first. No process-wide globals, so tests can build
// as many as they like.
#pragma once

#include "core/settings.h"
#include "core/state.h"
#include "files/state.h"
#include "gps/state.h"
#include "map/state.h"
#include "platform/platform.h"
#include "receive/state.h"
#include "special/state.h"
#include "stations/state.h"
#include "tnc/state.h"
#include "transmit/state.h"

namespace lork {

struct Lork {
  explicit Lork(platform::Platform& platform) : pf(platform) {}
  Lork(const Lork&) = delete;
  Lork& operator=(const Lork&) = delete;

  platform::Platform& pf;
  core::Settings cfg;  // configured settings (the configuration file)
  core::CoreState core;
  stations::StationsState stations;
  receive::ReceiveState rx;
  transmit::TransmitState tx;
  tnc::TncState tnc;
  gps::GpsState gps;
  map::MapState map;
  files::FilesState files;
  special::SpecialState special;
};

}  // namespace lork
