"""QUORLAN from Python: flow nets of steady groundwater flow.

    import quorlan
    p = quorlan.Problem("wells", nx=201, nz=201)
    r = p.calculate()
    r.x, r.z, r.head, r.psi     # read-only float32 arrays; grids of shape (rows, columns)

Problem holds the parameters (every field of the batch command's --set, in
snake_case; see Problem.fields) and the last results; load() reads a document.
Its pathlines(), capture_zones(), budget(), flux_line() and stagnation_points()
analyse where the water goes, and head(), psi(), potential(), discharge() and
velocity() evaluate it at any points, all from the analytic solution.
quorlan.plot draws with matplotlib; example() opens a worked example by name;
to_geojson() and analysis_geojson() give the batch command's GeoJSON; results
have to_dataframe() and to_xarray(), and everything pickles bit for bit.
ensemble() runs realisations with uncertain parameters, on local threads or a
dask cluster: probability maps of capture and statistics of travel times and
budgets. A bad value raises ValueError or
TypeError naming the argument and what it expects; a refused calculation or an
unreadable document raises Refused, a subclass of ValueError, with the program's
message. Ctrl-C stops a long call with KeyboardInterrupt.

Lengths are in metres, times in days, rates in m³/day. python/README.md (installed
with the package's documentation) is the user guide.
"""

import ast as _ast
import functools as _functools
import inspect as _inspect

from ._quorlan import (Budget, CaptureZone, FlowSystem, Pathline, Problem, Refused, Result, TransitTimes,
                       TransitTimeStatistics, analysis_geojson, example, examples, load)
from ._ensemble import EnsembleResult, ensemble

from ._elements import (Boundary, Drain, HeadWell, Inhomogeneity, LeakyWall, LineSink, Recharge, Reference,
                        River, Wall, Well)

__all__ = ["Budget", "CaptureZone", "EnsembleResult", "FlowSystem", "Pathline", "Problem", "Refused", "Result",
           "TransitTimes", "TransitTimeStatistics", "analysis_geojson", "ensemble", "example", "examples", "load",
           "Boundary", "Drain", "HeadWell", "Inhomogeneity", "LeakyWall", "LineSink", "Recharge", "Reference",
           "River", "Wall", "Well", "plot"]

Refused.__doc__ = """The program refuses a calculation, an analysis or a document.

Raised with the program's own message, which names the parameter and what is
wrong ("Depth (domain_depth) is -1; it must be greater than 0.") or the file and
why it cannot be read. A subclass of ValueError: `except ValueError` catches it
with the other bad values. The problem is left exactly as it was.
"""

for _name in __all__[:-1]:
    globals()[_name].__module__ = __name__


def _signature(function):
    """The signature from the first line of a compiled function's docstring,
    "name(a: T, *, b: U = 1) -> R", without the annotations of the C++ types."""
    line = (function.__doc__ or "").lstrip().split("\n", 1)[0]
    head, _, _ = line.rpartition(" -> ")
    definition = _ast.parse("def " + (head or line) + ": pass").body[0]
    arguments = definition.args
    parameters = []
    kinds = [(arguments.posonlyargs, _inspect.Parameter.POSITIONAL_ONLY),
             (arguments.args, _inspect.Parameter.POSITIONAL_OR_KEYWORD)]
    positional = [(a, kind) for group, kind in kinds for a in group]
    defaults = [None] * (len(positional) - len(arguments.defaults)) + list(arguments.defaults)
    for (argument, kind), default in zip(positional, defaults):
        value = _inspect.Parameter.empty if default is None else _ast.literal_eval(default)
        parameters.append(_inspect.Parameter(argument.arg, kind, default=value))
    if arguments.vararg:
        parameters.append(_inspect.Parameter(arguments.vararg.arg, _inspect.Parameter.VAR_POSITIONAL))
    for argument, default in zip(arguments.kwonlyargs, arguments.kw_defaults):
        value = _inspect.Parameter.empty if default is None else _ast.literal_eval(default)
        parameters.append(_inspect.Parameter(argument.arg, _inspect.Parameter.KEYWORD_ONLY, default=value))
    if arguments.kwarg:
        parameters.append(_inspect.Parameter(arguments.kwarg.arg, _inspect.Parameter.VAR_KEYWORD))
    return _inspect.Signature(parameters)


def _with_signature(function):
    """The compiled function behind a plain Python one that inspect.signature and
    help() can read."""
    @_functools.wraps(function)
    def call(*args, **kwargs):
        return function(*args, **kwargs)

    call.__signature__ = _signature(function)
    call.__doc__ = (function.__doc__ or "").split("\n", 1)[-1].strip() or None
    return call


def _public_methods(cls):
    for name, member in vars(cls).items():
        if (name == "__init__" or not name.startswith("_")) and type(member).__name__ == "instancemethod":
            yield name, member


for _name in ("Problem", "Result", "Pathline", "CaptureZone", "FlowSystem", "Budget"):
    _cls = globals()[_name]
    for _method, _member in list(_public_methods(_cls)):
        _wrapped = _with_signature(getattr(_cls, _method))
        _wrapped.__qualname__ = _name + "." + _method
        setattr(_cls, _method, _wrapped)
for _name in ("analysis_geojson", "example", "examples", "load"):
    globals()[_name] = _with_signature(globals()[_name])
    globals()[_name].__module__ = __name__
del _name, _cls, _method, _member, _wrapped


from . import _tables  # noqa: E402  (pandas and xarray are imported only when asked for)
from . import plot  # noqa: E402  (matplotlib is imported only when a plot is drawn)

Result.to_dataframe = _tables.result_to_dataframe
Result.to_xarray = _tables.result_to_xarray
Pathline.to_dataframe = _tables.pathline_to_dataframe
Budget.to_dataframe = _tables.budget_to_dataframe


def __dir__():
    return sorted(__all__)
