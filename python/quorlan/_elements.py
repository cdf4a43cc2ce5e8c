"""The plan's elements as Python objects: Problem.elements gives them, made from
the program's own GeoJSON of the model (the features --write-elements writes), in
the order of that file: wells, head wells, the reference, lines, boundaries,
areas. Coordinates are the model's (relative to Problem.origin), lengths in m,
heads in m, resistances in days. `discharge` is m³/day taken out of the aquifer
(positive for an extracting well or a gaining river) once solve() or calculate()
has solved the model, None before."""

from dataclasses import dataclass
from typing import Optional, Tuple

Point = Tuple[float, float]


@dataclass(frozen=True)
class Well:
    """A well of given rate: rate in m³/day, negative extracts (as Problem.wells)."""
    x: float
    y: float
    rate: float
    name: str = ""
    discharge: Optional[float] = None


@dataclass(frozen=True)
class HeadWell:
    """A well whose head (m) at its radius (m) is given; its rate is solved."""
    x: float
    y: float
    radius: float
    head: float
    name: str = ""
    discharge: Optional[float] = None


@dataclass(frozen=True)
class Reference:
    """The point of given head (m) that fixes the potential's constant."""
    x: float
    y: float
    head: float


@dataclass(frozen=True)
class _Line:
    vertices: Tuple[Point, ...]
    name: str = ""
    discharge: Optional[float] = None


@dataclass(frozen=True)
class River(_Line):
    """A river string: a head (m) at every vertex, linear along each segment; bed
    resistance in days and width in m (0: none)."""
    heads: Tuple[float, ...] = ()
    resistance: float = 0.0
    width: float = 0.0


@dataclass(frozen=True)
class Drain(River):
    """A drain: a river that only takes water, where the aquifer stands above it."""


@dataclass(frozen=True)
class LineSink(_Line):
    """A line of given discharge: rate in m²/day per metre, negative extracts."""
    rate: float = 0.0


@dataclass(frozen=True)
class Wall(_Line):
    """An impermeable wall: no flow across it."""


@dataclass(frozen=True)
class LeakyWall(_Line):
    """A wall whose flow across is set by its resistance (days)."""
    resistance: float = 0.0


@dataclass(frozen=True)
class Boundary:
    """A straight boundary through start and end, the aquifer on its left: no flow
    (condition "noflow") or of constant head (condition "head", head in m)."""
    start: Point
    end: Point
    condition: str = "noflow"
    head: Optional[float] = None
    discharge: Optional[float] = None


@dataclass(frozen=True)
class _Area:
    vertices: Tuple[Point, ...] = ()  # a polygon; empty for a circle
    center: Optional[Point] = None    # a circle's centre
    radius: float = 0.0
    name: str = ""
    discharge: Optional[float] = None


@dataclass(frozen=True)
class Recharge(_Area):
    """Recharge over a polygon or circle, rate in m/day into the aquifer."""
    rate: float = 0.0


@dataclass(frozen=True)
class Inhomogeneity(_Area):
    """A polygon or circle of its own conductivity (m/day), and thickness (m),
    base (m) and porosity (0 keeps the aquifer's)."""
    conductivity: float = 0.0
    thickness: float = 0.0
    base: float = 0.0
    porosity: float = 0.0


def _point(pair):
    return (float(pair[0]), float(pair[1]))


def _from_feature(feature):
    """The object of one feature of the program's GeoJSON."""
    p = feature["properties"]
    g = feature["geometry"]
    kind = p["element"]
    name = p.get("name", "")
    discharge = p.get("discharge")
    coordinates = g["coordinates"]
    if kind == "well":
        return Well(*_point(coordinates), p["rate"], name, discharge)
    if kind == "headWell":
        return HeadWell(*_point(coordinates), p["radius"], p["head"], name, discharge)
    if kind == "reference":
        return Reference(*_point(coordinates), p["head"])
    if kind == "boundary":
        return Boundary(_point(coordinates[0]), _point(coordinates[1]), p["condition"], p.get("head"), discharge)
    if g["type"] == "LineString":
        vertices = tuple(_point(c) for c in coordinates)
        if kind in ("river", "drain"):
            heads = p["head"]
            heads = tuple(heads) if isinstance(heads, list) else (heads,) * len(vertices)
            cls = River if kind == "river" else Drain
            return cls(vertices, name, discharge, heads, p.get("resistance", 0.0), p.get("width", 0.0))
        if kind == "lineSink":
            return LineSink(vertices, name, discharge, p["rate"])
        if kind == "wall":
            return Wall(vertices, name, discharge)
        return LeakyWall(vertices, name, discharge, p["resistance"])
    if g["type"] == "Point":
        shape = dict(center=_point(coordinates), radius=p["radius"])
    else:
        shape = dict(vertices=tuple(_point(c) for c in coordinates[0][:-1]))
    if kind == "recharge":
        return Recharge(**shape, name=name, discharge=discharge, rate=p["rate"])
    return Inhomogeneity(**shape, name=name, discharge=discharge, conductivity=p["conductivity"],
                         thickness=p.get("thickness", 0.0), base=p.get("base", 0.0), porosity=p.get("porosity", 0.0))


def elements_of(features_json):
    import json
    return [_from_feature(f) for f in json.loads(features_json)["features"]]


CLASSES = (Well, HeadWell, Reference, River, Drain, LineSink, Wall, LeakyWall, Boundary, Recharge, Inhomogeneity)
