// The session bus, through which assistive technology reaches the program.
// Where none runs, nothing may wait for one to be started: looking for a
// session bus without an address makes the D-Bus library launch one
// (dbus-launch), which takes seconds when it cannot write to the home
// folder, and a bus launched for the program alone has no assistive
// technology on it anyway.
#pragma once

#include <string>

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

// Call before the application object is made, with the X display the
// program opens (empty on another platform). Where no session bus is
// reachable, the bus address is set to one the D-Bus library refuses at
// once, so that every look-up for a session bus while the application is
// made (Qt 6.8's desktop services look as the platform opens) and the
// accessibility bridge's fail without launching one; Qt remembers that the
// bus is not there. Where a bus is reachable, or the user set an address,
// nothing changes. Returns whether the address was set.
bool HideUnreachableSessionBus(const std::string& x11Display);

// Call once the application object exists, before the first window is
// made, with what HideUnreachableSessionBus returned: the accessibility
// bridge is set up while the bus is still hidden, and the environment is
// then restored, so that programs the user opens from here (the web
// browser) see it as it was.
void RestoreSessionBusAddress(bool hidden);

}  // namespace zelvanor
