// Stand-ins for the routines the position and weather decoders call in
// subsystems that are not built yet. Delete each one when its subsystem
// lands.
