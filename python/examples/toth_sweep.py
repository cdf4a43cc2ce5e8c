#!/usr/bin/env python3
"""A sweep of the relief amplitude of a Tóth basin: total recharge and the number of flow systems.

For each amplitude of the sinusoidal water table the basin is calculated and two
figures are read off the stream function along the water table (the top row):

- the total recharge per unit hydraulic conductivity: psi is 0 at both ends
  and climbs over every recharge area as much as it falls over the discharge
  areas, so the recharge is half the total variation of psi along the top;
- the number of flow systems, counted by their hinge points, the places where
  recharge turns into discharge or back (the local extremes of psi along the top).

    python3 toth_sweep.py --output toth_sweep.png
"""

import argparse

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import quorlan  # noqa: E402


def basin(depth, amplitude, nx, nz):
    p = quorlan.Problem("multiple")
    p.domain_length = 2000
    p.domain_depth = depth
    p.right_head = 20
    p.sine_wave_count = 4
    p.slope_or_amplitude = amplitude
    p.nx, p.nz = nx, nz
    return p


def top_row_figures(result):
    """(recharge per unit conductivity, number of hinge points) along the top row."""
    top = result.psi[-1].astype(np.float64)
    steps = np.diff(top)
    recharge = 0.5 * np.abs(steps).sum()
    # Steps below a millionth of the range are rounding, not a change of direction.
    significant = steps[np.abs(steps) > 1e-6 * max(np.ptp(top), 1e-30)]
    hinges = int(np.count_nonzero(np.diff(np.sign(significant)) != 0))
    return recharge, hinges


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--depth", type=float, default=1000.0, help="basin depth in metres")
    parser.add_argument("--steps", type=int, default=11, help="number of amplitudes from 0 to --largest")
    parser.add_argument("--largest", type=float, default=2.0, help="largest relief amplitude in metres")
    parser.add_argument("--nx", type=int, default=201)
    parser.add_argument("--nz", type=int, default=61)
    parser.add_argument("--output", default="toth_sweep.png")
    args = parser.parse_args()

    amplitudes = np.linspace(0.0, args.largest, args.steps)
    recharge, systems = [], []
    for amplitude in amplitudes:
        figures = top_row_figures(basin(args.depth, amplitude, args.nx, args.nz).calculate())
        recharge.append(figures[0])
        systems.append(figures[1])
        print(f"amplitude {amplitude:6.2f} m: recharge {figures[0]:9.4f} m per unit K, {figures[1]} flow systems")

    figure, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(7, 6))
    top.plot(amplitudes, recharge, "o-")
    top.set_ylabel("total recharge / K (m)")
    bottom.step(amplitudes, systems, where="mid")
    bottom.plot(amplitudes, systems, "o")
    bottom.set_ylabel("flow systems")
    bottom.set_xlabel("relief amplitude (m)")
    top.set_title(f"Tóth basin 2000 m long, {args.depth:g} m deep, four waves")
    figure.tight_layout()
    figure.savefig(args.output, dpi=120)


if __name__ == "__main__":
    main()
