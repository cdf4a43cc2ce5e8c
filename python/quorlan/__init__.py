"""QUORLAN from Python: flow nets of steady groundwater flow.

    import quorlan
    p = quorlan.Problem("wells")
    p.nx, p.nz = 201, 201
    r = p.calculate()
    r.x, r.z, r.head, r.psi     # read-only float32 arrays; grids of shape (rows, columns)

Problem holds the parameters (every field of the batch command's --set, in
snake_case) and the last results; load() reads a document. A bad value raises
ValueError naming the field and its rule; a refused calculation or an unreadable
document raises Refused, a subclass of ValueError, with the program's message.
"""

from ._quorlan import Problem, Refused, Result, load

__all__ = ["Problem", "Refused", "Result", "load"]

for _name in __all__:
    globals()[_name].__module__ = __name__
del _name
