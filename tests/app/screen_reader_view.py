"""What a screen reader sees of the running Studio, read from the accessibility bus.

Run inside its own D-Bus session (dbus-run-session) with Debian's /usr/bin/python3. Starts its own Xvfb
and the AT-SPI bus launcher, then the Studio given as the first argument (its data home, runtime folder
and ports come from the environment), and checks the deck buttons and panel tabs by role and name, as
an assistive tool finds them. Prints one line per check; exits 0 when all hold.
"""

import os
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

DEADLINE_SECONDS = 30
SLOTS = 24
# The test configures this slot before the Studio starts; the others are empty.
CONFIGURED_SLOT = 2
CONFIGURED_NAME = "Saudação"
EMPTY_NAME = "Botão vazio {}"
PANEL_NAME = "Meu painel"
CONFIG_DIALOG_TITLE = "Configurar botão"


class CheckFailed(Exception):
    pass


def wait_for(what, probe, deadline=DEADLINE_SECONDS):
    """Polls `probe` until it returns something true; the accessibility tree fills in asynchronously."""
    end = time.monotonic() + deadline
    while True:
        try:
            value = probe()
        except GLib.Error:
            value = None  # an object went away while it was read; read again
        if value:
            return value
        if time.monotonic() > end:
            raise CheckFailed(f"timed out waiting for {what}")
        time.sleep(0.05)


def check(condition, text):
    if not condition:
        raise CheckFailed(text)
    print(f"OK   : {text}", flush=True)


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=(write_end,),
    )
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise CheckFailed("Xvfb did not start")
    return server, f":{number}"


def accessibility_bus_up():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        GLib.Variant("(s)", ("org.a11y.Bus",)), GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, -1, None,
    )
    return reply.unpack()[0]


def find_application(name):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == name:
            return application
    return None


def descendants(root, role, name=None):
    return pyatspi.findAllDescendants(
        root, lambda node: node is not None and node.getRole() == role and (name is None or node.name == name)
    )


def states(node):
    return node.getState()


def run_checks(studio_path, display):
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    studio = None
    try:
        wait_for("the accessibility bus", accessibility_bus_up)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        studio = subprocess.Popen([studio_path], env=env)
        application = wait_for("the Studio on the accessibility bus", lambda: find_application("Nuvero Studio"))
        first = wait_for(
            "the first deck button",
            lambda: descendants(application, pyatspi.ROLE_PUSH_BUTTON, EMPTY_NAME.format(1)),
        )
        check(len(first) == 1, f'one push button named "{EMPTY_NAME.format(1)}"')
        tile = first[0]

        # Every slot is a push button with its own name: the title, or "Botão vazio N".
        buttons = descendants(application, pyatspi.ROLE_PUSH_BUTTON)
        names = {button.name for button in buttons}
        expected = {EMPTY_NAME.format(n) for n in range(1, SLOTS + 1) if n != CONFIGURED_SLOT} | {CONFIGURED_NAME}
        missing = sorted(expected - names)
        check(not missing, f"all {SLOTS} deck buttons are named (missing: {missing})")

        tile_states = states(tile)
        check(tile_states.contains(pyatspi.STATE_FOCUSABLE), "the deck button is focusable")
        check(tile_states.contains(pyatspi.STATE_SHOWING), "the deck button is showing")
        check(tile_states.contains(pyatspi.STATE_ENABLED), "the deck button is enabled")
        actions = tile.queryAction()
        action_names = [actions.getName(index) for index in range(actions.nActions)]
        check(action_names[:2] == ["Press", "ShowMenu"], f"its first actions press it and open its menu {action_names}")

        tabs = descendants(application, pyatspi.ROLE_PAGE_TAB, PANEL_NAME)
        check(len(tabs) == 1, f'one page tab named "{PANEL_NAME}"')
        tab_states = states(tabs[0])
        check(tab_states.contains(pyatspi.STATE_FOCUSABLE), "the panel tab is focusable")
        check(tab_states.contains(pyatspi.STATE_SELECTED), "the panel tab of the shown panel is selected")

        for control in ("Organizar", "QR Code", "Adicionar painel"):
            check(len(descendants(application, pyatspi.ROLE_PUSH_BUTTON, control)) == 1, f'a push button "{control}"')

        # Pressing an empty slot opens its configuration, as Enter or a click does.
        check(actions.doAction(0), "the press action was accepted")
        dialog = wait_for(
            "the configuration dialog",
            lambda: [child for child in application if child is not None and child.name == CONFIG_DIALOG_TITLE],
        )
        check(bool(dialog), f'pressing it opened "{CONFIG_DIALOG_TITLE}"')
    finally:
        if studio is not None:
            studio.send_signal(signal.SIGTERM)
            try:
                studio.wait(timeout=20)
            except subprocess.TimeoutExpired:
                studio.kill()
                studio.wait()
        launcher.terminate()
        launcher.wait()


def main():
    if len(sys.argv) != 2:
        print("usage: screen_reader_view.py STUDIO_EXECUTABLE", file=sys.stderr)
        return 2
    server = None
    try:
        server, display = start_xvfb()
        run_checks(sys.argv[1], display)
    except CheckFailed as failure:
        print(f"FAIL : {failure}", flush=True)
        return 1
    finally:
        if server is not None:
            server.terminate()
            server.wait()
    print("PASS : the screen reader view holds", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
