"""The analysis from Python: the same pathlines, zones and budget as the batch command, and its rules."""

import json
import math
import os
import pickle
import re
import subprocess

import numpy as np
import pytest

import quorlan

CLI = os.environ.get("QUORLAN_CLI", "quorlan-cli")


def batch_summary(*arguments):
    done = subprocess.run([CLI, "--summary", *arguments], check=True, capture_output=True, text=True)
    return json.loads(done.stdout)


def test_pathlines_are_the_batch_commands():
    p = quorlan.Problem("wells")
    lines = p.pathlines(starts=[(300, 520), (700, 480)], around_wells=3)
    summary = batch_summary("--pathline", "300,520", "--pathline", "700,480", "--well-pathlines", "3")["pathlines"]
    assert len(lines) == len(summary) == 8
    for line, expected in zip(lines, summary):
        assert line.direction == expected["direction"]
        assert line.end_reason == expected["endReason"]
        assert line.travel_time == pytest.approx(expected["travelTime"], rel=1e-6)
        assert line.end_point == pytest.approx(tuple(expected["endPoint"]), rel=1e-6)
        assert line.well == expected["well"]
        assert line.xy.shape == (line.times.size, 2) and line.times[0] == 0
        assert line.times[-1] == pytest.approx(line.travel_time)


def test_arrays_are_read_only_views_that_outlive_their_list():
    xy = quorlan.Problem("single").pathlines(starts=[(150, 10)], time_markers=1000)[0].xy
    assert not xy.flags.writeable
    with pytest.raises(ValueError):
        xy[0, 0] = 1.0
    assert np.isfinite(xy).all()


def test_backward_pathlines_and_markers():
    line = quorlan.Problem("wells").pathlines(starts=[(700, 560)], backward=True, time_markers=500)[0]
    assert line.direction == "backward"
    assert line.marker_times.tolist() == [500.0 * (k + 1) for k in range(line.markers.shape[0])]
    assert line.markers.shape[0] == int(line.travel_time // 500)


def test_capture_zones_are_the_batch_commands():
    zones = quorlan.Problem("wells").capture_zones(times=[3650])
    summary = batch_summary("--isochrones", "3650")["captureZones"]
    assert [(z.well, z.time) for z in zones] == [(s["well"], s["time"]) for s in summary]
    for zone, expected in zip(zones, summary):
        assert zone.area == pytest.approx(expected["area"], rel=1e-6)
        for ring in zone.rings:
            assert (ring[0] == ring[-1]).all()
            x, y = ring[:, 0].astype(np.float64), ring[:, 1].astype(np.float64)
            assert 0.5 * np.sum(x[:-1] * y[1:] - x[1:] * y[:-1]) > 0  # counter-clockwise


def test_budget_is_the_batch_commands():
    budget = quorlan.Problem("multiple").budget()
    expected = batch_summary("--problem", "multiple", "--budget")["budget"]
    assert budget.recharge == pytest.approx(expected["recharge"], rel=1e-6)
    assert budget.discharge == pytest.approx(expected["discharge"], rel=1e-6)
    assert budget.hinge_points == pytest.approx(expected["hingePoints"], rel=1e-6)
    flat = [x for area in budget.recharge_areas for x in area]
    assert flat == pytest.approx([x for area in expected["rechargeAreas"] for x in area], rel=1e-6)
    assert [s.kind for s in budget.flow_systems] == [s["kind"] for s in expected["flowSystems"]]
    assert sum(s.flux for s in budget.flow_systems) == pytest.approx(budget.recharge, rel=2e-3)


def test_transit_times_are_the_batch_commands_and_weigh_the_recharge():
    budget = quorlan.Problem("multiple").budget(transit_times=True)
    expected = batch_summary("--problem", "multiple", "--ages")["transitTimes"]
    t = budget.transit_times
    for got, want in [(t.whole, expected["whole"])] + list(zip(t.flow_systems, expected["flowSystems"])):
        for name in ("mean", "median", "p05", "p95", "discharge"):
            assert getattr(got, name) == pytest.approx(want[name], rel=1e-6), name
        assert got.p05 <= got.median <= got.p95
    assert len(t.flow_systems) == len(budget.flow_systems)
    assert sum(s.discharge for s in t.flow_systems) == pytest.approx(t.whole.discharge, rel=1e-6)
    assert t.whole.discharge == pytest.approx(budget.recharge, rel=2e-3)
    assert quorlan.Problem("multiple").budget().transit_times is None
    again = pickle.loads(pickle.dumps(budget))
    assert again.transit_times.whole.median == t.whole.median and again.recharge == budget.recharge


def test_ages_are_shaped_like_head_and_are_the_batch_commands_age_column(tmp_path):
    p = quorlan.Problem("multiple", nx=21, nz=11)
    result = p.calculate()
    ages = result.ages()
    assert ages.shape == result.head.shape and ages.dtype == np.float32
    grid = tmp_path / "g.csv"
    subprocess.run([CLI, "--problem", "multiple", "--set", "nx=21", "--set", "nz=11", "--ages", "--grid",
                    str(grid)], check=True, capture_output=True)
    rows = [line.split(",") for line in grid.read_text().splitlines()[1:]]
    expected = np.zeros_like(ages)
    for row in rows:
        expected[int(row[1]), int(row[0])] = float(row[6])
    np.testing.assert_allclose(ages, expected, rtol=1e-5)
    # The water is youngest at the water table and older below it.
    assert ages[-1].max() < ages[0].max()
    with pytest.raises(ValueError, match="ages: the sections only"):
        quorlan.Problem("wells").calculate().ages()
    with pytest.raises(ValueError, match="time_limit: must be above 0"):
        result.ages(time_limit=-1)


def test_stagnation_points_of_the_start_plan():
    points = quorlan.Problem("wells").stagnation_points()
    assert points.shape == (2, 2)
    xs = 200 / (2 * math.pi * 10 * 0.02)
    assert points[:, 1] == pytest.approx([500, 500])
    assert points[0, 0] < 200 and points[1, 0] > 800
    assert points[1, 0] - 800 < xs  # the injecting well pushes it back


def test_porosity_scales_the_travel_time():
    p = quorlan.Problem("wells")
    before = p.pathlines(starts=[(300, 500)])[0].travel_time
    p.porosity = 0.5
    assert p.pathlines(starts=[(300, 500)])[0].travel_time == pytest.approx(2 * before, rel=1e-5)


@pytest.mark.parametrize(
    "problem_type, call, message",
    [
        ("wells", lambda p: p.pathlines(around_wells=-3), "around_wells: expected a count from 0 to 10000, got -3"),
        ("single", lambda p: p.pathlines(water_table=10001), "water_table: expected a count from 0 to 10000, got 10001"),
        ("single", lambda p: p.capture_zones(), "capture_zones: the wells problem only"),
        ("wells", lambda p: p.budget(), "budget: the sections only"),
        ("wells", lambda p: p.pathlines(water_table=3), "water_table: the sections only"),
        ("layered", lambda p: p.pathlines(around_wells=3), "around_wells: the wells problem only"),
        ("wells", lambda p: p.pathlines(starts=[(2000, 10)]), "lies outside the plan"),
        ("single", lambda p: p.pathlines(starts=[(100, 10)], time_limit=0), "time_limit: must be above 0"),
        ("wells", lambda p: p.capture_zones(times=[-1]), "times[0]: must be above 0"),
    ],
)
def test_requests_that_do_not_fit_raise_value_error(problem_type, call, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        call(quorlan.Problem(problem_type))


@pytest.mark.parametrize(
    "problem_type, call, message",
    [
        ("wells", lambda p: p.capture_zones(times=365), "times: expected an iterable of travel times in days"),
        ("wells", lambda p: p.capture_zones(times="365"), "times: expected an iterable of travel times in days"),
        ("wells", lambda p: p.capture_zones(times=["a"]), "times[0]: expected a real number, got str"),
        ("wells", lambda p: p.pathlines(around_wells=2.5), "around_wells: expected an integer, got float"),
        ("single", lambda p: p.pathlines(water_table="3"), "water_table: expected an integer, got str"),
        ("single", lambda p: p.pathlines(starts=5), "starts: expected an iterable of (x, z) points, got int"),
    ],
)
def test_arguments_of_the_wrong_type_raise_type_error_naming_them(problem_type, call, message):
    with pytest.raises(TypeError, match=re.escape(message)):
        call(quorlan.Problem(problem_type))


def test_results_name_the_wells_as_given_across_the_sort():
    p = quorlan.Problem("wells")
    p.nx, p.nz = 41, 41
    given = [(500.0, 750.0, -300.0), (300.0, 250.0, -300.0), (700.0, 500.0, 100.0)]
    p.wells = given

    def references():
        zones = p.capture_zones()
        lines = [line for line in p.pathlines(around_wells=4) if line.well is not None]
        return sorted({(z.well, z.well_values) for z in zones}), sorted({(l.well, l.well_values) for l in lines})

    before = references()
    p.calculate()
    assert p.wells != given  # sorted by y
    after = references()
    assert before == after
    zones, lines = after
    assert [w for w, _ in zones] == [0, 1]  # the two extracting wells
    for index, values in zones + lines:
        assert values == given[index]


def test_parameters_the_analysis_cannot_take_are_refused():
    p = quorlan.Problem("wells")
    p.well_domain_x_max = -5
    with pytest.raises(quorlan.Refused, match="well_domain_x_max"):
        p.pathlines(starts=[(-100, 10)])
