"""What a screen reader sees of a program, read through AT-SPI.

Runs as a helper process under the system's Python (Debian's python3-gi and
gir1.2-atspi-2.0 belong to it), as a screen reader does: it stays connected
to the accessibility bus from its start, so it sees the program through the
same cached view and the same change notices a screen reader gets. It takes
one command a line on stdin and answers each with one JSON line on stdout:

  tree APP      the accessible tree of the application named APP: every
                object with its role, name, description, states, relations
                (by the paths of their targets) and children
  events        the notices received since the last "events" (type, the
                source's path, role and name, detail1) and forgets them
  quit          ends the probe

A path is the list of child indexes from the application down."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The notices a screen reader acts on to speak something unasked.
NOTICES = (
    "focus:",
    "window:activate",
    "object:state-changed:focused",
    "object:state-changed:showing",
    "object:state-changed:selected",
    "object:property-change:accessible-name",
    "object:text-caret-moved",
)

received = []


def path_of(obj):
    """Child indexes from the application down to obj."""
    path = []
    try:
        while obj is not None and obj.get_role() != Atspi.Role.APPLICATION:
            path.append(obj.get_index_in_parent())
            obj = obj.get_parent()
    except GLib.Error:
        return None
    return list(reversed(path))


def describe(obj):
    states = obj.get_state_set()
    relations = {}
    for relation in obj.get_relation_set() or []:
        kind = relation.get_relation_type().value_nick
        relations.setdefault(kind, []).extend(
            path_of(relation.get_target(i)) for i in range(relation.get_n_targets()))
    return {
        "role": obj.get_role_name(),
        "name": obj.get_name() or "",
        "description": obj.get_description() or "",
        "states": sorted(Atspi.StateType(s).value_nick for s in states.get_states()),
        "relations": relations,
        "children": [describe(obj.get_child_at_index(i)) for i in range(obj.get_child_count())],
    }


def find_app(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def on_notice(event):
    try:
        source = event.source
        received.append({"type": event.type, "path": path_of(source), "role": source.get_role_name(),
                         "name": source.get_name() or "", "detail1": event.detail1})
    except GLib.Error as error:
        received.append({"type": event.type, "error": str(error)})


def answer(value):
    sys.stdout.write(json.dumps(value, ensure_ascii=False) + "\n")
    sys.stdout.flush()


def on_command(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    command, _, argument = line.strip().partition(" ")
    try:
        if command == "tree":
            app = find_app(argument)
            answer(describe(app) if app is not None else None)
        elif command == "events":
            answer(received[:])
            received.clear()
        elif command == "quit":
            answer("bye")
            loop.quit()
            return False
        else:
            answer({"error": f"unknown command {command!r}"})
    except GLib.Error as error:
        answer({"error": str(error)})
    return True


listener = Atspi.EventListener.new(on_notice)
for kind in NOTICES:
    listener.register(kind)
loop = GLib.MainLoop()
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                  on_command)
answer("ready")
loop.run()
