#!/usr/bin/python3
"""The same flow net as `quorlan-cli --picture`, computed with numpy and drawn with
matplotlib: the series summed over all their terms as matrix products, both fields
contoured at the program's default levels, a 1200 x 1000 PNG.

    compare_numpy.py single|multiple SIZE OUT.png
"""
import sys

import numpy as np
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def single_flow(n):
    length, depth, slope = 200.0, 20.0, 0.1
    x = np.linspace(0.0, length, n)
    z = np.linspace(0.0, depth, n)
    k = np.arange(1, 200, 2, dtype=float)  # odd terms 1..199
    kappa = k * np.pi / length
    coef = 4.0 * slope * length / (np.pi**2 * k**2)
    # cosh(kz)/cosh(kD) and sinh(kz)/cosh(kD) without overflow.
    e = np.exp(np.outer(z - depth, kappa))
    damp = 1.0 + np.exp(-2.0 * kappa * depth)
    ch = e * (1.0 + np.exp(-2.0 * np.outer(z, kappa))) / damp
    sh = e * (1.0 - np.exp(-2.0 * np.outer(z, kappa))) / damp
    cx = np.cos(np.outer(kappa, x))
    sx = np.sin(np.outer(kappa, x))
    head = depth + slope * length / 2 + (ch * coef) @ cx
    psi = -((sh * coef) @ sx)
    return x, z, head, psi


def multiple_flow(n):
    amplitude, rise, waves, length, depth = 0.1, 25.0, 4.0, 200.0, 20.0
    x = np.linspace(0.0, length, n)
    z = np.linspace(0.0, depth, n)
    s1 = rise / length
    b = 2.0 * np.pi * waves / length
    h0 = depth + s1 * length / 2 + amplitude * (1.0 - np.cos(b * length)) / (b * length)
    k = np.arange(1, 100, dtype=float)
    sign = np.where(k % 2 == 0, 1.0, -1.0)
    denominator = b * b * length - k**2 * np.pi**2 / length
    resonant = np.abs(denominator) < 1e-9 * b * b * length  # 0/0: the relief has no such term
    relief = np.where(resonant, 0.0, amplitude * b * (1.0 - sign * np.cos(b * length)) / np.where(resonant, 1.0, denominator))
    coef = 2.0 * (relief + (sign - 1.0) * s1 * length / (k**2 * np.pi**2))
    kappa = k * np.pi / length
    e = np.exp(np.outer(z - depth, kappa))
    damp = 1.0 + np.exp(-2.0 * kappa * depth)
    ch = e * (1.0 + np.exp(-2.0 * np.outer(z, kappa))) / damp
    sh = e * (1.0 - np.exp(-2.0 * np.outer(z, kappa))) / damp
    head = h0 + (ch * coef) @ np.cos(np.outer(kappa, x))
    psi = -((sh * coef) @ np.sin(np.outer(kappa, x)))
    return x, z, head, psi


def default_levels(head, psi):
    """One interval for both fields, the mean range over 51, levels from min + interval."""
    head = head.astype(np.float32)
    psi = psi.astype(np.float32)
    head_range = float(head.max()) - float(head.min())
    psi_range = float(psi.max()) - float(psi.min())
    interval = (head_range + psi_range) / 2.0 / 51.0
    if interval <= 0.0:
        return head, psi, [], []
    head_levels = float(head.min()) + interval * np.arange(1, int(head_range / interval) + 1)
    psi_levels = float(psi.min()) + interval * np.arange(1, int(psi_range / interval) + 1)
    return head, psi, head_levels, psi_levels


def main():
    problem, size, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    x, z, head, psi = (single_flow if problem == "single" else multiple_flow)(size)
    head, psi, head_levels, psi_levels = default_levels(head, psi)
    fig = plt.figure(figsize=(12, 10), dpi=100)
    ax = fig.add_axes([0.1, 0.1, 0.85, 0.85])
    if len(head_levels):
        ax.contour(x, z, head, levels=head_levels, colors="blue", linewidths=0.5)
    if len(psi_levels):
        ax.contour(x, z, psi, levels=psi_levels, colors="red", linewidths=0.5)
    ax.set_xlabel("x")
    ax.set_ylabel("z")
    fig.savefig(out, dpi=100)


if __name__ == "__main__":
    main()
