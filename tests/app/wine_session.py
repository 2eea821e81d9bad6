"""What the Windows tests on a virtual display share: a Wine session of their own, and the output
of its programs read from files.

A Wine session (its server, its desktop) draws on the X display its first program found, and the
tests' own prefix is busy with programs on no display at all: so these tests run in a prefix of
their own beside it, one at a time (ctest's RESOURCE_LOCK), its session ended before and after.
Every program's output goes to a file, and each is waited for as a process: Wine's server and the
programs a session starts (services.exe, explorer.exe, ...) keep the pipes of its first program
open, so a pipe read to its end never ends.
"""
import os
import subprocess
import sys
import tempfile
import time


def _base_prefix():
    # As windows/wine-run has it.
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.environ["HOME"], ".cache")
    return os.environ.get("WINEPREFIX") or os.path.join(cache, "mirkaz-win", "wineprefix")


class Session:
    def __init__(self, run):
        """run: the command that runs a Windows program (windows/wine-run with its DLL folders)."""
        self.run = run
        self.dir = tempfile.mkdtemp(prefix="mirkaz-wine-")
        self.env = dict(os.environ, WINEPREFIX=_base_prefix() + "-display",
                        WINEDEBUG=os.environ.get("WINEDEBUG", "-all"))
        self.env.pop("QT_QPA_PLATFORM", None)  # Windows' own platform
        self.processes = []
        self._server("-k")  # a session left by an earlier run draws on a display now gone
        made = os.path.exists(os.path.join(self.env["WINEPREFIX"], "system.reg"))
        with open(self.path("wineboot.log"), "w") as log:
            status = subprocess.call(["wineboot", "-i"], stdin=subprocess.DEVNULL, stdout=log,
                                     stderr=log, env=self.env, timeout=300)
        if status != 0:
            sys.exit(f"wineboot failed ({status}): see {self.path('wineboot.log')}")
        if not made:
            print(f"     a Wine prefix made for the tests on a display: {self.env['WINEPREFIX']}")

    def path(self, name):
        return os.path.join(self.dir, name)

    def start(self, args, name, stdin=False, debug=None, run=None):
        """A Windows program of the session, run by run (the session's own by default); its
        standard output and error go to the files NAME.out and NAME.err."""
        environment = dict(self.env)
        if debug is not None:
            environment["WINEDEBUG"] = debug
        process = subprocess.Popen(
            (run or self.run) + args, stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
            stdout=open(self.path(name + ".out"), "wb"), stderr=open(self.path(name + ".err"), "wb"),
            env=environment)
        self.processes.append(process)
        return process

    def end(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
        self._server("-k")

    def _server(self, flag):
        subprocess.call(["wineserver", flag], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL, env=self.env, timeout=60)


class Lines:
    """The lines a program writes to a file, as they come: only whole ones."""

    def __init__(self, path, process=None):
        self.path = path
        self.process = process
        self.done = b""
        self.offset = 0
        self.held = []  # read already, not yet handed out

    def fresh(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                got = f.read()
        except FileNotFoundError:
            got = b""
        self.offset += len(got)
        self.done += got
        *whole, self.done = self.done.split(b"\n")
        held, self.held = self.held, []
        return held + [line.decode("utf-8", "replace").rstrip("\r") for line in whole]

    def until(self, first_word, timeout=60.0, seen=None):
        """The lines up to and including the first that starts with first_word; those that start
        with "event " go to seen instead, when given. The lines read with it that come after it
        are kept for the next call."""
        end = time.time() + timeout
        got = []
        while time.time() < end:
            lines = self.fresh()
            for at, line in enumerate(lines):
                if seen is not None and line.startswith("event "):
                    seen.append(line)
                    continue
                got.append(line)
                if line.startswith(first_word):
                    self.held = lines[at + 1:]
                    return got
            if self.process is not None and self.process.poll() is not None:
                got += self.fresh()
                sys.exit(f"the program ended ({self.process.returncode}); it said: {got}")
            time.sleep(0.02)
        sys.exit(f"no '{first_word}' in {timeout} s; said: {got}")
