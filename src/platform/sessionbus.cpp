#include "platform/sessionbus.h"

#include <QAccessible>
#include <QtGui/qtguiglobal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(ZELVANOR_HAVE_XCB) && QT_CONFIG(xcb)
#define ZELVANOR_X11 1
#include <xcb/xcb.h>

#include <memory>
#endif

namespace zelvanor {
namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// The per-user bus the D-Bus library looks for when no address is set: a
// socket of ours at $XDG_RUNTIME_DIR/bus.
bool RuntimeBusSocket()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat info {};
    const std::string path = std::string(runtime) + "/bus";
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

#if defined(ZELVANOR_X11)
std::string MachineId()
{
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream file(path);
        std::string id;
        if (file >> id && !id.empty())
            return id;
    }
    return {};
}

// dbus-launch, asked to find or start a session bus for an X display,
// looks for the owner of the selection
// _DBUS_SESSION_BUS_SELECTION_<user>_<machine id> on that display: a bus it
// started earlier for the same user. Asked over a connection of its own,
// before Qt opens the display.
bool LaunchedBusOnDisplay(const std::string& display)
{
    const passwd* user = ::getpwuid(::getuid());
    const std::string machine = MachineId();
    if (display.empty() || !user || machine.empty())
        return false;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.c_str(), nullptr), &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return false;
    const std::string name = std::string("_DBUS_SESSION_BUS_SELECTION_") + user->pw_name + "_" + machine;
    const auto free = [](void* p) { std::free(p); };
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.c_str()), nullptr), free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr), free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}
#else
bool LaunchedBusOnDisplay(const std::string&)
{
    return false;
}
#endif

}  // namespace

bool SessionBusReachable(const TSessionBusFacts& facts)
{
    return facts.AddressSet || facts.RuntimeBusSocket || facts.LaunchedBusOnDisplay;
}

bool HideUnreachableSessionBus(const std::string& x11Display)
{
    // An address the user set is used as it is, whatever it says.
    if (std::getenv(kAddressVariable))
        return false;
    TSessionBusFacts facts;
    facts.RuntimeBusSocket = RuntimeBusSocket();
    if (!facts.RuntimeBusSocket)
        facts.LaunchedBusOnDisplay = LaunchedBusOnDisplay(x11Display);
    if (SessionBusReachable(facts))
        return false;
    // An address the D-Bus library cannot use makes each look-up fail at
    // once (qtinternals.h).
    qputenv(kAddressVariable, "disabled:");
    return true;
}

void RestoreSessionBusAddress(bool hidden)
{
    if (!hidden)
        return;
    QAccessible::isActive();
    qunsetenv(kAddressVariable);
}

}  // namespace zelvanor
