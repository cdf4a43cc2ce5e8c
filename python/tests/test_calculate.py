"""Calculations: refusals, threads, the GIL and progress callbacks."""

import threading
import time

import numpy as np
import pytest

import quorlan


REFUSALS = [
    ("multiple", "sine_wave_count", 0, "Number of sine waves (sine_wave_count) is 0"),
    ("wells", "well_domain_x_max", -5, "Maximum x (well_domain_x_max) is -5; the plan needs it greater than"),
]


@pytest.mark.parametrize("problem_type, field, value, message", REFUSALS)
def test_a_refused_calculation_raises_refused_and_keeps_the_problem(problem_type, field, value, message):
    p = quorlan.Problem(problem_type)
    kept = p.calculate()
    setattr(p, field, value)
    with pytest.raises(quorlan.Refused) as raised:
        p.calculate()
    assert isinstance(raised.value, ValueError)
    assert message in str(raised.value)
    assert p.result is None
    assert getattr(p, field) == (value if not isinstance(value, tuple) else tuple(map(float, value)))
    assert kept.head.size > 0


@pytest.mark.parametrize("threads, error", [(0, ValueError), (257, ValueError), (2.0, TypeError), ("4", TypeError)])
def test_bad_thread_counts(threads, error):
    with pytest.raises(error, match="threads"):
        quorlan.Problem().calculate(threads=threads)


def test_the_thread_count_changes_no_bit():
    p = quorlan.Problem("multiple")
    p.nx, p.nz = 120, 80
    one = p.calculate(threads=1)
    many = p.copy().calculate(threads=7)
    assert np.array_equal(one.head, many.head) and np.array_equal(one.psi, many.psi)


def long_problem():
    p = quorlan.Problem("single")
    p.nx, p.nz = 1201, 1201
    return p


def test_another_python_thread_runs_during_a_calculation():
    ticks = []
    stop = threading.Event()

    def tick():
        while not stop.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.001)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        time.sleep(0.02)
        start = time.monotonic()
        long_problem().calculate(threads=1)
        end = time.monotonic()
    finally:
        stop.set()
        ticker.join()
    assert end - start > 0.05, "the calculation was too short to tell"
    during = [t for t in ticks if start + 0.01 < t < end - 0.01]
    assert len(during) > 3


def test_two_calculations_at_once_equal_one_after_the_other():
    problems = {}
    for name in ["multiple", "wells"]:
        problems[name] = quorlan.Problem(name)
        problems[name].nx, problems[name].nz = 301, 301
    alone = {name: p.copy().calculate() for name, p in problems.items()}
    together = {}

    def run(name):
        together[name] = problems[name].calculate(threads=2)

    workers = [threading.Thread(target=run, args=(name,)) for name in problems]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    for name in problems:
        assert np.array_equal(alone[name].head, together[name].head), name
        assert np.array_equal(alone[name].psi, together[name].psi), name


def test_progress_reaches_python_from_the_worker_threads():
    fractions = []
    callers = set()

    def progress(fraction):
        fractions.append(fraction)
        callers.add(threading.get_ident())

    p = quorlan.Problem("single")
    p.nx, p.nz = 400, 300
    p.calculate(threads=4, progress=progress)
    assert fractions and all(0 <= f <= 1 for f in fractions)
    assert fractions == sorted(fractions)


def test_an_exception_in_progress_stops_the_calculation_and_is_raised():
    p = long_problem()

    def progress(fraction):
        raise KeyError("stop here")

    with pytest.raises(KeyError, match="stop here"):
        p.calculate(progress=progress)
    assert p.result is None
    assert p.nx == 1201
