// Stand-ins for routines the map drawing calls in parts not built yet.
// Delete each one when its subsystem lands.
