"""Parameters: every settable field by its snake_case name, the rules of --set, and results going out of date."""

import math

import numpy as np
import pytest

import quorlan

FIELDS = {
    "slope_or_amplitude": 0.1, "right_head": 25.0, "sine_wave_count": 4.0, "domain_length": 200.0,
    "domain_depth": 20.0, "layer_thickness": (10.0, 10.0, 10.0), "layer_conductivity": (1.0, 10.0, 1.0),
    "flow_angle": 0.0, "uniform_velocity": 0.02, "aquifer_thickness": 10.0, "well_domain_x_min": 0.0,
    "well_domain_x_max": 1000.0, "well_domain_y_min": 0.0, "well_domain_y_max": 1000.0, "nx": 51, "nz": 51,
    "y_display_scale": 1.0, "z_display_scale": 1.0, "porosity": 0.25, "hydraulic_conductivity": 1.0,
}


def test_every_settable_field_has_its_start_value():
    p = quorlan.Problem()
    assert set(quorlan.Problem.fields) == set(FIELDS)
    for name, start in FIELDS.items():
        value = getattr(p, name)
        if isinstance(start, tuple):
            assert value == pytest.approx(start), name
        else:
            assert value == pytest.approx(start, rel=1e-6), name
    assert p.problem_type == "wells"
    assert p.wells == [(200.0, 500.0, 200.0), (800.0, 500.0, -200.0)]
    assert p.segments == [(200.0, 0.5)]


def test_values_are_stored_in_single_precision():
    p = quorlan.Problem("single")
    p.domain_length = 0.1
    assert p.domain_length == float(np.float32(0.1))
    p.layer_thickness = [1, np.float64(2.5), np.float32(3)]
    assert p.layer_thickness == (1.0, 2.5, 3.0)
    p.nx = np.int64(12)
    assert p.nx == 12


BAD_VALUES = [
    ("domain_length", math.inf, ValueError, "domain_length: must be a finite number within single precision"),
    ("flow_angle", math.nan, ValueError, "flow_angle: must be a finite number"),
    ("right_head", 1e39, ValueError, "right_head: must be a finite number within single precision"),
    ("right_head", "25", TypeError, "right_head: expected a real number, got str"),
    ("right_head", True, TypeError, "right_head: expected a real number, got bool"),
    ("y_display_scale", 0, ValueError, "y_display_scale: must be above 0, got 0"),
    ("z_display_scale", -1.5, ValueError, "z_display_scale: must be above 0, got -1.5"),
    ("porosity", 1.5, ValueError, "porosity: must be above 0 and at most 1, got 1.5"),
    ("porosity", 0, ValueError, "porosity: must be above 0 and at most 1, got 0"),
    ("hydraulic_conductivity", 0, ValueError, "hydraulic_conductivity: must be above 0, got 0"),
    ("layer_thickness", (1, 2), ValueError, "layer_thickness: expected three reals (layers 1, 2, 3), got 2 values"),
    ("layer_conductivity", 5, TypeError, "layer_conductivity: expected three reals"),
    ("layer_conductivity", (1, math.inf, 1), ValueError, "layer_conductivity: must be a finite number"),
    ("layer_conductivity", (1, 0, 1), ValueError, "layer_conductivity: layer 2 must be above 0"),
    ("nx", 1, ValueError, "nx: must be at least 2 and at most 10000000, got 1"),
    ("nz", 10**30, ValueError, "nz: must be at least 2 and at most 10000000, got 1000000000000000000000000000000"),
    ("nx", -10**20, ValueError, "nx: must be at least 2 and at most 10000000, got -100000000000000000000"),
    ("nx", np.int64(0), ValueError, "nx: must be at least 2 and at most 10000000, got 0"),
    # Thicknesses and lengths of 0 or below describe no aquifer.
    ("aquifer_thickness", -20, ValueError, "aquifer_thickness: must be above 0, got -20"),
    ("domain_length", -5.0, ValueError, "domain_length: must be above 0, got -5.0"),
    ("domain_depth", 0, ValueError, "domain_depth: must be above 0, got 0"),
    ("layer_thickness", (1, 0, 1), ValueError, "layer_thickness: layer 2 must be above 0, got (1, 0, 1)"),
    ("nx", 20.0, TypeError, "nx: expected an integer, got float"),
    ("nx", 400000, ValueError, "nx: a grid of 400000 x 51 needs 22000000 nodes"),
    ("nz", 400000, ValueError, "nodes with the rows this problem adds; at most 20000000 are allowed"),
    ("problem_type", "plan", ValueError, "problem_type: expected 'single', 'multiple', 'layered' or 'wells', got 'plan'"),
    ("wells", [(1, 2)], ValueError, "wells[0]: expected (x, y, rate), got 2 values"),
    ("wells", [(1, 2, 3), (1, 2, math.nan)], ValueError, "wells[1]: must be a finite number"),
    ("wells", [(0, 0, 1)] * 1001, ValueError, "wells: at most 1000 wells, got 1001"),
    ("wells", 7, TypeError, "wells: expected an iterable of (x, y, rate), got int"),
    ("segments", [], ValueError, "segments: the water table needs at least one segment"),
    ("segments", [(100, "a")], TypeError, "segments[0]: expected a real number, got str"),
]


@pytest.mark.parametrize("field, value, error, message", BAD_VALUES, ids=[f"{c[0]}-{i}" for i, c in enumerate(BAD_VALUES)])
def test_a_bad_value_names_the_field_and_rule_and_changes_nothing(field, value, error, message):
    p = quorlan.Problem("wells")
    p.calculate()
    before = getattr(p, field)
    with pytest.raises(error) as raised:
        setattr(p, field, value)
    assert message in str(raised.value)
    assert getattr(p, field) == before
    assert p.result is not None


def test_the_node_cap_counts_the_rows_the_wells_add():
    p = quorlan.Problem("wells")
    p.wells = [(500, 100 + k, 1) for k in range(100)]
    p.nx = 20000  # 20000 x 51 nodes fit, but not with two rows beside each of the 100 wells
    with pytest.raises(ValueError, match="nx: a grid of 100000 x 51 needs 25100000 nodes"):
        p.nx = 20000 * 5
    assert p.nx == 20000


def test_a_parameter_change_puts_the_result_out_of_date_but_a_display_scale_does_not():
    p = quorlan.Problem("single")
    assert p.result is None
    r = p.calculate()
    assert p.result is not None and p.result.head is not r.head
    p.z_display_scale = 3
    assert p.result is not None
    for change in [lambda: setattr(p, "domain_depth", 30), lambda: setattr(p, "problem_type", "multiple"),
                   lambda: setattr(p, "wells", []), lambda: setattr(p, "segments", [(50, 0.1)]),
                   lambda: setattr(p, "nx", 60)]:
        p.calculate()
        change()
        assert p.result is None


def test_calculation_changes_the_problem_as_the_program_does():
    p = quorlan.Problem("wells")
    p.wells = [(100, 900, 50), (500, 100, -50), (800, 500, 10)]
    p.calculate()
    assert [w[1] for w in p.wells] == [100, 500, 900]

    layered = quorlan.Problem("layered")
    layered.nz = 4
    layered.calculate()
    assert layered.nz >= 9  # at least three rows per layer


def test_copy_is_independent():
    import copy

    p = quorlan.Problem("single")
    p.calculate()
    for q in [p.copy(), copy.copy(p), copy.deepcopy(p)]:
        q.domain_length = 999
        assert p.domain_length == 200
        assert q.result is None and p.result is not None


# Every iterable a user holds wells or segments in; the items of the lazy ones live
# only while the setter holds them (run under PYTHONMALLOC=debug by CTest).
WELL_SOURCES = [
    ("list", lambda: [(100.0, 200.0, -50.0), (300.0, 400.0, 50.0)]),
    ("numpy", lambda: np.array([[100.0, 200, -50], [300, 400, 50]])),
    ("numpy float32", lambda: np.array([[100.0, 200, -50], [300, 400, 50]], dtype=np.float32)),
    ("zip", lambda: zip([100.0, 300.0], [200.0, 400.0], [-50.0, 50.0])),
    ("generator", lambda: ((x, y, q) for x, y, q in [(100, 200, -50), (300, 400, 50)])),
    ("map of lists", lambda: map(list, [(100, 200, -50), (300, 400, 50)])),
]


@pytest.mark.parametrize("source", [s[1] for s in WELL_SOURCES], ids=[s[0] for s in WELL_SOURCES])
def test_wells_and_segments_from_any_iterable(source):
    p = quorlan.Problem("wells")
    p.nx, p.nz = 21, 21
    p.wells = source()
    assert p.wells == [(100.0, 200.0, -50.0), (300.0, 400.0, 50.0)]
    p.calculate()
    assert np.isfinite(p.result.head).all()

    layered = quorlan.Problem("layered")
    layered.nx, layered.nz = 21, 21
    rows = [(row[0] * 3, row[2] / 1000) for row in source()]
    for segments in (rows, np.array(rows), zip(*zip(*rows)), (tuple(r) for r in rows)):
        layered.segments = segments
        assert np.allclose(layered.segments, [(300.0, -0.05), (900.0, 0.05)], rtol=1e-6)
    layered.calculate()
