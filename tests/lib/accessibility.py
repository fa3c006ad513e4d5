"""A private session bus and accessibility bus for one desktop test, and the client a
screen reader uses (AT-SPI through pyatspi).

Both buses are started for the test and stopped by PID. The accessibility bus is started
with accessibility switched on (org.a11y.Status IsEnabled), which Qt reads when it
starts. The launcher runs without DISPLAY so that it leaves the X root window's
AT_SPI_BUS alone, and with a runtime directory of its own so that its socket cannot
meet another run's.
"""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

SYSTEM_PYTHON = "/usr/bin/python3"
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def use_python_with_pyatspi():
    """Runs this script again under the system's Python when the one running it has no
    pyatspi (Debian's python3-pyatspi is installed for /usr/bin/python3 only)."""
    if importlib.util.find_spec("pyatspi"):
        return
    if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    sys.exit("pyatspi is missing: scripts/setup installs python3-pyatspi")


def dbus_send(address, *args):
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
    return subprocess.run(["dbus-send", "--session", "--print-reply=literal"] + list(args),
                          env=env, capture_output=True, text=True, timeout=10)


class AccessibilityBus:
    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="risala-a11y-")
        os.chmod(self.runtime, 0o700)
        self.session = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        self.launcher = None
        try:
            self.address = self.session.stdout.readline().strip()
            if not self.address:
                raise RuntimeError("the session bus did not start")
            env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address, XDG_RUNTIME_DIR=self.runtime)
            env.pop("DISPLAY", None)
            env.pop("AT_SPI_BUS_ADDRESS", None)
            self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately", "--a11y=1"], env=env,
                                             stdin=subprocess.DEVNULL)
            self.a11y_address = self.wait_for_accessibility_bus()
        except BaseException:
            self.stop()
            raise

    def wait_for_accessibility_bus(self, timeout=20.0):
        # Asking org.a11y.Bus before the launcher owns it would have the session bus start
        # a launcher of its own; ask only whether it is owned until it is.
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            owned = dbus_send(self.address, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
            if "true" in owned.stdout:
                reply = dbus_send(self.address, "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
                if reply.returncode == 0 and reply.stdout.strip():
                    return reply.stdout.strip()
            if self.launcher.poll() is not None:
                raise RuntimeError("the accessibility bus launcher ended (%s)" % self.launcher.returncode)
            time.sleep(0.05)
        raise RuntimeError("the accessibility bus did not start")

    def program_env(self):
        """What the program under test is started with: the session bus only, so that Qt
        finds the accessibility bus and its switch the way it does on a desktop."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "AT_SPI_BUS_ADDRESS": None}

    def client(self):
        """The pyatspi module, connected to this accessibility bus."""
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_address
        import pyatspi
        return pyatspi

    def stop(self):
        # The launcher takes its accessibility bus down with it (whose registry then ends).
        for proc in (self.launcher, self.session):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if self.session.stdout:
            self.session.stdout.close()
        shutil.rmtree(self.runtime, ignore_errors=True)
