"""Pickles come back bit for bit, and tables carry the units; pandas and xarray are optional."""

import pickle
import subprocess
import sys

import numpy as np
import pytest

import quorlan
from conftest import PROBLEM_TYPES


def same_bits(a, b):
    return np.asarray(a).tobytes() == np.asarray(b).tobytes()


@pytest.mark.parametrize("problem_type", PROBLEM_TYPES)
def test_problems_and_results_pickle_bit_for_bit(problem_type):
    p = quorlan.Problem(problem_type, nx=25, nz=21, porosity=0.3)
    if problem_type == "wells":
        p.wells = [(600.125, 700.3, -80.7), (300.1, 200.9, 40.01)]
    r = p.calculate()
    back = pickle.loads(pickle.dumps(p))
    assert repr(back) == repr(p) and back.wells == p.wells
    for field in ("x", "z", "head", "psi", "head_levels", "psi_levels"):
        assert same_bits(getattr(back.result, field), getattr(r, field))
        assert same_bits(getattr(pickle.loads(pickle.dumps(r)), field), getattr(r, field))
    # The unpickled problem is the same problem: its next calculation and analysis agree.
    assert same_bits(back.calculate().head, p.calculate().head)
    uncalculated = quorlan.Problem(problem_type, domain_length=123.456)
    assert pickle.loads(pickle.dumps(uncalculated)).result is None


def test_analysis_objects_pickle_bit_for_bit():
    p = quorlan.Problem("wells")
    p.wells = [(800, 500, -200), (200, 400, 200)]
    p.calculate()  # the sort: the references stay those given
    line = p.pathlines(starts=[(300, 520)], time_markers=500)[0]
    back = pickle.loads(pickle.dumps(line))
    assert (back.well, back.well_values, back.plan, back.end_reason) == (line.well, line.well_values, True, "well")
    assert same_bits(back.xy, line.xy) and same_bits(back.times, line.times) and same_bits(back.markers, line.markers)
    zones = p.capture_zones(times=[3650])
    for zone, again in zip(zones, pickle.loads(pickle.dumps(zones))):
        assert (again.well, again.well_values, again.time, again.area) == (zone.well, zone.well_values, zone.time,
                                                                           zone.area)
        assert all(same_bits(a, b) for a, b in zip(again.rings, zone.rings))
    budget = quorlan.Problem("multiple").budget()
    again = pickle.loads(pickle.dumps(budget))
    assert (again.recharge, again.discharge, again.hinge_points) == (budget.recharge, budget.discharge,
                                                                     budget.hinge_points)
    assert [repr(s) for s in again.flow_systems] == [repr(s) for s in budget.flow_systems]


@pytest.mark.parametrize("pickled", [b"", b"\x00" * 3])
def test_damaged_pickles_raise_instead_of_inventing_a_result(pickled):
    result = quorlan.Problem("single", nx=11, nz=11).calculate()
    reduce = result.__reduce_ex__(2)
    with pytest.raises(Exception):
        reduce[0](*reduce[1]).__setstate__(pickled)


def test_multiprocessing_workers_return_them(tmp_path):
    script = tmp_path / "workers.py"
    script.write_text("""
import multiprocessing, quorlan
def run(depth):
    p = quorlan.Problem("single", nx=21, nz=21, domain_depth=depth)
    p.calculate()
    return p
if __name__ == "__main__":
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        problems = pool.map(run, [10.0, 30.0])
    print([p.result.head_range for p in problems] == [run(10.0).result.head_range, run(30.0).result.head_range])
""")
    done = subprocess.run([sys.executable, script], capture_output=True, text=True, timeout=120)
    assert done.stdout.strip() == "True", done.stderr


UNITS = [
    ("single", "z", "m", "per unit hydraulic conductivity"),
    ("layered", "z", "m", "divided by each layer's hydraulic conductivity"),
    ("wells", "y", "m2/day", "Darcy flux per metre of aquifer thickness"),
]


@pytest.mark.parametrize("problem_type, vertical, unit, meaning", UNITS)
def test_tables_of_the_results_carry_units(problem_type, vertical, unit, meaning):
    pd = pytest.importorskip("pandas")
    r = quorlan.Problem(problem_type, nx=11, nz=9).calculate()
    frame = r.to_dataframe()
    assert list(frame.columns) == ["x", vertical, "head", "psi"] and len(frame) == r.head.size
    row = frame.iloc[r.x.size + 3]  # row 1, column 3 of the grid
    assert (row["x"], row[vertical], row["head"]) == (r.x[3], r.z[1], r.head[1, 3])
    assert frame.attrs["units"]["psi"] == unit and meaning in frame.attrs["long_names"]["psi"]
    assert isinstance(frame, pd.DataFrame)


def test_xarray_dataset_of_a_result():
    pytest.importorskip("xarray")
    r = quorlan.Problem("wells", nx=11, nz=11).calculate()
    data = r.to_xarray()
    assert data["head"].dims == ("y", "x") and data["head"].attrs["units"] == "m2/day"
    assert same_bits(data["psi"].values, r.psi) and same_bits(data["y"].values, r.z)
    assert data["x"].attrs["units"] == "m"


def test_tables_of_the_analysis():
    pytest.importorskip("pandas")
    line = quorlan.Problem("single").pathlines(starts=[(150, 10)])[0]
    frame = line.to_dataframe()
    assert list(frame.columns) == ["x", "z", "time"] and frame.attrs["units"]["time"] == "day"
    assert same_bits(frame["time"].to_numpy(), line.times)
    budget = quorlan.Problem("multiple").budget()
    table = budget.to_dataframe()
    assert len(table) == len(budget.flow_systems) and table.attrs["recharge"] == budget.recharge
    assert list(table["kind"]) == [s.kind for s in budget.flow_systems]


def test_without_pandas_the_message_names_the_package():
    done = subprocess.run([sys.executable, "-c", """
import sys; sys.modules["pandas"] = None
import quorlan
try:
    quorlan.Problem("single", nx=5, nz=5).calculate().to_dataframe()
except ImportError as error:
    print(error)
"""], capture_output=True, text=True, timeout=60)
    assert done.stdout.strip() == "to_dataframe needs pandas (Debian: python3-pandas)"
