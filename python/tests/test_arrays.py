"""The result arrays: the same bits as the batch command's grid, read-only views that live on their own."""

import gc

import numpy as np
import pytest

import quorlan
from conftest import PROBLEM_TYPES


def read_grid_csv(path):
    table = np.loadtxt(path, delimiter=",", skiprows=1, dtype=np.float64)
    columns = int(table[:, 0].max()) + 1
    rows = int(table[:, 1].max()) + 1
    # Nine significant digits give every single-precision value back exactly.
    as_float = table[:, 2:].astype(np.float32)
    x = as_float[::rows, 0]
    z = as_float[:rows, 1]
    head = as_float[:, 2].reshape(columns, rows).T
    psi = as_float[:, 3].reshape(columns, rows).T
    return x, z, head, psi


@pytest.mark.parametrize("problem_type", PROBLEM_TYPES)
def test_arrays_equal_the_batch_grid_bit_for_bit(problem_type, cli, tmp_path):
    grid = tmp_path / "grid.csv"
    cli("--problem", problem_type, "--grid", grid)
    x, z, head, psi = read_grid_csv(grid)

    r = quorlan.Problem(problem_type).calculate()

    for name, ours, theirs in [("x", r.x, x), ("z", r.z, z), ("head", r.head, head), ("psi", r.psi, psi)]:
        assert ours.dtype == np.float32, name
        assert ours.shape == theirs.shape, name
        assert np.array_equal(ours.view(np.uint32), theirs.view(np.uint32)), name


def test_grids_have_rows_by_columns_and_the_wells_rows():
    p = quorlan.Problem("wells")
    p.nx, p.nz = 31, 21
    r = p.calculate()
    # Two wells add a pair of rows each beside them.
    assert r.x.shape == (31,)
    assert r.head.shape == r.psi.shape == (r.z.shape[0], 31)
    assert r.z.shape[0] != 21
    assert np.all(np.diff(r.z) > 0)


def test_arrays_are_read_only_views_made_once():
    r = quorlan.Problem("single").calculate()
    for name in ["x", "z", "head", "psi", "head_levels", "psi_levels"]:
        array = getattr(r, name)
        assert getattr(r, name) is array, name
        assert not array.flags.writeable, name
        assert not array.flags.owndata, name
        with pytest.raises(ValueError):
            array[0] = 1
        with pytest.raises(ValueError):
            array.flags.writeable = True


def test_result_outlives_its_problem_and_later_changes():
    p = quorlan.Problem("multiple")
    r = p.calculate()
    head = r.head
    before = head.copy()
    p.domain_length = 500
    p.calculate()
    del p, r
    gc.collect()
    assert np.array_equal(head, before)


def test_levels_and_bands_follow_the_problem():
    single = quorlan.Problem("single").calculate()
    assert single.psi_bands == [(0, single.z.size)]
    assert single.interval > 0
    assert np.all(np.diff(single.head_levels) > 0)
    assert single.head_range[0] <= single.head_levels[0] and single.head_levels[-1] <= single.head_range[1]

    layered = quorlan.Problem("layered").calculate()
    rows = layered.z.size
    assert layered.psi_bands == [(0, rows // 3), (rows // 3, 2 * (rows // 3)), (2 * (rows // 3), rows)]

    wells = quorlan.Problem("wells")
    wells.wells = [(300, 200, -100), (600, 700, -100)]
    bands = wells.calculate().psi_bands
    # The two wells lie at different heights: three bands, touching but not overlapping.
    assert len(bands) == 3
    assert bands[0][0] == 0 and bands[-1][1] == wells.result.z.size
    assert all(a[1] <= b[0] for a, b in zip(bands, bands[1:]))


@pytest.mark.parametrize("problem_type", PROBLEM_TYPES)
def test_contours_are_the_batch_commands_geojson_lines(problem_type, cli, tmp_path):
    import json

    geojson = tmp_path / "lines.geojson"
    cli("--problem", problem_type, "--contours", geojson)
    features = json.loads(geojson.read_text())["features"]
    r = quorlan.Problem(problem_type).calculate()
    ours = [("head", *piece) for piece in r.contours("head")] + [("psi", *piece) for piece in r.contours("psi")]
    # The file joins the pieces and lines of each contour into one feature: the
    # same levels, and only points the pieces hold.
    assert len(ours) > len(features) > 0
    traced = {}
    for field, level, band, points in ours:
        assert points.dtype == np.float32
        traced.setdefault((field, band, np.float32(level)), set()).update(map(tuple, points.tolist()))
    written = {}
    for feature in features:
        properties = feature["properties"]
        key = (properties["field"], properties["band"], np.float32(properties["level"]))
        points = np.array(feature["geometry"]["coordinates"], dtype=np.float32)
        written.setdefault(key, set()).update(map(tuple, points.tolist()))
    assert written.keys() == traced.keys()
    for key, points in written.items():
        assert points <= traced[key]


def test_contours_follow_the_bands_and_refuse_other_fields():
    r = quorlan.Problem("layered").calculate()
    bands = {band for _, band, _ in r.contours("psi")}
    assert bands <= {1, 2, 3} and len(bands) >= 2
    assert {band for _, band, _ in r.contours("head", threads=1)} == {0}
    assert all(level in r.psi_levels for level, _, _ in r.contours())
    with pytest.raises(ValueError, match="field: expected 'head' or 'psi', got 'phi'"):
        r.contours("phi")
