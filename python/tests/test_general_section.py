"""The general section from Python: its layers and water table, checked as the
batch command checks them, and the specified sections it reproduces."""

import numpy as np
import pytest

import quorlan


def test_layers_and_water_table_round_trip_and_calculate():
    p = quorlan.Problem("section", nx=41, nz=21)
    p.layers = [(8, 2.0, 0.2), (12, 20.0, 2.0, 0.01, 0.3)]
    flat = [v for layer in p.layers for v in layer]
    assert flat == pytest.approx([8, 2, 0.2, 0, 0, 12, 20, 2, 0.01, 0.3], rel=1e-6)
    p.water_table_points = [(0, 21), (90, 23.5), (200, 20)]
    assert p.water_table_form == "points"
    result = p.calculate()
    assert np.isfinite(result.head).all() and np.isfinite(result.psi).all()
    # Along the top the head is the water table, within the series' stop.
    top = result.head[-1, :]
    assert abs(float(top[0]) - 21) < 0.05 and abs(float(top[-1]) - 20) < 0.05


def test_one_isotropic_layer_with_the_multiple_kinds_inputs_is_the_multiple_kind():
    multiple = quorlan.Problem("multiple", nx=31, nz=16)
    general = quorlan.Problem("section", nx=31, nz=16)
    general.layers = [(multiple.domain_depth, 1.0, 1.0)]
    general.water_table_form = "multiple"
    a, b = multiple.calculate(), general.calculate()
    spread = float(a.head.max() - a.head.min())
    assert np.abs(a.head - b.head).max() <= 5e-3 * spread


@pytest.mark.parametrize("value, error", [
    ([], ValueError),
    ([(1, 2)], ValueError),
    ([(1, 2, 3)] * 21, ValueError),
    ("layers", TypeError),
])
def test_bad_layers_are_refused_naming_the_field(value, error):
    p = quorlan.Problem("section")
    kept = p.layers
    with pytest.raises(error, match="layers"):
        p.layers = value
    assert p.layers == kept


def test_a_profile_file_is_read_or_refused_with_its_line(tmp_path):
    good = tmp_path / "profile.csv"
    good.write_text("x,elevation\n0,30\n100,31.5\n200,29\n")
    p = quorlan.Problem("section")
    p.read_water_table(str(good))
    assert p.water_table_form == "profile"
    assert len(p.water_table_points) == 3
    bad = tmp_path / "bad.csv"
    bad.write_text("x,h\n0,1\n0,2\n")
    with pytest.raises(ValueError, match="line 3"):
        p.read_water_table(str(bad))
    assert len(p.water_table_points) == 3
    with pytest.raises(ValueError, match="water_table_form"):
        p.water_table_form = "spline"


def test_the_transformed_section_draws_the_batch_commands_picture(cli, tmp_path):
    cli("--problem", "section", "--layer", "20,10,1", "--set", "nx=31", "--set", "nz=31", "--transformed-section",
        "--picture", tmp_path / "cli.png", "--size", "300x200")
    p = quorlan.Problem("section", nx=31, nz=31)
    p.layers = [(20, 10.0, 1.0)]
    p.calculate()
    p.picture(tmp_path / "true.png", size=(300, 200))
    p.transformed_section = True
    assert p.transformed_section
    p.picture(tmp_path / "py.png", size=(300, 200))
    assert (tmp_path / "py.png").read_bytes() == (tmp_path / "cli.png").read_bytes()
    assert (tmp_path / "py.png").read_bytes() != (tmp_path / "true.png").read_bytes()
    other = quorlan.Problem("layered")
    with pytest.raises(ValueError, match="transformed_section: the general section only"):
        other.transformed_section = True
    assert not other.transformed_section
