"""Flow nets and the analysis on matplotlib axes.

    import quorlan, quorlan.plot
    p = quorlan.Problem("wells")
    r = p.calculate()
    ax = quorlan.plot.flow_net(r, labels=True)
    quorlan.plot.pathlines(p.pathlines(around_wells=8), ax=ax)
    quorlan.plot.capture_zones(p.capture_zones(times=[3650]), ax=ax)
    quorlan.plot.stagnation_points(p.stagnation_points(), ax=ax)

The lines are those the program draws, traced by its own tracer (Result.contours):
equipotentials in blue, streamlines in red, band by band so that no streamline
crosses a layer boundary or a well's cut; the analysis in dark green. matplotlib
is imported only when one of these is called.
"""

HEAD_COLOUR = "blue"
PSI_COLOUR = "red"
ANALYSIS_COLOUR = "darkgreen"

__all__ = ["flow_net", "pathlines", "capture_zones", "stagnation_points"]


def _axes(ax):
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt

    return plt.gca()


def _per_field(value, field):
    """A value given for both fields, or a dict of "head" and "psi"."""
    if isinstance(value, dict):
        unknown = set(value) - {"head", "psi"}
        if unknown:
            raise ValueError(f"expected the keys 'head' and 'psi', got {sorted(unknown)}")
        return value.get(field)
    return value


def flow_net(result, ax=None, levels=None, interval=None, labels=False, head=True, psi=True, linewidth=0.8):
    """Draws the flow net of a Result on ax (default: the current axes) and returns ax.

    levels: contour values for both fields, or {"head": [...], "psi": [...]};
    interval: a step for both fields or such a dict, levels every interval from
    the first multiple at or above the field's minimum; neither: the result's own
    levels, those the program draws. labels: writes each level's value once, at
    the middle of its longest piece. head, psi: which fields to draw.
    """
    from matplotlib.collections import LineCollection

    ax = _axes(ax)
    for field, colour, drawn in (("head", HEAD_COLOUR, head), ("psi", PSI_COLOUR, psi)):
        if not drawn:
            continue
        pieces = result.contours(field, levels=_per_field(levels, field), interval=_per_field(interval, field))
        ax.add_collection(LineCollection([points for _, _, points in pieces], colors=colour, linewidths=linewidth,
                                         label="equipotentials" if field == "head" else "streamlines"))
        if labels:
            longest = {}
            for level, _, points in pieces:
                if len(points) > len(longest.get(level, ())):
                    longest[level] = points
            for level, points in longest.items():
                x, y = points[len(points) // 2]
                ax.text(x, y, f"{level:.4g}", color=colour, fontsize="x-small", ha="center", va="center",
                        bbox={"facecolor": "white", "edgecolor": "none", "pad": 0.5})
    ax.set_xlim(float(result.x[0]), float(result.x[-1]))
    ax.set_ylim(float(result.z[0]), float(result.z[-1]))
    ax.set_xlabel("x (m)")
    ax.set_ylabel("y (m)" if result.problem_type == "wells" else "z (m)")
    return ax


def pathlines(lines, ax=None, markers=True, colour=ANALYSIS_COLOUR, linewidth=1.0):
    """Draws Pathline objects and, with markers, their time markers; returns ax."""
    ax = _axes(ax)
    for line in lines:
        ax.plot(line.xy[:, 0], line.xy[:, 1], color=colour, linewidth=linewidth)
        if markers and len(line.markers):
            ax.plot(line.markers[:, 0], line.markers[:, 1], linestyle="none", marker="o", markersize=2.5,
                    color=colour)
    return ax


def capture_zones(zones, ax=None, colour=ANALYSIS_COLOUR, linewidth=1.2, labels=True):
    """Draws the outlines of CaptureZone objects, the steady zones solid and the
    isochrones dashed with their time in days when labels is true; returns ax."""
    ax = _axes(ax)
    for zone in zones:
        style = "-" if zone.time is None else "--"
        for ring in zone.rings:
            ax.plot(ring[:, 0], ring[:, 1], color=colour, linewidth=linewidth, linestyle=style)
        if labels and zone.time is not None and zone.rings:
            top = max(zone.rings, key=len)
            x, y = top[top[:, 1].argmax()]
            ax.text(x, y, f"{zone.time:g} d", color=colour, fontsize="x-small", ha="center", va="bottom")
    return ax


def stagnation_points(points, ax=None, colour=ANALYSIS_COLOUR):
    """Marks the (n, 2) points of Problem.stagnation_points(); returns ax."""
    ax = _axes(ax)
    if len(points):
        ax.plot(points[:, 0], points[:, 1], linestyle="none", marker="x", markersize=6, color=colour)
    return ax
