"""Type stub of the quorlan package: the whole API, for editors and type checkers."""

import os
from typing import Any, Callable, ClassVar, Literal, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt
import pandas
import xarray

ProblemType = Literal["single", "multiple", "layered", "wells", "section"]
PathLike = Union[str, os.PathLike[str]]
FloatArray = npt.NDArray[np.float32]

class Refused(ValueError):
    """A calculation or a document the program refuses, with the program's message."""

class Result:
    """The frozen results of one calculation; every array is a read-only view."""

    @property
    def x(self) -> FloatArray:
        """The x of each grid column (1-D, metres)."""
    @property
    def z(self) -> FloatArray:
        """The height of each grid row, ascending (1-D, metres; y in plan)."""
    @property
    def head(self) -> FloatArray:
        """Hydraulic head, shape (rows, columns); the velocity potential for wells."""
    @property
    def psi(self) -> FloatArray:
        """Stream function, shape (rows, columns)."""
    @property
    def psi_bands(self) -> list[Tuple[int, int]]:
        """Row ranges (start, stop) in which psi is contoured on its own."""
    @property
    def head_levels(self) -> FloatArray:
        """The head contour levels, ascending."""
    @property
    def psi_levels(self) -> FloatArray:
        """The stream-function contour levels, ascending."""
    @property
    def interval(self) -> float:
        """The contour interval the calculation gave both fields."""
    @property
    def head_range(self) -> Tuple[float, float]:
        """(smallest, largest) head."""
    @property
    def psi_range(self) -> Tuple[float, float]:
        """(smallest, largest) stream function."""
    @property
    def problem_type(self) -> ProblemType:
        """The problem type the results belong to."""
    def contours(
        self,
        field: Literal["head", "psi"] = "psi",
        *,
        levels: Optional[Sequence[float]] = None,
        interval: Optional[float] = None,
        threads: Optional[int] = None,
    ) -> list[Tuple[float, int, FloatArray]]:
        """(level, band, points (n, 2)) per traced piece, as the program draws the field."""
    def to_dataframe(self) -> "pandas.DataFrame":
        """One row per node: x, z (plan: y), head, psi; units in attrs (needs pandas)."""
    def to_xarray(self) -> "xarray.Dataset":
        """head and psi over x and z (plan: y), units in the attributes (needs xarray)."""
    def velocity_grid(
        self, *, columns: Optional[int] = None, rows: Optional[int] = None
    ) -> Tuple[npt.NDArray[np.float64], npt.NDArray[np.float64], npt.NDArray[np.float64], npt.NDArray[np.float64]]:
        """(x, y, u, v): the seepage velocity (m/day) on a regular grid, for plt.streamplot."""
    def ages(self, *, time_limit: Optional[float] = None, threads: Optional[int] = None) -> FloatArray:
        """The age of the water (days) at every node, shape (rows, columns) like head (sections only)."""

EndReason = Literal["well", "waterTable", "boundary", "stagnation", "timeLimit", "stepLimit"]

class Pathline:
    """One pathline: its vertices with their travel times and how it ended."""

    @property
    def xy(self) -> FloatArray:
        """The vertices, shape (n, 2): x and z (plan: y), metres."""
    @property
    def times(self) -> FloatArray:
        """Days since the start at each vertex."""
    @property
    def start(self) -> Tuple[float, float]:
        """Where it started."""
    @property
    def direction(self) -> Literal["forward", "backward"]:
        """With the flow or against it."""
    @property
    def end_reason(self) -> EndReason:
        """Why it ended."""
    @property
    def end_point(self) -> Tuple[float, float]:
        """Where it ended."""
    @property
    def travel_time(self) -> float:
        """Days from start to end."""
    @property
    def well(self) -> Optional[int]:
        """The well it ended in, as its index in the list last given to Problem.wells, or None."""
    @property
    def well_values(self) -> Optional[Tuple[float, float, float]]:
        """(x, y, rate) of the well it ended in, or None."""
    @property
    def markers(self) -> FloatArray:
        """The time markers, shape (m, 2)."""
    @property
    def marker_times(self) -> FloatArray:
        """Days at each marker."""
    @property
    def plan(self) -> bool:
        """True when traced in the plan: its points are (x, y)."""
    def to_dataframe(self) -> "pandas.DataFrame":
        """One row per vertex: x, z (plan: y), time; units in attrs (needs pandas)."""

class CaptureZone:
    """The area whose water ends in an extracting well, within the plan."""

    @property
    def well(self) -> int:
        """Its well, as the index in the list last given to Problem.wells."""
    @property
    def well_values(self) -> Tuple[float, float, float]:
        """(x, y, rate) of its well."""
    @property
    def reach(self) -> Optional[Tuple[int, int, int]]:
        """(line, first, last) for a reach's zone, indices from 0; else None."""
    @property
    def time(self) -> Optional[float]:
        """The travel time in days, or None for the steady zone."""
    @property
    def rings(self) -> list[FloatArray]:
        """Closed rings, each of shape (n + 1, 2): counter-clockwise round the zone, clockwise round holes."""
    @property
    def area(self) -> float:
        """Square metres within the plan."""

class FlowSystem:
    """Streamlines from one part of a recharge area to one discharge area."""

    @property
    def recharge(self) -> Tuple[float, float]:
        """(x0, x1) of the water table it takes its water from."""
    @property
    def discharge(self) -> Tuple[float, float]:
        """(x0, x1) where that water comes up again."""
    @property
    def flux(self) -> float:
        """m²/day per metre of section width."""
    @property
    def kind(self) -> Literal["local", "intermediate", "regional"]:
        """Its kind in Toth's sense."""

class TransitTimeStatistics:
    """The discharge-weighted distribution of the travel times (days) of the water leaving a section."""

    @property
    def mean(self) -> float:
        """Mean transit time, days."""
    @property
    def median(self) -> float:
        """Median transit time, days."""
    @property
    def p05(self) -> float:
        """5th percentile, days."""
    @property
    def p95(self) -> float:
        """95th percentile, days."""
    @property
    def discharge(self) -> float:
        """The discharge the statistics weigh, m²/day per metre of width."""
    @property
    def samples(self) -> int:
        """Streamtubes traced."""
    @property
    def stagnant(self) -> int:
        """Streamtubes that reached the time limit before a recharge point."""

class TransitTimes:
    """The transit times of a section's discharge (Budget.transit_times)."""

    @property
    def whole(self) -> TransitTimeStatistics:
        """Of all the section's discharge."""
    @property
    def flow_systems(self) -> list[TransitTimeStatistics]:
        """One per flow system, in the order of Budget.flow_systems."""

class Budget:
    """Where water crosses a section's water table, and how much (m²/day per metre of width)."""

    @property
    def recharge(self) -> float:
        """Total recharge."""
    @property
    def discharge(self) -> float:
        """Total discharge."""
    @property
    def recharge_areas(self) -> list[Tuple[float, float]]:
        """(x0, x1) of each area where water goes down, left to right."""
    @property
    def discharge_areas(self) -> list[Tuple[float, float]]:
        """(x0, x1) of each area where water comes up, left to right."""
    @property
    def hinge_points(self) -> list[float]:
        """Where the vertical flux at the top changes sign."""
    @property
    def flow_systems(self) -> list[FlowSystem]:
        """The flow systems, left to right."""
    transit_times: Optional[TransitTimes]
    """The transit times of the discharge when asked for (budget(transit_times=True)), else None."""
    def to_dataframe(self) -> "pandas.DataFrame":
        """One row per flow system; totals and units in attrs (needs pandas)."""

class Problem:
    """A groundwater flow problem: its parameters and, once calculated, its results."""

    fields: ClassVar[Tuple[str, ...]]
    """The snake_case names of the parameters settable as properties."""
    problem_types: ClassVar[Tuple[ProblemType, ...]]
    """The names of the problem kinds, in the order of their stored numbers."""

    def __init__(self, problem_type: ProblemType = "wells", **fields: object) -> None:
        """The program's start values of the kind, then the given fields, each checked."""
    problem_type: ProblemType
    wells: Sequence[Tuple[float, float, float]]
    """(x, y, rate) per well; positive rates inject, negative ones extract (m³/day)."""
    segments: Sequence[Tuple[float, float]]
    """(x_end, slope) per water-table segment of the layered problem; at least one."""

    slope_or_amplitude: float
    right_head: float
    sine_wave_count: float
    domain_length: float
    domain_depth: float
    layer_thickness: Tuple[float, float, float]
    layer_conductivity: Tuple[float, float, float]
    flow_angle: float
    uniform_velocity: float
    aquifer_thickness: float
    well_domain_x_min: float
    well_domain_x_max: float
    well_domain_y_min: float
    well_domain_y_max: float
    nx: int
    nz: int
    y_display_scale: float
    z_display_scale: float
    porosity: float
    """Effective porosity, above 0 and at most 1."""
    hydraulic_conductivity: float
    """m/day, for the single and multiple flow systems; above 0."""
    layers: Sequence[Tuple[float, float, float, float, float]]
    """The general section's layers from the top down: (thickness, kx, kz, decay, porosity)."""
    water_table_form: Literal["points", "profile", "sines", "single", "multiple", "layered"]
    """How the general section's water table is given."""
    water_table_points: Sequence[Tuple[float, float]]
    """The general section's water table as (x, h) points, x rising."""
    water_table_smoothing: float
    """Standard deviation (m) of the Gaussian the points or profile are smoothed with; 0 none."""
    water_table_slope: float
    """Slope (m per m) of the 'sines' water table."""
    water_table_sines: Sequence[Tuple[float, float]]
    """(amplitude, waves) of the 'sines' water table."""
    transformed_section: bool
    """Whether pictures draw the general section transformed: each layer sqrt(kx / kz) times as thick."""

    def read_water_table(self, path: str) -> None:
        """Reads the general section's water table from a profile file (x, h columns, a header)."""

    def calculate(
        self,
        *,
        threads: Optional[int] = None,
        progress: Optional[Callable[[float], object]] = None,
    ) -> Result:
        """Calculates the flow net (without the GIL); raises Refused with the program's message."""
    @property
    def result(self) -> Optional[Result]:
        """The current Result, or None before a calculation and after a parameter changed."""
    def save(self, path: PathLike) -> None:
        """Saves the document (.qlf); OSError when it cannot be written."""
    def report(self, path: PathLike) -> None:
        """Writes the calculation report; OSError when it cannot be written."""
    def picture(
        self,
        path: PathLike,
        *,
        size: Tuple[int, int] = (1200, 1000),
        equal_discharge: bool = False,
        annotate: bool = False,
        smooth: bool = False,
        view: Optional[Tuple[float, float, float, float]] = None,
    ) -> None:
        """Draws the flow net as .png, .svg, .pdf, .bmp or .emf, with the batch command's picture options."""
    def to_geojson(
        self, *, equal_discharge: bool = False, view: Optional[Tuple[float, float, float, float]] = None
    ) -> str:
        """The lines the picture draws as GeoJSON, the bytes of --contours."""
    def pathlines(
        self,
        starts: Sequence[Tuple[float, float]] = (),
        backward: bool = False,
        *,
        water_table: int = 0,
        around_wells: int = 0,
        time_limit: Optional[float] = None,
        time_markers: Optional[float] = None,
        threads: Optional[int] = None,
    ) -> list[Pathline]:
        """Pathlines from the starts, then along the water table or round the wells."""
    def capture_zones(
        self,
        times: Sequence[float] = (),
        *,
        reaches: Optional[Sequence[Union[int, Tuple[int, int, int]]]] = None,
        time_limit: Optional[float] = None,
        threads: Optional[int] = None,
    ) -> list[CaptureZone]:
        """The steady zone and the isochrones of every extracting well, then of each reach (plan only)."""
    def budget(self, *, transit_times: bool = False, threads: Optional[int] = None) -> Budget:
        """The section's recharge, discharge and flow systems (sections only)."""
    def stagnation_points(self, *, threads: Optional[int] = None) -> FloatArray:
        """Where the flux vanishes; shape (n, 2)."""
    def flux_line(
        self, start: Tuple[float, float], end: Tuple[float, float], *, threads: Optional[int] = None
    ) -> float:
        """The discharge (m³/day) through the line, positive to the right of the walk (plan only)."""
    def head(self, x: npt.ArrayLike, z: npt.ArrayLike) -> FloatArray:
        """Head at the points (m; plan: the flux potential in m²/day), from the analytic solution."""
    def psi(self, x: npt.ArrayLike, z: npt.ArrayLike) -> FloatArray:
        """Stream function at the points, in the units of Result.psi."""
    def potential(self, x: npt.ArrayLike, y: npt.ArrayLike) -> FloatArray:
        """The plan's flux potential Phi (m²/day) at the points (plan only)."""
    def discharge(self, x: npt.ArrayLike, z: npt.ArrayLike) -> npt.NDArray[np.float64]:
        """Darcy flux (m/day) at the points, shape (..., 2)."""
    def velocity(self, x: npt.ArrayLike, z: npt.ArrayLike) -> npt.NDArray[np.float64]:
        """Seepage velocity (m/day) at the points, shape (..., 2)."""
    def stream_function(self, x: npt.ArrayLike, y: npt.ArrayLike) -> FloatArray:
        """The stream function at the points, as psi."""

    # The plan's elements (the wells problem); coordinates relative to origin.
    reference: Optional[Tuple[float, float, float]]
    """(x, y, head in m) fixing the potential's constant, or None."""
    aquifer: Literal["confined", "unconfined"]
    aquifer_base: float
    """The aquifer's base elevation (m)."""
    uniform_recharge: float
    """Recharge over the whole model (m/day into the aquifer)."""
    recharge_center: Tuple[float, float]
    origin: Tuple[float, float]
    """The model origin in projected metres, subtracted in double by read_elements."""
    @property
    def elements(self) -> list["Element"]:
        """The wells and elements as typed objects, with discharges once solved."""
    def add_well(self, x: float, y: float, rate: float, *, name: Optional[str] = None) -> None:
        """A well of given rate (m³/day, negative extracts)."""
    def add_head_well(self, x: float, y: float, radius: float, head: float, *, name: Optional[str] = None) -> None:
        """A well of given head (m) at its radius (m); its rate is solved."""
    def add_river(
        self,
        vertices: Sequence[Sequence[float]],
        head: Union[None, float, Sequence[float]] = None,
        *,
        resistance: Optional[float] = None,
        width: Optional[float] = None,
        name: Optional[str] = None,
    ) -> None:
        """A river string, head per vertex (m), bed resistance (days) and width (m)."""
    def add_drain(
        self,
        vertices: Sequence[Sequence[float]],
        head: Union[None, float, Sequence[float]] = None,
        *,
        resistance: Optional[float] = None,
        width: Optional[float] = None,
        name: Optional[str] = None,
    ) -> None:
        """A drain: a river that only takes water."""
    def add_line_sink(
        self, vertices: Sequence[Tuple[float, float]], rate: float, *, name: Optional[str] = None
    ) -> None:
        """A line of given discharge (m²/day per metre, negative extracts)."""
    def add_wall(
        self, vertices: Sequence[Tuple[float, float]], *, resistance: Optional[float] = None,
        name: Optional[str] = None
    ) -> None:
        """An impermeable wall, or a leaky one with a resistance (days)."""
    def add_recharge(
        self, area: Sequence[Sequence[float]], rate: float, *, radius: Optional[float] = None,
        name: Optional[str] = None
    ) -> None:
        """Recharge (m/day) over a polygon, or a circle: area its centre, with radius."""
    def add_inhomogeneity(
        self,
        area: Sequence[Sequence[float]],
        conductivity: float,
        *,
        radius: Optional[float] = None,
        thickness: Optional[float] = None,
        base: Optional[float] = None,
        porosity: Optional[float] = None,
        name: Optional[str] = None,
    ) -> None:
        """A polygon or circle of its own conductivity (m/day)."""
    def set_boundary(
        self,
        start: Optional[Tuple[float, float]],
        end: Optional[Tuple[float, float]] = None,
        condition: Literal["noflow", "head"] = "noflow",
        *,
        head: Optional[float] = None,
        second: bool = False,
    ) -> None:
        """The straight boundary (or a second, perpendicular one); None removes them."""
    def clear_elements(self) -> None:
        """Removes every element but the wells of given rate."""
    def solve(self) -> list["Element"]:
        """Solves the elements' strengths; the elements with their discharges."""
    def plan_budget(self) -> dict[str, Any]:
        """The plan's water budget: each element's discharge and share within the plan, the edges' outflow, the imbalance."""
    def read_elements(self, path: PathLike) -> None:
        """The wells and elements of a GeoJSON FeatureCollection, as --elements."""
    def write_elements(self, path: PathLike) -> None:
        """The wells and elements as GeoJSON with their discharges, as --write-elements."""
    def copy(self) -> "Problem":
        """An independent copy of the problem and its results."""
    def __copy__(self) -> "Problem": ...
    def __deepcopy__(self, memo: dict) -> "Problem": ...

Point = Tuple[float, float]

class Well:
    """A well of given rate (m³/day, negative extracts)."""
    x: float
    y: float
    rate: float
    name: str
    discharge: Optional[float]

class HeadWell:
    """A well of given head (m) at its radius (m)."""
    x: float
    y: float
    radius: float
    head: float
    name: str
    discharge: Optional[float]

class Reference:
    """The point of given head fixing the potential's constant."""
    x: float
    y: float
    head: float

class River:
    """A river string with a head (m) per vertex."""
    vertices: Tuple[Point, ...]
    name: str
    discharge: Optional[float]
    heads: Tuple[float, ...]
    resistance: float
    width: float

class Drain(River):
    """A drain: a river that only takes water."""

class LineSink:
    """A line of given discharge (m²/day per metre, negative extracts)."""
    vertices: Tuple[Point, ...]
    name: str
    discharge: Optional[float]
    rate: float

class Wall:
    """An impermeable wall."""
    vertices: Tuple[Point, ...]
    name: str
    discharge: Optional[float]

class LeakyWall:
    """A wall with a resistance (days)."""
    vertices: Tuple[Point, ...]
    name: str
    discharge: Optional[float]
    resistance: float

class Boundary:
    """A straight boundary: no flow, or of constant head."""
    start: Point
    end: Point
    condition: str
    head: Optional[float]
    discharge: Optional[float]

class Recharge:
    """Recharge (m/day) over a polygon or a circle."""
    vertices: Tuple[Point, ...]
    center: Optional[Point]
    radius: float
    name: str
    discharge: Optional[float]
    rate: float

class Inhomogeneity:
    """A polygon or circle of its own conductivity (m/day)."""
    vertices: Tuple[Point, ...]
    center: Optional[Point]
    radius: float
    name: str
    discharge: Optional[float]
    conductivity: float
    thickness: float
    base: float
    porosity: float

Element = Union[Well, HeadWell, Reference, River, Drain, LineSink, Wall, LeakyWall, Boundary, Recharge, Inhomogeneity]

def analysis_geojson(
    pathlines: Sequence[Pathline] = (),
    capture_zones: Sequence[CaptureZone] = (),
    stagnation_points: Optional[npt.ArrayLike] = None,
) -> str:
    """The analysis objects as GeoJSON, as the batch command's --analysis file holds them."""

def example(name: str) -> Problem:
    """A worked example by name, calculated, as --example opens it."""

def examples() -> dict[str, str]:
    """The worked examples' names and one-line summaries, in menu order."""

def load(path: PathLike) -> Problem:
    """Reads a document; OSError when unreadable, Refused when not a QUORLAN document."""

class EnsembleResult:
    """What the realisations of ensemble() gave: maps, counts, probability, stderr, scalars, samples."""
    n: int
    maps: list[Tuple[int, float]]
    x: Optional[npt.NDArray[np.float64]]
    y: Optional[npt.NDArray[np.float64]]
    counts: Optional[npt.NDArray[np.int64]]
    probability: npt.NDArray[np.float64]
    stderr: npt.NDArray[np.float64]
    scalars: list[str]
    numbers: npt.NDArray[np.int64]
    samples: npt.NDArray[np.float64]
    statistics: dict[str, dict[str, float]]

def ensemble(
    problem: Problem,
    vary: dict[str, Any],
    n: int,
    seed: int = 0,
    outputs: Sequence[str] = ("probability_map",),
    *,
    times: Sequence[float] = (),
    map_nodes: int = 101,
    starts: Sequence[Tuple[float, float]] = (),
    backward: bool = False,
    lines: Sequence[Tuple[Tuple[float, float], Tuple[float, float]]] = (),
    correlate: Optional[dict[Tuple[str, str], float]] = None,
    time_limit: Optional[float] = None,
    client: Any = None,
    batch: Optional[int] = None,
    threads: Optional[int] = None,
    progress: Optional[Callable[[int, int], None]] = None,
) -> EnsembleResult:
    """Runs n realisations of the problem with its varied parameters drawn anew (local threads or dask)."""
