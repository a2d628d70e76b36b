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
# A loaded machine's console answers late: a question to it waits this long
# (the library's own default gives up within a second), and so does a press
# for the focus it moves.
ANSWER_MS = 30000
PRESS_SECONDS = 30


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


def wait_until(condition, seconds):
    """Runs the bus's events until condition() holds or the time is up."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    # Wakes the wait now and then to read the clock when nothing arrives.
    tick = GLib.timeout_add(200, lambda: True)
    try:
        while not condition() and time.monotonic() < deadline:
            context.iteration(True)
    finally:
        GLib.source_remove(tick)
    return condition()


def main():
    if len(sys.argv) != 3:
        print("usage: read-accessibility-bus.py <pid> <tab presses>", file=sys.stderr)
        return 1
    pid = int(sys.argv[1])
    presses = int(sys.argv[2])
    if Atspi.init() not in (0, 1):
        print("the accessibility bus did not answer", file=sys.stderr)
        return 77
    Atspi.set_timeout(ANSWER_MS, ANSWER_MS)
    application = find_application(pid, 30)
    if application is None:
        print("process %d is not on the accessibility bus" % pid, file=sys.stderr)
        return 77

    tree = []
    walk(application, 0, tree)

    # The elements focus events reported, in order. Read after the wait, not
    # in the handler: a question that failed there would lose the event.
    heard = []

    def on_focus(event):
        if event.detail1 != 1 or event.source is None:
            return
        try:
            if event.source.get_process_id() != pid:
                return
        except GLib.Error:
            pass  # the bus could not say whose it is: kept, read later
        heard.append(event.source)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    # The console sends focus events only once it has learned, from the
    # registry, that someone listens; a press before that is silent. The
    # registry tells it before it answers the registration, so a question
    # the console answers after the registration is answered after it
    # learned (it handles what the bus brings in order).
    try:
        application.get_child_at_index(0).get_extents(Atspi.CoordType.SCREEN)
    except GLib.Error as error:
        print("the console did not answer after the listener registered: %s" % error, file=sys.stderr)
        return 1

    keys = True
    focused = []

    def read_heard():
        # Every event heard so far, a press's second one too (reading one
        # may let the next in).
        while len(focused) < len(heard):
            try:
                focused.append(describe(heard[len(focused)]))
            except GLib.Error as error:
                focused.append({"role": "", "name": "", "states": [], "unread": str(error)})

    for _ in range(presses):
        before = len(heard)
        try:
            Atspi.generate_keyboard_event(TAB, None, Atspi.KeySynthType.SYM)
        except GLib.Error as error:
            print("no keyboard synthesis: %s" % error, file=sys.stderr)
            keys = False
            break
        if not wait_until(lambda: len(heard) > before, PRESS_SECONDS):
            read_heard()
            # The round is broken here; pressing on would only wait again.
            focused.append({"role": "", "name": "", "states": [], "timedOut": True})
            break
        read_heard()
    listener.deregister("object:state-changed:focused")

    json.dump({"tree": tree, "focus": focused, "keys": keys}, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
