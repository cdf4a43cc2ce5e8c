"""Type stub of the quorlan package: the whole API, for editors and type checkers."""

import os
from typing import Callable, ClassVar, Literal, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

ProblemType = Literal["single", "multiple", "layered", "wells"]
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
        self, field: Literal["head", "psi"] = "psi", *, threads: Optional[int] = None
    ) -> list[Tuple[float, int, FloatArray]]:
        """(level, band, points (n, 2)) per traced piece, as the program draws the field."""

class Problem:
    """A groundwater flow problem: its parameters and, once calculated, its results."""

    fields: ClassVar[Tuple[str, ...]]
    """The snake_case names of the parameters settable as properties."""

    def __init__(self, problem_type: ProblemType = "wells") -> None: ...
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
    def picture(self, path: PathLike, *, size: Tuple[int, int] = (1200, 1000)) -> None:
        """Draws the flow net as .png, .svg, .pdf, .bmp or .emf."""
    def copy(self) -> "Problem":
        """An independent copy of the problem and its results."""
    def __copy__(self) -> "Problem": ...
    def __deepcopy__(self, memo: dict) -> "Problem": ...

def load(path: PathLike) -> Problem:
    """Reads a document; OSError when unreadable, Refused when not a QUORLAN document."""
