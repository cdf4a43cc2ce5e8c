"""quorlan.plot draws the program's own traced lines, and the batch command's other outputs are there by name."""

import os
import json
import subprocess
import sys

import numpy as np
import pytest

import quorlan


def test_importing_the_module_leaves_matplotlib_unloaded():
    done = subprocess.run([sys.executable, "-c", "import sys, quorlan, quorlan.plot; print('matplotlib' in sys.modules)"],
                          capture_output=True, text=True, check=True)
    assert done.stdout.strip() == "False"


@pytest.fixture
def axes():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    figure, ax = plt.subplots()
    yield ax
    plt.close(figure)


def drawn_lines(ax, colour):
    from matplotlib.colors import to_rgba

    segments = []
    for collection in ax.collections:
        if (collection.get_edgecolor()[0] == to_rgba(colour)).all():
            segments += collection.get_segments()
    return segments


def test_the_flow_net_is_the_traced_contours(axes):
    r = quorlan.Problem("layered", nx=41, nz=31).calculate()
    quorlan.plot.flow_net(r, ax=axes)
    for field, colour in (("head", "blue"), ("psi", "red")):
        traced = [points for _, _, points in r.contours(field)]
        drawn = drawn_lines(axes, colour)
        assert len(drawn) == len(traced)
        assert all(np.array_equal(a, b) for a, b in zip(drawn, traced))
    assert axes.get_xlim() == (r.x[0], r.x[-1])


# The levels a call asks for, and the levels the traced pieces then have.
LEVEL_CASES = [
    ({"levels": [21.0, 24.5]}, "head", {21.0, 24.5}),
    ({"interval": 5.0}, "head", {5.0 * k for k in range(20)}),
    ({"interval": {"head": 5.0}}, "head", {5.0 * k for k in range(20)}),
    ({"levels": {"psi": [-1.0]}}, "psi", {-1.0}),
]


@pytest.mark.parametrize("choice, field, levels", LEVEL_CASES)
def test_levels_and_interval_choose_the_contours(choice, field, levels, axes):
    r = quorlan.Problem("single", nx=41, nz=21).calculate()
    lo, hi = r.head_range if field == "head" else r.psi_range
    expected = {level for level in levels if lo <= level <= hi}
    plain = {k: (v if not isinstance(v, dict) else v[field]) for k, v in choice.items()}
    assert {level for level, _, _ in r.contours(field, **plain)} == expected
    quorlan.plot.flow_net(r, ax=axes, labels=True, **choice)
    labels = {float(t.get_text()) for t in axes.texts if t.get_color() == ("blue" if field == "head" else "red")}
    assert labels == expected


@pytest.mark.parametrize("arguments, error, message", [
    ({"levels": [1.0], "interval": 1.0}, ValueError, "levels, interval: give one of them, not both"),
    ({"interval": 0}, ValueError, "interval: must be above 0"),
    ({"interval": 1e-9}, ValueError, "gives more than 10000 levels"),
    ({"levels": 3.0}, TypeError, "levels: expected an iterable of contour values, got float"),
])
def test_bad_level_choices_name_the_argument(arguments, error, message):
    r = quorlan.Problem("single", nx=11, nz=11).calculate()
    with pytest.raises(error, match=message):
        r.contours("head", **arguments)


def test_overlays_draw_the_analysis(axes):
    p = quorlan.Problem("wells", nx=31, nz=31)
    lines = p.pathlines(around_wells=4, time_markers=1000)
    zones = p.capture_zones(times=[3650])
    points = p.stagnation_points()
    quorlan.plot.pathlines(lines, ax=axes)
    quorlan.plot.capture_zones(zones, ax=axes)
    quorlan.plot.stagnation_points(points, ax=axes)
    drawn = [line.get_xydata() for line in axes.lines]
    assert any(np.array_equal(d, lines[0].xy) for d in drawn)
    assert any(np.array_equal(d, zones[-1].rings[0]) for d in drawn)
    assert any(np.array_equal(d, points) for d in drawn)
    assert [t.get_text() for t in axes.texts] == ["3650 d"] * sum(z.time is not None for z in zones)


def summary(*arguments):
    done = subprocess.run([os.environ["QUORLAN_CLI"], "--summary", *arguments], check=True, capture_output=True,
                          text=True)
    return json.loads(done.stdout)


def test_an_example_by_name_is_the_batch_commands():
    assert "toth-regional" in quorlan.examples()
    p = quorlan.example("toth-regional")
    expected = summary("--example", "toth-regional")
    assert (p.problem_type, p.nx, p.nz) == ("multiple", expected["nx"], expected["nz"])
    assert p.result.head_range == pytest.approx((expected["headMin"], expected["headMax"]))
    with pytest.raises(ValueError, match="example: no example 'nowhere' \\(examples: toth-local, "):
        quorlan.example("nowhere")


def test_flux_line_is_the_batch_commands():
    p = quorlan.Problem("wells")
    assert p.flux_line((300, 0), (300, 1000)) == pytest.approx(summary("--flux-line", "300,0,300,1000")["lineFluxes"][0])
    assert p.flux_line((300, 1000), (300, 0)) == -p.flux_line((300, 0), (300, 1000))
    for start, end, message in [((0, 500), (1000, 500), "flux_line: well 0 lies on the line"),
                                ((1, 1), (1, 1), "the line needs a length")]:
        with pytest.raises(ValueError, match=message):
            p.flux_line(start, end)
    with pytest.raises(ValueError, match="flux_line: the wells problem only"):
        quorlan.Problem("single").flux_line((1, 1), (2, 2))
