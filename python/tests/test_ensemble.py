"""quorlan.ensemble: the realisations of the core, the same bits on local threads and on any number of
dask workers, and the closed form of a well in a uniform flow."""

import math
import os

import numpy as np
import pytest

import quorlan

VARY = {"uniform_velocity": "lognormal(0.02,0.3)", "porosity": ("uniform", 0.2, 0.3)}


def one_well():
    p = quorlan.Problem("wells")
    p.wells = [(500.0, 500.0, -100.0)]
    return p


def run(**extra):
    arguments = dict(vary=VARY, n=8, seed=4, outputs=["probability_map", "travel_times"], times=[3650],
                     map_nodes=11, starts=[(300.0, 520.0)])
    arguments.update(extra)
    return quorlan.ensemble(one_well(), **arguments)


def same(a, b):
    assert a.maps == b.maps and a.scalars == b.scalars
    assert np.array_equal(a.counts, b.counts)
    assert np.array_equal(a.probability, b.probability) and np.array_equal(a.stderr, b.stderr)
    assert np.array_equal(a.numbers, b.numbers)
    assert np.array_equal(a.samples, b.samples)
    assert a.statistics == b.statistics


def test_local_threads_give_the_same_bits_and_the_batch_command_s_maps(tmp_path, cli):
    one = run(threads=1)
    same(one, run(threads=4))
    assert one.maps == [(0, math.inf), (0, 3650.0)]
    assert one.counts.shape == (2, 11, 11) and one.counts.dtype == np.int64
    assert one.scalars == ["area well 0", "area well 0 time 3650", "travelTime start 0"]
    assert one.samples.shape == (8, 3) and list(one.numbers) == list(range(8))
    stats = one.statistics["area well 0"]
    assert stats["realisations"] == 8 and stats["mean_stderr"] > 0 and "p95_stderr" in stats
    # The batch command's map of the same realisations, node by node.
    path = tmp_path / "p.csv"
    cli("--no-calculate", "--well", "500,500,-100", "--realizations", 8, "--seed", 4,
        "--vary", "uniformVelocity=lognormal(0.02,0.3)", "--vary", "porosity=uniform(0.2,0.3)",
        "--isochrones", 3650, "--map-nodes", 11, "--probability-map", path)
    rows = path.read_text().splitlines()[1:]
    probabilities = np.array([float(r.split(",")[4]) for r in rows]).reshape(2, 11, 11)
    assert np.allclose(probabilities, one.probability, rtol=1e-8, atol=0)


def test_a_dask_cluster_of_one_and_of_four_workers_gives_the_same_bits():
    distributed = pytest.importorskip("distributed")
    local = run(threads=1)
    with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        seen = []
        same(local, run(client=client, batch=3, progress=lambda done, n: seen.append((done, n))))
        assert seen[-1] == (8, 8) and len(seen) == 3
    # Worker processes of their own, as on a real cluster; threads where the
    # sanitizers' runtime is preloaded, which forked interpreters do not take well.
    processes = "asan" not in os.environ.get("LD_PRELOAD", "")
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=processes,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        same(local, run(client=client))
        same(local, run(client=client, batch=5))


# With U lognormal, a node is captured when U is below the flow whose steady
# zone's edge (Bear and Jacobs 1965) passes through it: the map lies within a
# binomial 99 % band of that probability, by quadrature over U's normal exponent,
# at every node clear of the well (and of the edge within a metre or two).
def test_the_map_follows_the_closed_form_edge_of_each_flow():
    q, b, u0, sigma, n = 100.0, 10.0, 0.02, 0.3, 200
    result = quorlan.ensemble(one_well(), {"uniform_velocity": "lognormal(0.02,0.3)"}, n, seed=2, map_nodes=21)

    z = np.linspace(-8, 8, 4001)
    weight = np.exp(-0.5 * z * z) / math.sqrt(2 * math.pi) * (z[1] - z[0])
    u = u0 * np.exp(sigma * z)

    def inside(x, y):
        """The signed distance along x from each flow's edge, positive inside."""
        du, w = x - 500.0, abs(y - 500.0)
        if w == 0:
            return q / (2 * math.pi * b * u) - du
        edge = w / np.tan(2 * math.pi * b * u * w / q) - du
        return np.where(w >= q / (2 * b * u), -1e9, edge)

    uncertain = 0
    for j, y in enumerate(result.y[1:-1], 1):
        for i, x in enumerate(result.x[1:-1], 1):
            if math.hypot(x - 500, y - 500) < 25:
                continue
            edges = inside(x, y)
            p = float(np.sum(weight[edges > 0]))
            near = float(np.sum(weight[np.abs(edges) < 2.0]))
            band = 2.576 * math.sqrt(p * (1 - p) / n) + near + 1.0 / n
            assert abs(result.probability[0, j, i] - p) <= band, (x, y)
            uncertain += 0.05 < p < 0.95
    assert uncertain > 10


def test_sweeps_and_budgets_of_a_section():
    p = quorlan.Problem("single")
    result = quorlan.ensemble(p, {"hydraulic_conductivity": "grid(1,4,4)"}, 4, outputs="budget")
    assert result.scalars == ["recharge", "discharge"]
    recharge = result.samples[:, 0]
    assert np.allclose(recharge / recharge[0], [1, 2, 3, 4], rtol=1e-6)  # the flux grows as K
    assert result.counts is None and result.maps == []


@pytest.mark.parametrize("arguments, error, words", [
    (dict(n=0), ValueError, "n: expected an integer of at least 1"),
    (dict(n=2.5), TypeError, "n: expected an integer"),
    (dict(vary={"porosity": 3}), TypeError, "vary['porosity']: expected a distribution"),
    (dict(vary={"porosity": "beta(1,2)"}), ValueError, "vary: porosity: expected normal(MEAN,SD)"),
    (dict(vary={"nx": "values(11)"}), ValueError, "nx is a grid size"),
    (dict(outputs=["areas"]), ValueError, "outputs: expected some of"),
    (dict(outputs=["travel_times"]), ValueError, "starts: travel_times needs"),
    (dict(vary={"porosity": "normal(0.25,1)"}), quorlan.Refused, "realisation "),
    (dict(correlate={("porosity", "recharge"): 0.5}), quorlan.Refused, "recharge is not varied"),
    (dict(vary={"river1.k": "values(1)"}), ValueError, "vary: river1.k: 'k' is not a field"),
    (dict(vary={"well2.rate": "values(-50)"}), quorlan.Refused, "well2.rate: the plan has 1 wells"),
])
def test_bad_arguments_name_what_is_wrong(arguments, error, words):
    call = dict(vary={"porosity": "uniform(0.2,0.3)"}, n=3, map_nodes=5)
    call.update(arguments)
    with pytest.raises(error) as raised:
        quorlan.ensemble(one_well(), **call)
    assert words in str(raised.value)


def test_an_element_value_varies_by_its_label():
    # The well's rate at its own value: the same maps as a run that varies nothing the flow sees.
    p = one_well()
    arguments = dict(n=2, map_nodes=9)
    by_rate = quorlan.ensemble(p, {"well1.rate": "values(-100)"}, **arguments)
    by_porosity = quorlan.ensemble(p, {"porosity": "values(%r)" % p.porosity}, **arguments)
    assert np.array_equal(by_rate.counts, by_porosity.counts)
    halved = quorlan.ensemble(p, {"well1.rate": "values(-50)"}, **arguments)
    assert halved.counts.sum() < by_rate.counts.sum()
