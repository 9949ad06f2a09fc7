#include "platform/clipboardkeeper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QtGui/qtguiglobal.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(ZELVANOR_HAVE_XCB) && QT_CONFIG(xcb)
#define ZELVANOR_X11 1
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/xcbrequests.h"
#endif

namespace zelvanor {
namespace {

#if defined(ZELVANOR_X11)
using x11::xcb::TReply;

// How long the program waits, as it ends, for the keeper to own the
// clipboard; a keeper slower than this still takes it, but what is pasted
// meanwhile finds nothing.
constexpr int kKeeperStartMs = 5000;

// What the sender hands the keeper: the window that owns the clipboard now
// (its X id, 4 bytes in the machine's order), then the text in UTF-8.
using TWindowId = std::uint32_t;

// The text as the keeper serves it, in each form a paste may ask for.
struct TKeptText {
    QByteArray Utf8;
    // Only when every character has one (ISO 8859-1, the X "STRING").
    std::optional<QByteArray> Latin1;
};

// Reads everything up to end of file, and no more than limit bytes; an
// empty result when the stream fails or holds more.
std::optional<QByteArray> ReadAll(int fd, std::size_t limit)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        if (std::size_t(bytes.size()) + std::size_t(n) > limit)
            return std::nullopt;
        bytes.append(buffer, n);
    }
}

// The text handed over, when it is text: valid UTF-8 without NUL bytes.
std::optional<TKeptText> KeptText(const QByteArray& utf8)
{
    if (utf8.isEmpty() || utf8.contains('\0'))
        return std::nullopt;
    const QString text = QString::fromUtf8(utf8);
    if (text.toUtf8() != utf8)
        return std::nullopt;
    TKeptText kept{utf8, std::nullopt};
    bool latin1 = true;
    for (const QChar c : text)
        latin1 = latin1 && c.unicode() <= 0xFF;
    if (latin1)
        kept.Latin1 = text.toLatin1();
    return kept;
}

struct TAtoms {
    xcb_atom_t Clipboard = XCB_ATOM_NONE;
    xcb_atom_t Targets = XCB_ATOM_NONE;
    xcb_atom_t Timestamp = XCB_ATOM_NONE;
    xcb_atom_t Utf8String = XCB_ATOM_NONE;
    xcb_atom_t Text = XCB_ATOM_NONE;
    xcb_atom_t TextPlainUtf8 = XCB_ATOM_NONE;
};

TAtoms InternAtoms(xcb_connection_t* c)
{
    const char* names[] = {"CLIPBOARD", "TARGETS", "TIMESTAMP", "UTF8_STRING", "TEXT", "text/plain;charset=utf-8"};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5]};
}

xcb_window_t SelectionOwner(xcb_connection_t* c, xcb_atom_t selection)
{
    const TReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

// The X server's time now, as the ownership of a selection asks for: the
// time of a change to a property of one's own window.
std::optional<xcb_timestamp_t> ServerTime(xcb_connection_t* c, xcb_window_t window)
{
    static constexpr char kName[] = "zelvanor clipboard";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof(kName) - 1, kName);
    xcb_flush(c);
    for (;;) {
        const TReply<xcb_generic_event_t> event(xcb_wait_for_event(c));
        if (!event)
            return std::nullopt;
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->window == window)
                return notify->time;
        }
    }
}

// The keeper's X side: its window (never mapped), its atoms, the text and
// since when it owns the clipboard.
struct TKeeper {
    xcb_connection_t* C = nullptr;
    xcb_window_t Window = XCB_WINDOW_NONE;
    TAtoms Atoms;
    TKeptText Text;
    xcb_timestamp_t Since = XCB_CURRENT_TIME;
    std::size_t MaxPropertyBytes = 0;

    // Puts the text, in the form asked for, on the requestor's property;
    // false when the keeper has no such form.
    bool Convert(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) const
    {
        if (target == Atoms.Targets) {
            std::vector<xcb_atom_t> offered{Atoms.Targets, Atoms.Timestamp, Atoms.Utf8String, Atoms.TextPlainUtf8,
                                            Atoms.Text};
            if (Text.Latin1)
                offered.push_back(XCB_ATOM_STRING);
            xcb_change_property(C, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                                uint32_t(offered.size()), offered.data());
            return true;
        }
        if (target == Atoms.Timestamp) {
            xcb_change_property(C, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1, &Since);
            return true;
        }
        const QByteArray* bytes = nullptr;
        xcb_atom_t type = target;
        if (target == Atoms.Utf8String || target == Atoms.TextPlainUtf8) {
            bytes = &Text.Utf8;
        } else if (target == Atoms.Text) {
            bytes = &Text.Utf8;
            type = Atoms.Utf8String;
        } else if (target == XCB_ATOM_STRING && Text.Latin1) {
            bytes = &*Text.Latin1;
        }
        if (!bytes || std::size_t(bytes->size()) > MaxPropertyBytes)
            return false;
        xcb_change_property(C, XCB_PROP_MODE_REPLACE, requestor, property, type, 8, uint32_t(bytes->size()),
                            bytes->constData());
        return true;
    }

    void Answer(const xcb_selection_request_event_t& request) const
    {
        xcb_selection_notify_event_t notify;
        std::memset(&notify, 0, sizeof(notify));
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_ATOM_NONE;
        // Old clients name no property: the target then names it.
        const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        const bool ours = request.selection == Atoms.Clipboard && request.owner == Window &&
                          (request.time == XCB_CURRENT_TIME || request.time >= Since);
        if (ours && Convert(request.requestor, property, request.target))
            notify.property = property;
        xcb_send_event(C, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(C);
    }

    // Takes the clipboard from the window named, or where it has no owner
    // any more, never from anyone else: the server is held while looking
    // and taking, so that nobody comes in between.
    bool TakeFrom(xcb_window_t sender)
    {
        const std::optional<xcb_timestamp_t> now = ServerTime(C, Window);
        if (!now)
            return false;
        Since = *now;
        xcb_grab_server(C);
        const xcb_window_t owner = SelectionOwner(C, Atoms.Clipboard);
        const bool free = owner == sender || owner == XCB_WINDOW_NONE;
        if (free)
            xcb_set_selection_owner(C, Window, Atoms.Clipboard, Since);
        xcb_ungrab_server(C);
        return free && SelectionOwner(C, Atoms.Clipboard) == Window;
    }

    // Serves until another owner takes the clipboard or the display goes.
    void Serve() const
    {
        for (;;) {
            const TReply<xcb_generic_event_t> event(xcb_wait_for_event(C));
            if (!event)
                return;
            switch (event->response_type & 0x7f) {
            case XCB_SELECTION_REQUEST:
                Answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event.get()));
                break;
            case XCB_SELECTION_CLEAR:
                if (reinterpret_cast<const xcb_selection_clear_event_t*>(event.get())->selection == Atoms.Clipboard)
                    return;
                break;
            default: break;  // errors of requestors gone meanwhile, and the like
            }
        }
    }
};

int Keep(TWindowId sender, const TKeptText& text)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    const auto disconnect = [c] { xcb_disconnect(c); };
    if (xcb_connection_has_error(c)) {
        disconnect();
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        disconnect();
        return 1;
    }
    TKeeper keeper;
    keeper.C = c;
    keeper.Text = text;
    keeper.Atoms = InternAtoms(c);
    // One request carries the whole text, with the request's own 24 bytes.
    keeper.MaxPropertyBytes = std::size_t(xcb_get_maximum_request_length(c)) * 4 - 24;
    keeper.Window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, keeper.Window, screens.data->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    if (keeper.Atoms.Clipboard == XCB_ATOM_NONE || !keeper.TakeFrom(sender)) {
        disconnect();
        return 1;
    }
    // The sender may go on: one byte back on the socket says the keeper
    // owns the clipboard. Then the socket goes; nothing else is read.
    const char ready = 1;
    (void)::send(STDIN_FILENO, &ready, 1, MSG_NOSIGNAL);
    ::close(STDIN_FILENO);
    (void)::open("/dev/null", O_RDONLY);
    keeper.Serve();
    disconnect();
    return 0;
}

// The keeper's environment: only what opening the display needs.
std::vector<std::string> KeeperEnvironment()
{
    std::vector<std::string> environment;
    for (const char* name : {"DISPLAY", "XAUTHORITY", "HOME"}) {
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    }
    return environment;
}

// The program's own binary, by its path now.
std::optional<std::string> OwnBinary()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::nullopt;
    return std::string(path, std::size_t(n));
}

bool SendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// A descriptor of at least 3, closed on exec: never one of the standard
// three, which the keeper's are made of.
int AboveStandard(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// Starts the keeper, hands it the owner and the text, and waits until it
// owns the clipboard, gives up, or the time is out.
void StartKeeper(TWindowId owner, const QByteArray& text)
{
    const std::optional<std::string> binary = OwnBinary();
    int sockets[2];
    if (!binary || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return;
    const int ours = AboveStandard(sockets[0]);
    const int theirs = AboveStandard(sockets[1]);
    if (ours < 0 || theirs < 0) {
        ::close(ours);
        ::close(theirs);
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    // A session of its own: the terminal the program ran in, and whatever
    // ends the program's process group, leave the keeper alone. Every
    // signal as it is by default, none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string argument(kClipboardKeeperArgument);
    char* argv[] = {const_cast<char*>(binary->c_str()), argument.data(), nullptr};
    std::vector<std::string> environment = KeeperEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const bool started = ::posix_spawn(&pid, binary->c_str(), &actions, &attributes, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(theirs);
    if (started && SendAll(ours, reinterpret_cast<const char*>(&owner), sizeof(owner)) &&
        SendAll(ours, text.constData(), std::size_t(text.size())) && ::shutdown(ours, SHUT_WR) == 0) {
        pollfd wait{ours, POLLIN, 0};
        while (::poll(&wait, 1, kKeeperStartMs) < 0 && errno == EINTR) {
        }
    }
    ::close(ours);
    // A keeper that has ended already (it had nothing to take) is reaped
    // here; one that serves is left to run on.
    if (started)
        ::waitpid(pid, nullptr, WNOHANG);
}
#endif

}  // namespace

bool IsClipboardKeeperCall(int argc, const char* const* argv)
{
    if (argc != 2 || !argv || !argv[1] || std::strcmp(argv[1], kClipboardKeeperArgument) != 0)
        return false;
    struct stat input {};
    return ::fstat(STDIN_FILENO, &input) == 0 && S_ISSOCK(input.st_mode);
}

int RunClipboardKeeper()
{
#if defined(ZELVANOR_X11)
    // Nothing of the program that started it stays open here.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    TWindowId sender = 0;
    const std::optional<QByteArray> received = ReadAll(STDIN_FILENO, sizeof(sender) + kKeptTextLimit);
    if (!received || std::size_t(received->size()) <= sizeof(sender))
        return 1;
    std::memcpy(&sender, received->constData(), sizeof(sender));
    const std::optional<TKeptText> text = KeptText(received->mid(qsizetype(sizeof(sender))));
    if (!text)
        return 1;
    return Keep(sender, *text);
#else
    return 1;
#endif
}

void KeepClipboardAfterExit()
{
#if defined(ZELVANOR_X11)
    xcb_connection_t* c = x11::xcb::Connection();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!c || !clipboard || !clipboard->ownsClipboard())
        return;
    // Whether the clipboard is still the program's, as the server has it
    // now: its owner is a window of this connection.
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_window_t owner = SelectionOwner(c, x11::xcb::Atom(c, "CLIPBOARD"));
    if (owner == XCB_WINDOW_NONE || (owner & ~setup->resource_id_mask) != setup->resource_id_base)
        return;
    // A clipboard manager takes the text from Qt as the application ends.
    if (SelectionOwner(c, x11::xcb::Atom(c, "CLIPBOARD_MANAGER")) != XCB_WINDOW_NONE)
        return;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return;
    const QByteArray text = data->text().toUtf8();
    if (text.isEmpty() || std::size_t(text.size()) > kKeptTextLimit)
        return;
    StartKeeper(owner, text);
#endif
}

}  // namespace zelvanor
