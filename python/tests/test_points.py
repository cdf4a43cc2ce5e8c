"""Values at points come from the analytic solution: the grid's bits at its nodes, and a flux that is the head's
gradient."""

import numpy as np
import pytest

import quorlan
from conftest import PROBLEM_TYPES


@pytest.mark.parametrize("problem_type", PROBLEM_TYPES)
def test_values_at_the_nodes_are_the_grids_bits(problem_type):
    p = quorlan.Problem(problem_type, nx=23, nz=19)
    if problem_type == "wells":
        p.wells = [(600, 700, -80), (300, 200, 40)]  # given against the sort by y
    r = p.calculate()
    x, z = np.meshgrid(r.x, r.z)
    assert p.head(x, z).dtype == np.float32
    assert np.array_equal(p.head(x, z), r.head)
    assert np.array_equal(p.psi(x, z), r.psi)


# A point inside each kind's domain away from wells and layer boundaries, and the
# conductivity that turns the head's gradient into the Darcy flux there.
FLUX_CASES = [
    ("single", (130.0, 7.0), lambda p: p.hydraulic_conductivity),
    ("multiple", (77.0, 12.0), lambda p: p.hydraulic_conductivity),
    ("layered", (120.0, 15.0), lambda p: p.layer_conductivity[1]),
    ("wells", (420.0, 610.0), lambda p: 1.0),  # the plan's head is the flux's potential
]


@pytest.mark.parametrize("problem_type, point, conductivity", FLUX_CASES, ids=[c[0] for c in FLUX_CASES])
def test_the_flux_is_minus_the_conductivity_times_the_heads_gradient(problem_type, point, conductivity):
    p = quorlan.Problem(problem_type)
    x, z = point
    step = 2.0  # float32 heads: a wide step keeps their rounding small against the difference
    head = lambda a, b: p.head(a, b).astype(np.float64)
    gradient = np.array([(head(x + step, z) - head(x - step, z)) / (2 * step),
                         (head(x, z + step) - head(x, z - step)) / (2 * step)])
    q = p.discharge(x, z)
    assert q.shape == (2,) and q.dtype == np.float64
    assert q == pytest.approx(-conductivity(p) * gradient, rel=1e-2, abs=2e-5)
    assert p.velocity(x, z) == pytest.approx(q / p.porosity, rel=1e-12)


def test_arrays_broadcast_and_keep_their_shape():
    p = quorlan.Problem("wells")
    x = np.linspace(100, 900, 5)
    y = np.linspace(100, 900, 3)[:, None]
    assert p.potential(x, y).shape == (3, 5)
    assert p.velocity(x, y).shape == (3, 5, 2)
    assert p.head([100.0, 200.0], 300.0).shape == (2,)
    assert np.array_equal(p.potential(x, y), p.head(x, y))
    with pytest.raises(ValueError, match="broadcast"):
        p.head([1.0, 2.0, 3.0], [1.0, 2.0])
    with pytest.raises(ValueError, match="potential: the wells problem only"):
        quorlan.Problem("single").potential(1.0, 1.0)
    bad = quorlan.Problem("wells", well_domain_x_max=-5)
    with pytest.raises(quorlan.Refused, match="well_domain_x_max"):
        bad.head(1.0, 1.0)


def test_the_velocity_grid_is_regular_and_streamplot_takes_it():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    p = quorlan.Problem("wells", nx=41, nz=41)
    r = p.calculate()
    assert not np.allclose(np.diff(r.z), np.diff(r.z)[0])  # the rows at the wells' cuts
    x, y, u, v = r.velocity_grid(columns=30, rows=20)
    assert u.shape == v.shape == (20, 30)
    assert np.allclose(np.diff(x), np.diff(x)[0]) and np.allclose(np.diff(y), np.diff(y)[0])
    assert (x[0], x[-1], y[0], y[-1]) == (r.x[0], r.x[-1], r.z[0], r.z[-1])
    velocity = p.velocity(x[7], y[11])
    assert (u[11, 7], v[11, 7]) == (velocity[0], velocity[1])
    figure, ax = plt.subplots()
    ax.streamplot(x, y, u, v)
    plt.close(figure)
