#!/usr/bin/env python3
"""Speed of quorlan.ensemble on a dask LocalCluster: the start wells problem's capture maps (steady
zone and a 3650-day isochrone, 201 by 201 nodes), uniform_velocity lognormal(0.02,0.3) and porosity
uniform(0.2,0.3), on 1 and on 4 worker processes of one thread each. Prints the time per
realisation of each and how far 4 workers are from ideal scaling (the target: within 1.3 x).
Run with the built package on the path, on 4 free cores:

    PYTHONPATH=build/python taskset -c 0-3 python3 bench/bench_ensemble_dask.py [realisations]
"""

import sys
import time

import distributed

import quorlan

N = int(sys.argv[1]) if len(sys.argv) > 1 else 96
VARY = {"uniform_velocity": "lognormal(0.02,0.3)", "porosity": "uniform(0.2,0.3)"}


def per_realisation(workers):
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        problem = quorlan.Problem("wells")
        # The workers import the module and warm up before the clock starts.
        quorlan.ensemble(problem, VARY, workers, seed=9, times=[3650], map_nodes=201, client=client, batch=1)
        start = time.perf_counter()
        quorlan.ensemble(problem, VARY, N, seed=1, times=[3650], map_nodes=201, client=client)
        return (time.perf_counter() - start) / N


if __name__ == "__main__":  # the workers' processes import this file again
    one = per_realisation(1)
    four = per_realisation(4)
    print("1 worker:  %.4f s per realisation" % one)
    print("4 workers: %.4f s per realisation" % four)
    print("4 workers against ideal scaling: %.2f x (target: under 1.3 x)" % (four / (one / 4)))
