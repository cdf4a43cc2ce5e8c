#!/usr/bin/env python3
"""The flow net of a QUORLAN problem drawn with matplotlib, band by band.

Head is contoured over the whole grid; the stream function is contoured over
each of the result's psi_bands on its own, as the program draws it, so that no
streamline crosses a layer boundary or a well's cut.

    python3 flow_net.py                          # the start problem: two wells in a uniform flow
    python3 flow_net.py --example layered-middle --output layered.png
"""

import argparse

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import quorlan  # noqa: E402


def draw_flow_net(result, axes):
    """Blue equipotentials and red streamlines of a Result on matplotlib axes."""
    axes.contour(result.x, result.z, result.head, levels=result.head_levels, colors="blue", linewidths=0.6,
                 linestyles="solid")
    for start, stop in result.psi_bands:
        if stop - start < 2:
            continue  # a band of one row has nothing to contour
        axes.contour(result.x, result.z[start:stop], result.psi[start:stop], levels=result.psi_levels,
                     colors="red", linewidths=0.6, linestyles="solid")
    axes.set_xlabel("x (m)")
    axes.set_ylabel("y (m)" if result.problem_type == "wells" else "z (m)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--problem", default="wells", choices=["single", "multiple", "layered", "wells"])
    parser.add_argument("--example", help="a document to draw instead, e.g. one of the worked examples' .qlf files")
    parser.add_argument("--nx", type=int, default=101)
    parser.add_argument("--nz", type=int, default=101)
    parser.add_argument("--output", default="flow_net.png")
    args = parser.parse_args()

    if args.example:
        problem = quorlan.load(args.example)
        result = problem.result or problem.calculate()
        title = args.example
    else:
        problem = quorlan.Problem(args.problem)
        problem.nx, problem.nz = args.nx, args.nz
        result = problem.calculate()
        title = f"{args.problem}, {result.head.shape[1]} x {result.head.shape[0]} nodes"

    figure, axes = plt.subplots(figsize=(8, 6))
    draw_flow_net(result, axes)
    axes.set_title(title)
    if result.problem_type == "wells":
        axes.set_aspect("equal")
        for x, y, rate in problem.wells:
            axes.plot(x, y, "o", color="black" if rate < 0 else "green", markersize=4)
    figure.savefig(args.output, dpi=120)
    print(f"{args.output}: {len(result.head_levels)} head and {len(result.psi_levels)} stream-function levels, "
          f"{len(result.psi_bands)} band(s)")


if __name__ == "__main__":
    main()
