"""Realisations of a problem with uncertain parameters: quorlan.ensemble."""

import math
import numbers as _numbers

import numpy as _np

from . import _quorlan

OUTPUTS = ("probability_map", "travel_times", "budget", "line_fluxes")
# The kinds' words of the elements' labels ("head_well1" is headWell1).
_ELEMENT_WORDS = ("headWell", "lineSink", "leakyWall")


def _camel(name):
    """"uniform_velocity" -> "uniformVelocity", "layer_thickness[1]" -> "layerThickness[1]";
    an element's value keeps its field and its own name ("river1.resistance",
    "Aare.width"), while a label may be snake case ("head_well1.head")."""
    element, dot, field = name.rpartition(".")
    if dot:
        label = _camel(element)
        return (label if label.rstrip("0123456789") in _ELEMENT_WORDS else element) + dot + field
    head, bracket, layer = name.partition("[")
    parts = head.split("_")
    return parts[0] + "".join(p[:1].upper() + p[1:] for p in parts[1:]) + bracket + layer


def _distribution(name, value):
    if isinstance(value, str):
        return value
    if isinstance(value, (tuple, list)) and value and isinstance(value[0], str):
        return "%s(%s)" % (value[0], ",".join(repr(float(v)) for v in value[1:]))
    raise TypeError("vary[%r]: expected a distribution such as 'lognormal(0.02,0.3)' or "
                    "('lognormal', 0.02, 0.3), got %s" % (name, type(value).__name__))


def _count(value, what, least):
    if isinstance(value, bool) or not isinstance(value, _numbers.Integral):
        raise TypeError("%s: expected an integer, got %s" % (what, type(value).__name__))
    if value < least:
        raise ValueError("%s: expected an integer of at least %d, got %d" % (what, least, value))
    return int(value)


class EnsembleResult:
    """What the realisations of quorlan.ensemble gave.

    n: the number of realisations. maps: a list of (well, time) for each
    probability map, the well as given in Problem.wells, time inf for the steady
    zone, then each time asked; x and y the map's node coordinates (m).
    counts[k, j, i]: in how many realisations node (x[i], y[j]) lay in map k's
    zone; probability and stderr = sqrt(p (1 - p) / n) from them (empty without
    "probability_map"). scalars: the names of the quantities each realisation
    gave ("area well W", "area well W time T", "travelTime start K",
    "recharge", "discharge", "lineFlux L"); samples[r, s] their values by
    realisation number (numbers[r]); statistics: for each name a dict of
    mean, sd, min, max, p05, p50, p95 and finite_share, each estimate with its
    Monte Carlo standard error (mean_stderr, ..., p95_stderr).
    """

    def __init__(self, n, maps, x, y, counts, scalars, numbers, samples, statistics):
        self.n = n
        self.maps = maps
        self.x = x
        self.y = y
        self.counts = counts
        self.scalars = scalars
        self.numbers = numbers
        self.samples = samples
        self.statistics = statistics
        if counts is None:
            self.probability = _np.zeros((0, 0, 0))
            self.stderr = _np.zeros((0, 0, 0))
        else:
            self.probability = counts / float(n)
            self.stderr = _np.sqrt(self.probability * (1.0 - self.probability) / float(n))

    def __repr__(self):
        return "<quorlan.EnsembleResult of %d realisations: %d maps, %d scalars>" % (
            self.n, len(self.maps), len(self.scalars))


def _run_batch(problem, settings, first, count, threads):
    return _quorlan._ensemble_batch(problem, settings, first, count, threads)


def _merge(a, b):
    """Two batches' results as one: counts added, scalars' rows gathered."""
    merged = dict(a)
    if a["counts"] is not None:
        merged["counts"] = a["counts"] + b["counts"]
    merged["numbers"] = _np.concatenate([a["numbers"], b["numbers"]])
    merged["values"] = _np.concatenate([a["values"], b["values"]])
    return merged


def _reduce_on(client, futures):
    """Pairwise on the cluster until one is left, then fetched."""
    while len(futures) > 1:
        paired = [client.submit(_merge, futures[k], futures[k + 1], pure=False)
                  for k in range(0, len(futures) - 1, 2)]
        if len(futures) % 2:
            paired.append(futures[-1])
        futures = paired
    return futures[0].result()


def ensemble(problem, vary, n, seed=0, outputs=("probability_map",), *, times=(), map_nodes=101,
             starts=(), backward=False, lines=(), correlate=None, time_limit=None, client=None, batch=None,
             threads=None, progress=None):
    """Runs n realisations of the problem, each with its varied parameters drawn anew.

    vary maps a field name (as in Problem.fields; a layer as "layer_thickness[0]";
    a plan element's value as "river1.resistance", "well2.rate" or by the
    element's own name, "Aare.resistance", as quorlan-cli --help says) to its
    distribution: "normal(MEAN,SD)", "lognormal(MEDIAN,SIGMA_LN)",
    "uniform(LO,HI)", "triangular(LO,MODE,HI)", "values(A,B,...)" or the sweep
    "grid(LO,HI,N)" (or a tuple such as ("lognormal", 0.02, 0.3)). correlate maps
    pairs of varied names to their rank (Spearman) correlation, -1 < r < 1.
    outputs: any of "probability_map" (the wells problem: each extracting well's
    steady zone and each of times, on map_nodes by map_nodes nodes, with each
    map's area), "travel_times" (of the water from each of starts, (x, y) points,
    forward or, with backward, backward), "budget" (a section's recharge and
    discharge) and "line_fluxes" (the discharge through each of lines,
    ((x1, y1), (x2, y2)) segments of the plan).

    A realisation's values depend only on seed and its number, so the result is
    the same bits on any number of threads, of batches and of workers. Without a
    client the realisations run on local threads (threads, None: every core),
    the GIL released. With a dask.distributed Client they go in batches of
    `batch` realisations (default: about four per worker) to the cluster's
    workers, which run them on `threads` threads each (default 1) and add them
    up there; the problem travels as its pickle. progress, if given, is called
    with (done, n) as batches finish. Returns an EnsembleResult. Ctrl-C stops a
    local run with KeyboardInterrupt.
    """
    if not isinstance(problem, _quorlan.Problem):
        raise TypeError("problem: expected a quorlan.Problem, got %s" % type(problem).__name__)
    n = _count(n, "n", 1)
    seed = _count(seed, "seed", 0)
    if seed >= 2 ** 64:
        raise ValueError("seed: expected an integer below 2**64, got %d" % seed)
    map_nodes = _count(map_nodes, "map_nodes", 2)
    if isinstance(outputs, str):
        outputs = (outputs,)
    outputs = tuple(outputs)
    for o in outputs:
        if o not in OUTPUTS:
            raise ValueError("outputs: expected some of %s, got %r" % (", ".join(map(repr, OUTPUTS)), o))
    if not outputs:
        raise ValueError("outputs: ask for at least one of %s" % ", ".join(map(repr, OUTPUTS)))
    if not isinstance(vary, dict):
        raise TypeError("vary: expected a dict of field name to distribution, got %s" % type(vary).__name__)
    settings = {
        "vary": [(_camel(name), _distribution(name, value)) for name, value in vary.items()],
        "correlate": [],
        "seed": seed,
        "maps": "probability_map" in outputs,
        "times": [float(t) for t in times],
        "time_limit": None if time_limit is None else float(time_limit),
        "map_nodes": map_nodes,
        "starts": [(float(s[0]), float(s[1]), bool(backward)) for s in starts] if "travel_times" in outputs else [],
        "budget": "budget" in outputs,
        "lines": ([(float(a[0]), float(a[1]), float(b[0]), float(b[1])) for a, b in lines]
                  if "line_fluxes" in outputs else []),
    }
    if "travel_times" in outputs and not settings["starts"]:
        raise ValueError("starts: travel_times needs the points the water starts from")
    if "line_fluxes" in outputs and not settings["lines"]:
        raise ValueError("lines: line_fluxes needs the lines")
    for pair, rank in (correlate or {}).items():
        a, b = pair
        settings["correlate"].append((_camel(a), _camel(b), float(rank)))

    if client is None:
        count_threads = 0 if threads is None else _count(threads, "threads", 1)
        whole = _quorlan._ensemble_batch(problem, settings, 0, n, count_threads)
        if progress is not None:
            progress(n, n)
    else:
        per_task = 1 if threads is None else _count(threads, "threads", 1)
        workers = max(1, len(client.scheduler_info().get("workers", {})))
        size = _count(batch, "batch", 1) if batch is not None else max(1, -(-n // (4 * workers)))
        # A first batch at home: a refusal is raised here, before the cluster is busy.
        _quorlan._ensemble_batch(problem, settings, 0, 1, 1)
        futures = [client.submit(_run_batch, problem, settings, first, min(size, n - first), per_task, pure=False)
                   for first in range(0, n, size)]
        if progress is not None:
            from distributed import as_completed
            sizes = {f.key: min(size, n - first) for f, first in zip(futures, range(0, n, size))}
            done = 0
            for future in as_completed(futures):
                done += sizes[future.key]
                progress(done, n)
        whole = _reduce_on(client, futures)

    order = _np.argsort(whole["numbers"], kind="stable")
    numbers = whole["numbers"][order]
    samples = whole["values"][order]
    names = list(whole["names"])
    stats = dict(zip(names, _quorlan._ensemble_statistics(names, numbers, samples)))
    maps = [(int(w), float(t)) for w, t in whole["keys"]]
    return EnsembleResult(n, maps, whole.get("x"), whole.get("y"), whole["counts"], names, numbers, samples,
                          stats)
