#!/usr/bin/env python3
"""wine_run.py WINE PROGRAM [ARGUMENTS...]

Runs a Windows program under wine with its output passed through as it comes,
without address space randomisation. wine without its preloader (as packaged
here) loads at a fixed low address and must then map the page at 0x7ffe0000
for the Windows shared user data; a randomised heap start lands on that page
about once in ten thousand starts, and wine then ends with status 1 before it
has written a byte.

Should a program still die at start-up, it is run once more: one that fails
with standard output untouched and nothing on standard error beyond wine's own
lines (every test program here writes GoogleTest's banner to standard output
first). The rerun is announced on standard error with the line

    rerun after a start-up failure under wine: <program and arguments>

which is also appended to the file ZARNEK_WINE_RERUN_LOG names, when set, so
that a whole run can count them. A failure after the program's output started
is final at once.
"""
import ctypes
import os
import selectors
import signal
import subprocess
import sys

RERUN_NOTICE = "rerun after a start-up failure under wine"
ADDR_NO_RANDOMIZE = 0x0040000
LIBC = ctypes.CDLL(None, use_errno=True)
LIBC.personality.argtypes = [ctypes.c_ulong]


def without_randomisation():
    # Runs in the child between fork and exec; the personality passes to wine.
    LIBC.personality(LIBC.personality(0xFFFFFFFF) | ADDR_NO_RANDOMIZE)


def forward(fd, data):
    while data:
        data = data[os.write(fd, data):]


def is_wine_line(line):
    # wine's loader, preloader, server and debug channels: "wine: ...",
    # "preloader: ...", "0024:err:module:..."
    head = line.split(b":", 2)
    return line.startswith((b"wine", b"preloader:")) or (
        len(head) == 3 and head[1] in (b"err", b"fixme", b"warn"))


def run_once(command):
    """Runs command, forwarding its output; answers (exit status, whether the
    program itself wrote anything)."""
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             preexec_fn=without_randomisation)
    forward_signal = lambda number, _frame: child.send_signal(number)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, forward_signal)

    targets = {child.stdout.fileno(): sys.stdout.fileno(), child.stderr.fileno(): sys.stderr.fileno()}
    stdout_written = False
    stderr_text = b""
    selector = selectors.DefaultSelector()
    for source in targets:
        selector.register(source, selectors.EVENT_READ)
    # The pidfd ends the wait when the program ends, even while a wine process
    # it started still holds the pipes open.
    exited = os.pidfd_open(child.pid)
    selector.register(exited, selectors.EVENT_READ)

    def pump(source):
        nonlocal stdout_written, stderr_text
        try:
            data = os.read(source, 65536)
        except BlockingIOError:
            return False
        if not data:
            selector.unregister(source)
            return False
        if source == child.stdout.fileno():
            stdout_written = True
        elif len(stderr_text) < 65536:
            stderr_text += data
        forward(targets[source], data)
        return True

    done = False
    while not done:
        for key, _ in selector.select():
            if key.fd == exited:
                done = True
            else:
                pump(key.fd)
    # What the program wrote before it ended is in the pipes; take it without
    # waiting for the pipes to close.
    for source in list(selector.get_map()):
        if source != exited:
            os.set_blocking(source, False)
            while pump(source):
                pass
    selector.close()
    os.close(exited)
    status = child.wait()
    child.stdout.close()
    child.stderr.close()
    own_stderr = [line for line in stderr_text.splitlines() if line.strip() and not is_wine_line(line)]
    return status, stdout_written or bool(own_stderr)


def exit_code(status):
    return 128 - status if status < 0 else status


def main():
    if len(sys.argv) < 3:
        print("usage: wine_run.py WINE PROGRAM [ARGUMENTS...]", file=sys.stderr)
        return 2
    command = sys.argv[1:]
    status, spoke = run_once(command)
    if status != 0 and not spoke:
        program = " ".join([os.path.basename(command[1])] + command[2:])
        notice = f"{RERUN_NOTICE}: {program} (it ended with {status} and no output)\n"
        forward(sys.stderr.fileno(), notice.encode())
        log = os.environ.get("ZARNEK_WINE_RERUN_LOG")
        if log:
            with open(log, "a", encoding="utf-8") as out:
                out.write(notice)
        status, _ = run_once(command)
    return exit_code(status)


if __name__ == "__main__":
    sys.exit(main())
