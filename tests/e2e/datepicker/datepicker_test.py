#!/usr/bin/env python3
"""The typed date service and calvoria-pick as scripts use them, on the installed tree.

Run by tests/e2e/install/installed_programs_test.sh on a private session bus whose only service
folder is the installed one (CLV_INSTALL_PREFIX), so the first call has the bus start the
installed Calvoria (headless). CLV_PICK_FLOOD names the flooding caller. The panel is watched
and its buttons pressed through the layer's scripting, as any other program could.
"""
import os
import re
import select
import signal
import subprocess
import sys
import time
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "platform", "programs", "scripts"))
import layer_ask  # noqa: E402

PREFIX = os.environ.get("CLV_INSTALL_PREFIX", "")
FLOOD = os.environ.get("CLV_PICK_FLOOD", "")
DESK_CLIENT = os.environ.get("CLV_DESK_CLIENT", "")  # a program of the layer that asks for a date
PICK = os.path.join(PREFIX, "bin", "calvoria-pick")
CALVORIA_SIG = "application/x-vnd.KZ-Calvoria"
DEST = ["org.calvoria.Calvoria", "/org/calvoria/Calvoria", "org.calvoria.DatePicker1"]
ERROR = "org.calvoria.DatePicker1.Error."
DEADLINE = 20.0

B_GET_PROPERTY = layer_ask.code("PGET")
B_EXECUTE_PROPERTY = layer_ask.code("PEXE")
B_NAME_SPECIFIER = 5


def ask(what, *specifiers):
    """One scripting request to Calvoria's window 0: (error, result or None)."""
    specs = [layer_ask.specifier(layer_ask.B_DIRECT_SPECIFIER, specifiers[0])] if specifiers[0] else []
    for prop, name in specifiers[1:]:
        specs.append(layer_ask.message(B_NAME_SPECIFIER, [
            layer_ask.field("CSTR", "property", [layer_ask.string(prop)], False),
            layer_ask.field("CSTR", "name", [layer_ask.string(name)], False)]))
    specs.append(layer_ask.specifier(layer_ask.B_INDEX_SPECIFIER, "Window", 0))
    question = layer_ask.message(what, [layer_ask.field("MSGG", "specifiers", specs, False)], len(specs) - 1)
    command = ["busctl", "--user", "call", "--", layer_ask.bus_name(CALVORIA_SIG), "/org/calvoria/layer",
               "org.calvoria.layer.Program", "Request", "ayii", str(len(question))]
    command += [str(b) for b in question] + ["-1", "-2"]
    done = subprocess.run(command, capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        return None, None
    words = done.stdout.split()
    _, fields = layer_ask.parse(bytes(int(w) for w in words[2:2 + int(words[1])]))
    error = layer_ask.show("LONG", fields["error"][1][0]) if "error" in fields else None
    result = layer_ask.show(*[fields["result"][0], fields["result"][1][0]]) if "result" in fields else None
    return error, result


def view(prop, name):
    return ask(B_GET_PROPERTY, prop, ("View", name))[1]


def press(name):
    error, _ = ask(B_EXECUTE_PROPERTY, None, ("View", name))
    return error == "0"


def wait_for(what, condition, seen=lambda: ""):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.02)
    raise AssertionError("timed out waiting for %s %s" % (what, seen()))


def confirm_label():
    return "(the confirm button reads %r, enabled %s)" % (view("Label", "done"), view("Enabled", "done"))


def wait_for_request(name):
    """Until the confirm button reads "> name" and is enabled: the request is being shown."""
    wait_for("the panel to show the request of " + name,
             lambda: view("Label", "done") == "> " + name and view("Enabled", "done") == "true", confirm_label)


def wait_idle():
    wait_for("the panel to go idle", lambda: view("Enabled", "done") == "false", confirm_label)


def panel():
    """The panel's values: year, month, day, hour, minute (24-hour mode, the default)."""
    return tuple(int(view("Value", field)) for field in ("year", "mon", "day", "hour", "min"))


def local_seconds(values):
    year, month, day, hour, minute = values
    return int(time.mktime((year, month, day, hour, minute, 0, 0, 0, -1)))


def pick(*args):
    return subprocess.Popen([PICK, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def busctl_pick(*options):
    return subprocess.Popen(["busctl", "--user", "call", "--timeout=120", *DEST, "PickDate", "a{sv}", *options],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def gdbus_pick(variant, timeout=30):
    """PickDate with options written as a GVariant text; (return code, stdout + stderr)."""
    done = subprocess.run(["gdbus", "call", "--session", "--timeout", str(timeout), "--dest", DEST[0],
                           "--object-path", DEST[1], "--method", DEST[2] + ".PickDate", variant],
                          capture_output=True, text=True, timeout=timeout + 10)
    return done.returncode, done.stdout + done.stderr


class Lines:
    """The output of a process line by line, each read waiting at most a timeout (no buffering
    behind select's back)."""

    def __init__(self, process):
        self.fd = process.stdout.fileno()
        self.pending = b""

    def read(self, timeout=1.0):
        end = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                return ""
            chunk = os.read(self.fd, 4096)
            if not chunk:
                break
            self.pending += chunk
        line, _, self.pending = self.pending.partition(b"\n")
        return line.decode(errors="replace")


def finish(process):
    out, err = process.communicate(timeout=DEADLINE)
    return process.returncode, out.strip(), err.strip()


def service_pid():
    done = subprocess.run(["busctl", "--user", "call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetConnectionUnixProcessID", "s", DEST[0]],
                          capture_output=True, text=True)
    return int(done.stdout.split()[1]) if done.returncode == 0 else None


class T1_Activation(unittest.TestCase):
    def test_bus_starts_calvoria_and_busctl_gets_the_confirmed_date(self):
        self.assertIsNone(service_pid(), "Calvoria must not run before the first call")
        caller = busctl_pick("0")
        wait_for_request("Script")
        self.assertEqual(os.path.realpath("/proc/%d/exe" % service_pid()),
                         os.path.realpath(os.path.join(PREFIX, "bin", "Calvoria")))
        shown = panel()
        self.assertTrue(press("done"))
        code, out, err = finish(caller)
        self.assertEqual(code, 0, err)
        match = re.fullmatch(r'xss (-?\d+) "([^"]*)" "([^"]*)"', out)
        self.assertIsNotNone(match, out)
        seconds, iso, text = int(match.group(1)), match.group(2), match.group(3)
        self.assertEqual(seconds, local_seconds(shown))
        year, month, day, hour, minute = shown
        offset = time.strftime("%z", time.localtime(seconds))
        self.assertEqual(iso, "%04d-%02d-%02dT%02d:%02d:00%s:%s" % (year, month, day, hour, minute,
                                                                  offset[:3], offset[3:]))
        self.assertEqual(text, "%d/%02d/%02d %02d:%02d" % shown)
        wait_idle()

    def test_introspection_is_the_installed_interface(self):
        installed = ET.parse(os.path.join(PREFIX, "share", "dbus-1", "interfaces",
                                          "org.calvoria.DatePicker1.xml")).getroot()
        done = subprocess.run(["busctl", "--user", "call", DEST[0], DEST[1], "org.freedesktop.DBus.Introspectable",
                               "Introspect"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        served = ET.fromstring(bytes(done.stdout.split(" ", 1)[1].strip()[1:-1], "utf-8").decode("unicode_escape"))

        def element(root):
            found = [i for i in root.iter("interface") if i.get("name") == DEST[2]]
            self.assertEqual(len(found), 1)
            for node in found[0].iter():
                node.text = node.tail = None
            return ET.tostring(found[0])
        self.assertEqual(element(served), element(installed))


class T2_Answers(unittest.TestCase):
    def test_calvoria_pick_prints_what_a_script_expects(self):
        # The day is preset from the command line; the time of day is the panel's.
        def date(shown, pattern):
            return time.strftime(pattern, time.localtime(local_seconds(shown)))
        cases = [
            (["--date-format=%d.%m.%Y"], lambda s: "24.12.2030"),
            (["--date-format", "%Y %j"], lambda s: "2030 358"),
            (["--iso"], lambda s: "2030-12-24T%02d:%02d:00%s" % (s[3], s[4], date(s, "%z")[:3] + ":" +
                                                                date(s, "%z")[3:])),
            (["--time"], lambda s: date(s, "%x %H:%M")),
            ([], lambda s: date(s, "%x")),
            (["--calendar", "--title=Backup"], lambda s: date(s, "%x")),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                process = pick("--day=24", "--month=12", "--year=2030", *args)
                name = "Backup" if "--title=Backup" in args else "Script"
                wait_for_request(name)
                shown = panel()
                self.assertEqual(shown[:3], (2030, 12, 24))
                self.assertTrue(press("done"))
                code, out, err = finish(process)
                self.assertEqual((code, out), (0, expected(shown)), err)
                wait_idle()

    def test_time_only_hides_the_date_and_prints_the_time(self):
        process = pick("--time-only", "--name=Alarm")
        wait_for_request("Alarm")
        self.assertEqual(view("Hidden", "year"), "true")
        shown = panel()
        self.assertTrue(press("done"))
        code, out, err = finish(process)
        self.assertEqual((code, out), (0, "%02d:%02d" % shown[3:]), err)
        wait_idle()

    def test_a_preset_out_of_range_is_clamped_and_answered(self):
        cases = [
            ("{'preset': <int64 4102444800>}", 2037),  # 2100-01-01
            ("{'preset': <'2038-06-01T10:00'>}", 2037),  # beyond 32-bit time
            ("{'preset': <int64 -5000000000>}", 1902),  # 1811
        ]
        for variant, year in cases:
            with self.subTest(variant=variant):
                caller = subprocess.Popen(["gdbus", "call", "--session", "--timeout", "60", "--dest", DEST[0],
                                           "--object-path", DEST[1], "--method", DEST[2] + ".PickDate", variant],
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                wait_for_request("Script")
                shown = panel()
                self.assertEqual(shown[0], year)
                self.assertTrue(press("done"))
                code, out, err = finish(caller)
                self.assertEqual(code, 0, err)
                self.assertIn("int64 %d" % local_seconds(shown), out)
                wait_idle()

    def test_broadcast_is_a_signal_too(self):
        # gdbus buffers its output in a pipe; stdbuf makes it write every line at once.
        monitor = subprocess.Popen(["stdbuf", "-oL", "gdbus", "monitor", "--session", "--dest", DEST[0]],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        lines = Lines(monitor)
        try:
            wait_for("the monitor to watch", lambda: "owned by" in lines.read())
            shown = panel()
            self.assertTrue(press("bcast"))
            line = ""
            end = time.monotonic() + DEADLINE
            while "DateBroadcast" not in line and time.monotonic() < end:
                line = lines.read()
            self.assertIn("org.calvoria.DatePicker1.DateBroadcast (int64 %d, '%04d-%02d-%02dT%02d:%02d:00"
                          % ((local_seconds(shown),) + shown), line)
        finally:
            monitor.terminate()
            monitor.wait()


class T3_Endings(unittest.TestCase):
    def test_cancel_gives_exit_1_and_the_error(self):
        process = pick()
        wait_for_request("Script")
        self.assertTrue(press("cancel"))
        code, out, err = finish(process)
        self.assertEqual((code, out), (1, ""))
        self.assertIn("cancelled", err)
        wait_idle()

        rc = [None]

        def call():
            rc[0] = gdbus_pick("{'name': <'Cancel me'>}")
        import threading
        thread = threading.Thread(target=call)
        thread.start()
        wait_for_request("Cancel me")
        self.assertTrue(press("cancel"))
        thread.join(DEADLINE)
        self.assertNotEqual(rc[0][0], 0)
        self.assertIn(ERROR + "Cancelled", rc[0][1])

    def test_timeout_gives_exit_5_and_leaves_the_panel_idle(self):
        code, out, err = finish(pick("--timeout=1"))
        self.assertEqual((code, out), (5, ""), err)
        wait_idle()
        self.assertEqual(view("Label", "done"), "OK")
        code, text = gdbus_pick("{'timeout': <uint32 1>}")
        self.assertIn(ERROR + "TimedOut", text)

    def test_a_second_caller_takes_over(self):
        first = busctl_pick("1", "name", "s", "First")
        wait_for_request("First")
        second = pick("--name=Second", "--iso")
        wait_for_request("Second")
        code, out, err = finish(first)
        self.assertNotEqual(code, 0)
        self.assertIn("newer request", err)
        self.assertTrue(press("done"))
        code, out, err = finish(second)
        self.assertEqual(code, 0, err)
        self.assertRegex(out, r"^\d{4}-\d\d-\d\dT\d\d:\d\d:00[+-]\d\d:\d\d$")
        wait_idle()

    def test_the_cancel_says_who_took_over(self):
        first = busctl_pick("1", "name", "s", "First")
        wait_for_request("First")
        layer = subprocess.Popen([DESK_CLIENT, "ask", "Layer", "0"], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True)
        code, out, err = finish(first)
        self.assertNotEqual(code, 0)
        self.assertIn("another program's request took over", err)
        wait_for_request("Layer")
        self.assertTrue(press("cancel"))
        code, out, err = finish(layer)
        self.assertEqual(code, 0, err)
        self.assertIn("field >stype LONG 0", out)
        wait_idle()

        second = busctl_pick("0")
        wait_for_request("Script")
        self.assertTrue(press("cancel"))
        code, out, err = finish(second)
        self.assertIn("Cancel was pressed", err)
        wait_idle()

    def test_a_caller_that_quits_leaves_the_panel_idle(self):
        for how in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=how):
                process = pick("--name=Leaving")
                wait_for_request("Leaving")
                process.send_signal(how)
                process.communicate(timeout=DEADLINE)
                wait_idle()
                self.assertEqual(view("Label", "done"), "OK")

    def test_bad_usage_and_no_service_give_exit_2_and_one_line(self):
        cases = [
            (["--bogus"], {}, "unknown option --bogus"),
            (["--day=31", "--month=2"], {}, "no such day"),
            (["--month=x"], {}, "whole number"),
            ([], {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"}, "no session bus"),
        ]
        for args, env, reason in cases:
            with self.subTest(args=args, env=env):
                done = subprocess.run([PICK, *args], capture_output=True, text=True, timeout=DEADLINE,
                                      env={**os.environ, **env})
                self.assertEqual((done.returncode, done.stdout), (2, ""))
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn(reason, done.stderr)
        self.assertEqual(view("Enabled", "done"), "false")
        done = subprocess.run([PICK, "--help"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0)
        self.assertIn("Exit status: 0 chosen", done.stdout)

    def test_bad_options_are_refused_naming_the_key(self):
        invalid = "org.freedesktop.DBus.Error.InvalidArgs"
        cases = [
            ("{'bogus': <1>}", "bogus"),
            ("{'preset': <true>}", "preset"),
            ("{'preset': <'2026-02-30'>}", "preset"),
            ("{'preset': <'next tuesday'>}", "preset"),
            ("{'preset': <'2026-01-01T25:00'>}", "preset"),
            ("{'preset': <[1, 2]>}", "preset"),
            ("{'preset': <uint64 5>}", "preset"),
            ("{'time-only': <'yes'>}", "time-only"),
            ("{'name': <42>}", "name"),
            ("{'name': <'%s'>}" % ("x" * 300), "name"),
            ("{'timeout': <5>}", "timeout"),
        ]
        for variant, key in cases:
            with self.subTest(variant=variant[:40]):
                code, text = gdbus_pick(variant)
                self.assertNotEqual(code, 0)
                self.assertIn(invalid, text)
                self.assertIn(key, text)
        # busctl sends what gdbus would refuse to: the wrong signature.
        done = subprocess.run(["busctl", "--user", "call", *DEST, "PickDate", "s", "today"],
                              capture_output=True, text=True)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("PickDate takes (a{sv}), not (s)", done.stderr)
        self.assertEqual(view("Enabled", "done"), "false", "a refused call must not reach the panel")

    def test_a_flood_of_calls_leaves_one_request_and_a_responsive_panel(self):
        count = 500
        flood = subprocess.Popen([FLOOD, str(count)], stdout=subprocess.PIPE)
        lines = Lines(flood)
        wait_for("the flood's last request", lambda: view("Label", "done") == "> flood %d" % count,
                 lambda: confirm_label() + " " + lines.read())
        self.assertEqual(lines.read(DEADLINE), "cancelled %d" % (count - 1))
        self.assertEqual(view("Enabled", "done"), "true")
        flood.terminate()  # the last caller leaves the bus
        flood.wait(DEADLINE)
        wait_idle()

    def test_z_quitting_cancels_the_pending_call(self):
        caller = busctl_pick("0")
        wait_for_request("Script")
        pid = service_pid()
        error, _ = ask(B_EXECUTE_PROPERTY, None, ("Item", "Quit"), ("View", "menMF"))
        self.assertEqual(error, "0")
        code, out, err = finish(caller)
        self.assertNotEqual(code, 0)
        self.assertIn("cancel", err.lower())
        wait_for("Calvoria to end", lambda: not os.path.exists("/proc/%d" % pid))


if __name__ == "__main__":
    for tool in ("gdbus", "busctl", "stdbuf"):
        if not any(os.access(os.path.join(d, tool), os.X_OK) for d in os.environ["PATH"].split(":")):
            print("SKIP: %s is not installed" % tool)
            sys.exit(77)
    unittest.main(argv=[sys.argv[0], "-v"])
