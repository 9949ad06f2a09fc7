// The session bus, through which assistive technology reaches the program.
// Where none runs, nothing may wait for one to be started: looking for a
// session bus without an address makes the D-Bus library launch one
// (dbus-launch), which takes seconds when it cannot write to the home
// folder, and a bus launched for the program alone has no assistive
// technology on it anyway.
#pragma once

namespace zelvanor {

// What can be known about the session bus without connecting to it.
struct TSessionBusFacts {
    bool AddressSet = false;        // DBUS_SESSION_BUS_ADDRESS is set (to anything)
    bool RuntimeBusSocket = false;  // $XDG_RUNTIME_DIR/bus is a socket (the per-user bus)
    bool LaunchedBusOnDisplay = false;  // a bus started by dbus-launch owns its selection on the X display
};

// Whether the D-Bus library will find a running session bus; when false,
// asking for one would only launch a new one.
bool SessionBusReachable(const TSessionBusFacts& facts);

// Call once the application object exists, before the first window is
// made. Where no session bus is reachable, Qt's accessibility bridge (its
// only user of the session bus) is set up at once with the session bus
// disabled, and the environment is restored afterwards, so that programs
// the user opens from here (the web browser) see it as it was. Where a bus
// is reachable nothing changes.
void AvoidLaunchingSessionBus();

}  // namespace zelvanor
