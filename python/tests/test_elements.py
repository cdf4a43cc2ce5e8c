"""The plan's elements from Python: built with add_* and the properties, checked by the
batch command's rules in its words, solved against closed forms, evaluated at points,
and kept by files, documents and pickles."""

import dataclasses
import json
import math
import pickle
import subprocess
import os

import numpy as np
import pytest

import quorlan


def well_field():
    p = quorlan.Problem("wells", nx=41, nz=41, uniform_velocity=0.0, aquifer_thickness=10.0,
                        hydraulic_conductivity=20.0)
    p.wells = []
    return p


def test_the_elements_are_typed_objects_in_the_files_order():
    p = well_field()
    p.add_well(100, 200, -300, name="P1")
    p.reference = (0, 0, 25)
    p.add_river([(0, 900), (900, 910)], head=[24, 23.5], resistance=2, width=5, name="Aare")
    p.add_wall([(200, 0), (200, 100)])
    p.add_wall([(300, 0), (300, 100)], resistance=50)
    p.add_recharge([(400, 400), (500, 400), (500, 500)], 0.001)
    p.add_inhomogeneity((700, 300), 40, radius=50)
    p.set_boundary((-1000, -1000), (1000, -1000))
    kinds = [type(e).__name__ for e in p.elements]
    assert kinds == ["Well", "Reference", "River", "Wall", "LeakyWall", "Boundary", "Recharge", "Inhomogeneity"]
    river = p.elements[2]
    assert river.vertices == ((0.0, 900.0), (900.0, 910.0)) and river.heads == (24.0, 23.5)
    assert river.resistance == 2 and river.name == "Aare" and river.discharge is None
    assert p.elements[0] == quorlan.Well(100, 200, -300, "P1")
    assert p.elements[7].center == (700.0, 300.0) and p.elements[7].radius == 50
    assert p.reference == (0.0, 0.0, 25.0)


ADD_REFUSALS = [
    (lambda p: p.add_river([(0, 0)], head=1), ValueError, "add_river: coordinates: a line needs at least two vertices"),
    (lambda p: p.add_river([(0, 0), (1, 0)], head=[1, 2, 3]), ValueError,
     "head: expected a number or 2 numbers, one per vertex, got 3"),
    (lambda p: p.add_river([(0, 0), (1, 0)]), ValueError,
     "head: give a head for every vertex, as head= or as (x, y, head)"),
    (lambda p: p.add_recharge([(0, 0), (9, 9), (9, 0), (0, 9)], 0.001), ValueError,
     "add_recharge: coordinates: the polygon crosses itself"),
    (lambda p: p.add_wall([(0, 0), (5, 5), (5, 5)]), ValueError,
     "add_wall: coordinates: vertices 1 and 2 are the same point, a segment without length"),
    (lambda p: p.add_head_well(0, 0, 0, 5), ValueError, "add_head_well: radius: must be a finite length above 0"),
    (lambda p: p.add_well(0, math.inf, 5), ValueError, "y: must be a finite number within single precision, got inf"),
    (lambda p: p.add_well(0, 0, "5"), TypeError, "rate: expected a real number, got str"),
    (lambda p: p.add_inhomogeneity([(0, 0), (1, 0), (1, 1)], 0), ValueError,
     "add_inhomogeneity: conductivity: must be a finite number of m/day above 0"),
    (lambda p: p.set_boundary((0, 0), (1, 0), "wet"), ValueError,
     "set_boundary: condition: expected 'noflow' or 'head', got 'wet'"),
    (lambda p: setattr(p, "aquifer", "leaky"), ValueError, "aquifer: expected 'confined' or 'unconfined', got 'leaky'"),
]


@pytest.mark.parametrize("call, error, message", ADD_REFUSALS)
def test_bad_elements_are_refused_and_the_problem_is_unchanged(call, error, message):
    p = well_field()
    before = p.elements
    with pytest.raises(error) as raised:
        call(p)
    assert str(raised.value) == message
    assert p.elements == before


def test_overlapping_inhomogeneities_name_the_other_one():
    p = well_field()
    p.add_well(0, 0, -5)
    p.add_inhomogeneity([(0, 0), (100, 0), (100, 100), (0, 100)], 5, name="gravel")
    with pytest.raises(ValueError) as raised:
        p.add_inhomogeneity((50, 50), 7, radius=10)
    assert str(raised.value) == ("add_inhomogeneity: coordinates: the inhomogeneity overlaps another one, "
                                 "elements[1] (inhomogeneity \"gravel\")")


def test_a_head_without_a_reference_is_refused_by_solve_in_the_batch_commands_words(tmp_path):
    p = well_field()
    p.add_river([(0, 0), (100, 0)], head=5, name="Aare")
    with pytest.raises(quorlan.Refused) as raised:
        p.solve()
    assert str(raised.value) == ("elements[0] (river \"Aare\"): head: a head is given but the model has no "
                                 "reference head (a reference point or a boundary of constant head)")
    # The batch command reads the same model from a file and says the same of its feature 0.
    path = tmp_path / "m.geojson"
    path.write_text(json.dumps({"type": "FeatureCollection", "features": [
        {"type": "Feature", "geometry": {"type": "LineString", "coordinates": [[0, 0], [100, 0]]},
         "properties": {"element": "river", "head": 5, "name": "Aare"}}]}))
    cli = os.environ["QUORLAN_CLI"]
    done = subprocess.run([cli, "--problem", "wells", "--elements", str(path), "--summary"], capture_output=True,
                          text=True)
    assert done.returncode == 2
    assert done.stderr == (f"quorlan-cli: --elements \"{path}\": feature 0 (river \"Aare\"): "
                           + str(raised.value).split(": ", 1)[1] + "\n")
    with pytest.raises(quorlan.Refused) as read:
        p.read_elements(path)
    assert str(read.value) == done.stderr[len("quorlan-cli: --elements "):-1]


def test_a_well_of_given_head_takes_thiems_rate():
    # Thiem (1906): Q = 2 pi T (h_R - h_w) / ln(R / r_w) between the well's radius and
    # the reference at distance R, with no other flow.
    p = well_field()
    radius, distance, h_well, h_ref = 0.2, 400.0, 18.0, 20.0
    p.reference = (distance, 0.0, h_ref)
    p.add_head_well(0.0, 0.0, radius, h_well)
    (well, _) = sorted(p.solve(), key=lambda e: type(e).__name__)
    transmissivity = 20.0 * 10.0
    thiem = 2 * math.pi * transmissivity * (h_ref - h_well) / math.log(distance / radius)
    assert well.discharge == pytest.approx(thiem, rel=1e-6)
    # The heads come from the solution at the points, in metres.
    heads = p.head(np.array([radius, distance, 50.0]), np.array([0.0, 0.0, 0.0]))
    assert heads.dtype == np.float32 and heads.shape == (3,)
    assert heads[0] == pytest.approx(h_well, abs=1e-4)
    assert heads[1] == pytest.approx(h_ref, abs=1e-4)
    expected = h_well + (h_ref - h_well) * math.log(50.0 / radius) / math.log(distance / radius)
    assert heads[2] == pytest.approx(expected, abs=1e-4)


def test_the_plan_budget_closes_with_a_quarter_of_a_well_on_the_plans_corner():
    # The head well of Thiem's rate stands on the plan's corner: a quarter of its
    # radial flow comes from inside the plan, and the edges bring just that in.
    p = well_field()
    radius, distance, h_well, h_ref = 0.2, 400.0, 18.0, 20.0
    p.reference = (distance, 0.0, h_ref)
    p.add_head_well(0.0, 0.0, radius, h_well)
    thiem = 2 * math.pi * 200.0 * (h_ref - h_well) / math.log(distance / radius)
    budget = p.plan_budget()
    (term,) = budget["elements"]
    assert term["element"] == "headWell"
    assert term["discharge"] == pytest.approx(thiem, rel=1e-6)
    assert term["within_plan"] == pytest.approx(thiem / 4, rel=1e-6)
    assert budget["totals"] == {"headWell": term["discharge"]}
    assert budget["edge_inflow"] == pytest.approx(thiem / 4, rel=1e-6)
    assert abs(budget["imbalance"]) < 1e-6 * thiem
    assert not budget["every_element_inside"]
    assert sorted(name for name, _ in budget["edges"]) == ["east", "north", "south", "west"]


def test_values_at_points_are_arrays_in_and_out_with_a_flux_that_is_the_potentials_gradient():
    p = well_field()
    p.reference = (500, 0, 20)
    p.add_head_well(0, 0, 0.2, 18)
    p.add_well(100, 50, -100)
    x = np.linspace(30, 300, 12).reshape(3, 4)
    y = np.full_like(x, 40.0)
    assert p.potential(x, y).shape == (3, 4)
    assert p.stream_function(x, y).shape == (3, 4)
    q = p.discharge(x, y)
    assert q.shape == (3, 4, 2)
    h = 1e-3
    dphidx = (p.potential(x + h, y).astype(np.float64) - p.potential(x - h, y)) / (2 * h)
    dphidy = (p.potential(x, y + h).astype(np.float64) - p.potential(x, y - h)) / (2 * h)
    # discharge is the Darcy flux: the discharge vector over the saturated thickness.
    np.testing.assert_allclose(-dphidx / 10.0, q[..., 0], rtol=1e-3, atol=1e-6)
    np.testing.assert_allclose(-dphidy / 10.0, q[..., 1], rtol=1e-3, atol=1e-6)


def test_the_grid_and_the_points_agree_bit_for_bit_with_elements():
    p = well_field()
    p.reference = (500, 0, 20)
    p.add_head_well(100, 100, 0.2, 18)
    r = p.calculate()
    x, y = np.meshgrid(r.x, r.z)
    assert np.array_equal(p.head(x, y), r.head)


def test_elements_come_back_from_files_documents_and_pickles(tmp_path):
    p = well_field()
    p.origin = (2600000.0, 1200000.0)
    p.add_well(100.5, 200.25, -300, name="P1")
    p.reference = (0, 0, 25)
    p.add_head_well(300, 300, 0.15, 24, name="H")
    p.aquifer = "unconfined"
    p.aquifer_base = 2.0
    p.uniform_recharge = 0.0005
    p.write_elements(tmp_path / "m.geojson")
    written = json.loads((tmp_path / "m.geojson").read_text())
    assert written["origin"] == [2600000.0, 1200000.0]
    assert written["features"][0]["geometry"]["coordinates"] == [2600100.5, 1200200.25]
    assert all("discharge" in f["properties"] for f in written["features"] if f["properties"]["element"] != "reference")
    q = well_field()
    q.read_elements(tmp_path / "m.geojson")
    unsolved = [dataclasses.replace(e, discharge=None) if hasattr(e, "discharge") else e for e in p.elements]
    assert q.elements == unsolved
    assert (q.origin, q.aquifer, q.aquifer_base, q.uniform_recharge) == (p.origin, "unconfined", 2.0,
                                                                         p.uniform_recharge)
    p.save(tmp_path / "m.qlf")
    loaded = quorlan.load(tmp_path / "m.qlf")
    assert loaded.elements == unsolved
    assert (loaded.reference, loaded.origin, loaded.aquifer) == (p.reference, p.origin, p.aquifer)
    restored = pickle.loads(pickle.dumps(p))
    assert restored.elements == unsolved  # the solution is not pickled: solve() again
    assert restored.solve() == p.elements


def test_a_reachs_capture_zone_is_the_water_its_segments_take():
    # A line sink of 200 m³/day a segment across a uniform flow of 1 m²/day: far
    # upstream each segment's zone is a stream tube 200 m wide, so within the plan
    # a little less than 200 m times the 700 m to it; the wells' zones come first.
    p = quorlan.Problem("wells", uniform_velocity=0.05, aquifer_thickness=20.0, hydraulic_conductivity=5.0,
                        porosity=0.3, flow_angle=0.0)
    p.wells = []
    p.reference = (700.0, 5000.0, 30.0)
    p.add_line_sink([(700, 450), (700, 500), (700, 550)], -4.0)
    (zone,) = p.capture_zones(reaches=[(0, 1, 1)])
    assert zone.well is None and zone.reach == (0, 1, 1) and zone.time is None
    assert 0.5 * 200 * 700 < zone.area < 200 * 700
    again = pickle.loads(pickle.dumps(zone))
    assert again.reach == zone.reach and again.area == zone.area
    with pytest.raises(quorlan.Refused, match=r"reaches\[0\]: line sink 1 has segments 1 to 2; the reach 2 to 3"):
        p.capture_zones(reaches=[(0, 1, 2)])
