"""Ctrl-C stops a long calculation or analysis promptly, with or without a progress callback."""

import os
import signal
import threading
import time

import pytest

import quorlan


def many_wells():
    p = quorlan.Problem("wells")
    p.nx = p.nz = 1000
    p.wells = [(900 - k * 4, 100 + k * 3.3, -1) for k in range(200)]  # given against the sort by y
    return p


def tasks():
    return len(os.listdir("/proc/self/task"))


# Each runs for seconds on one thread when left alone.
LONG_CALLS = [
    ("calculate", many_wells, lambda p: p.calculate(threads=1)),
    ("calculate with progress", many_wells, lambda p: p.calculate(threads=1, progress=lambda f: None)),
    ("well pathlines", lambda: quorlan.Problem("wells"), lambda p: p.pathlines(around_wells=10000, threads=1)),
    ("water-table pathlines", lambda: quorlan.Problem("single"),
     lambda p: p.pathlines(water_table=10000, threads=1)),
]


@pytest.mark.parametrize("make, call", [c[1:] for c in LONG_CALLS], ids=[c[0] for c in LONG_CALLS])
def test_sigint_raises_keyboard_interrupt_while_the_work_runs(make, call):
    p = make()
    wells = p.wells
    handled = threading.Event()
    seen = {}

    def handler(signum, frame):
        # The work's own thread is still there: the interrupt came in the middle of
        # the call, not after it returned.
        seen["tasks"] = tasks()
        handled.set()
        raise KeyboardInterrupt

    def send():
        os.kill(os.getpid(), signal.SIGINT)
        handled.wait(60)

    previous = signal.signal(signal.SIGINT, handler)
    try:
        sender = threading.Timer(0.3, send)
        sender.start()
        base = tasks()  # with the sender's thread
        with pytest.raises(KeyboardInterrupt):
            call(p)
        sender.join()
    finally:
        signal.signal(signal.SIGINT, previous)
    assert seen["tasks"] > base
    assert p.result is None and p.wells == wells  # nothing half-changed
    if p.problem_type == "wells" and p.nx == 1000:
        p.nx = p.nz = 21
        p.calculate()  # still usable


def test_sigint_stops_a_picture_while_it_is_drawn(tmp_path):
    # A large grid drawn big: about a second of tracing and painting.
    p = quorlan.Problem("multiple")
    p.nx = p.nz = 3000
    p.calculate()
    target = tmp_path / "big.png"
    handled = threading.Event()
    seen = {}
    base = tasks() + 1  # with the sender's thread

    def handler(signum, frame):
        seen["tasks"] = tasks()
        handled.set()
        raise KeyboardInterrupt

    def send():
        # Once the drawing's thread runs, however late a loaded machine starts it.
        while tasks() <= base:
            time.sleep(0.005)
        time.sleep(0.1)
        os.kill(os.getpid(), signal.SIGINT)
        handled.wait(60)

    previous = signal.signal(signal.SIGINT, handler)
    try:
        sender = threading.Thread(target=send)
        sender.start()
        with pytest.raises(KeyboardInterrupt):
            p.picture(target, size=(4000, 4000), annotate=True)
        sender.join()
    finally:
        signal.signal(signal.SIGINT, previous)
    assert seen["tasks"] > base  # taken while the drawing's thread ran
    # The drawing stopped: a picture drawn to its end would have been written.
    assert list(tmp_path.iterdir()) == []
    p.picture(target, size=(200, 150))  # still usable
    assert target.exists()
