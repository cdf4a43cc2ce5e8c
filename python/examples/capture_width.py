#!/usr/bin/env python3
"""The width of a pumping well's capture zone against its rate, with the closed form beside it.

A well pumping Q from an aquifer of thickness b in a uniform flow of Darcy
velocity U captures, far upstream, a strip of width Q / (b U). Here the width is
read off the calculated stream function instead: the capture zone is bounded by
the two streamlines through the stagnation point downstream of the well, so its
edges in the upstream column are where psi there takes the stagnation point's
value, once below the well's cut and once above it.

    python3 capture_width.py --output capture_width.png
"""

import argparse

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import quorlan  # noqa: E402

THICKNESS = 10.0
VELOCITY = 0.05
WELL = (0.0, 0.0)


def plan(rate, nx, ny):
    p = quorlan.Problem("wells")
    p.aquifer_thickness = THICKNESS
    p.uniform_velocity = VELOCITY
    p.flow_angle = 0  # towards +x: upstream is the left edge
    p.well_domain_x_min, p.well_domain_x_max = -20000, 2000
    p.well_domain_y_min, p.well_domain_y_max = -3000, 3000
    p.wells = [(WELL[0], WELL[1], -rate)]
    p.nx, p.nz = nx, ny
    return p


def crossing(y, psi, value):
    """The y at which psi passes value, by linear interpolation between rows."""
    side = np.sign(psi - value)
    k = np.flatnonzero(side[:-1] != side[1:])[0]
    return y[k] + (value - psi[k]) * (y[k + 1] - y[k]) / (psi[k + 1] - psi[k])


def measured_width(result):
    (below_start, below_stop), (above_start, above_stop) = result.psi_bands
    # The dividing streamline runs along the well's y downstream of it, where the
    # row just above the cut lies 0.001 m from it.
    downstream = np.searchsorted(result.x, WELL[0] + 1.0)
    dividing = float(result.psi[above_start, downstream])
    y, upstream = result.z.astype(np.float64), result.psi[:, 0].astype(np.float64)
    lower = crossing(y[below_start:below_stop], upstream[below_start:below_stop], dividing)
    upper = crossing(y[above_start:above_stop], upstream[above_start:above_stop], dividing)
    return upper - lower


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rates", type=float, nargs="+", default=[50, 100, 200, 300, 400, 500],
                        help="pumping rates in m³/day")
    parser.add_argument("--nx", type=int, default=221)
    parser.add_argument("--ny", type=int, default=601)
    parser.add_argument("--output", default="capture_width.png")
    args = parser.parse_args()

    rates = np.array(args.rates, dtype=np.float64)
    measured = np.array([measured_width(plan(rate, args.nx, args.ny).calculate()) for rate in rates])
    closed_form = rates / (THICKNESS * VELOCITY)
    for rate, width, expected in zip(rates, measured, closed_form):
        print(f"Q = {rate:6.1f} m³/day: width {width:8.2f} m, Q / (b U) = {expected:8.2f} m")

    figure, axes = plt.subplots(figsize=(7, 5))
    axes.plot(rates, closed_form, "-", label="Q / (b U), far upstream")
    axes.plot(rates, measured, "o", label="from the stream function, 20 km upstream")
    axes.set_xlabel("pumping rate Q (m³/day)")
    axes.set_ylabel("capture-zone width (m)")
    axes.set_title(f"b = {THICKNESS:g} m, U = {VELOCITY:g} m/day")
    axes.legend()
    figure.tight_layout()
    figure.savefig(args.output, dpi=120)


if __name__ == "__main__":
    main()
