#!/usr/bin/python3
# read-accessibility-bus.py <pid> <tab presses>
#
# Reads the console over the accessibility bus as a screen reader does:
# finds the application of the process, writes its accessible tree (role,
# name, states of every element under its windows), then presses Tab the
# given number of times through the bus's keyboard synthesis and writes
# the element each press focused, as the focus events report it. One JSON
# object on stdout. Exits 77 when the bus or the application cannot be
# reached (the caller skips), 1 on a fault of its own.
import json
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as error:
    print("no AT-SPI client library: %s" % error, file=sys.stderr)
    sys.exit(77)

TAB = 0xFF09  # the Tab keysym
STATES = {
    "focusable": Atspi.StateType.FOCUSABLE,
    "focused": Atspi.StateType.FOCUSED,
    "showing": Atspi.StateType.SHOWING,
    "enabled": Atspi.StateType.ENABLED,
    "checked": Atspi.StateType.CHECKED,
    "selected": Atspi.StateType.SELECTED,
}


def states_of(element):
    held = element.get_state_set()
    return [name for name, state in STATES.items() if held.contains(state)]


def describe(element):
    return {
        "role": element.get_role_name() or "",
        "name": element.get_name() or "",
        "states": states_of(element),
    }


def find_application(pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            try:
                if application is not None and application.get_process_id() == pid \
                        and application.get_child_count() > 0:
                    return application
            except GLib.Error:
                continue
        time.sleep(0.2)
    return None


def walk(element, depth, into):
    if element is None or depth > 60 or len(into) > 20000:
        return
    entry = describe(element)
    entry["depth"] = depth
    into.append(entry)
    try:
        count = element.get_child_count()
    except GLib.Error:
        return
    for index in range(count):
        try:
            walk(element.get_child_at_index(index), depth + 1, into)
        except GLib.Error:
            continue


def main():
    if len(sys.argv) != 3:
        print("usage: read-accessibility-bus.py <pid> <tab presses>", file=sys.stderr)
        return 1
    pid = int(sys.argv[1])
    presses = int(sys.argv[2])
    if Atspi.init() not in (0, 1):
        print("the accessibility bus did not answer", file=sys.stderr)
        return 77
    application = find_application(pid, 30)
    if application is None:
        print("process %d is not on the accessibility bus" % pid, file=sys.stderr)
        return 77

    tree = []
    walk(application, 0, tree)

    loop = GLib.MainLoop()
    focused = []

    def on_focus(event):
        if event.detail1 == 1 and event.source is not None:
            try:
                if event.source.get_process_id() != pid:
                    return
            except GLib.Error:
                return
            focused.append(describe(event.source))
            if loop.is_running():
                loop.quit()

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")

    fired = {"timeout": False}

    def give_up():
        fired["timeout"] = True
        if loop.is_running():
            loop.quit()
        return False

    keys = True
    for _ in range(presses):
        before = len(focused)
        try:
            Atspi.generate_keyboard_event(TAB, None, Atspi.KeySynthType.SYM)
        except GLib.Error as error:
            print("no keyboard synthesis: %s" % error, file=sys.stderr)
            keys = False
            break
        fired["timeout"] = False
        timeout = GLib.timeout_add(10000, give_up)
        loop.run()
        if not fired["timeout"]:
            GLib.source_remove(timeout)
        if len(focused) == before:
            focused.append({"role": "", "name": "", "states": [], "timedOut": True})
    listener.deregister("object:state-changed:focused")

    json.dump({"tree": tree, "focus": focused, "keys": keys}, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
