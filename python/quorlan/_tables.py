"""Data out: pandas tables and xarray datasets of the results, with their units in the
attributes. pandas and xarray are optional; each is imported only when asked for."""

import numpy as np


def _units(problem_type):
    """The units and meanings of the head and the stream function of a kind."""
    if problem_type == "wells":
        return {"head": ("m2/day", "potential Phi of the Darcy flux, q = -grad Phi"),
                "psi": ("m2/day", "stream function Psi, Darcy flux per metre of aquifer thickness")}
    psi = ("stream function divided by each layer's hydraulic conductivity" if problem_type == "layered"
           else "stream function per unit hydraulic conductivity")
    return {"head": ("m", "hydraulic head"), "psi": ("m", psi)}


def _vertical(problem_type):
    return "y" if problem_type == "wells" else "z"


def _import(name, method):
    try:
        return __import__(name)
    except ImportError as missing:
        raise ImportError(f"{method} needs {name} (Debian: python3-{name})") from missing


def result_to_dataframe(self):
    """One row per grid node: x, z (plan: y), head and psi; units in df.attrs["units"]."""
    pd = _import("pandas", "to_dataframe")
    vertical = _vertical(self.problem_type)
    x, z = np.meshgrid(self.x, self.z)
    frame = pd.DataFrame({"x": x.ravel(), vertical: z.ravel(), "head": self.head.ravel(),
                          "psi": self.psi.ravel()})
    units = _units(self.problem_type)
    frame.attrs["units"] = {"x": "m", vertical: "m", "head": units["head"][0], "psi": units["psi"][0]}
    frame.attrs["long_names"] = {"head": units["head"][1], "psi": units["psi"][1]}
    frame.attrs["problem_type"] = self.problem_type
    return frame


def result_to_xarray(self):
    """An xarray Dataset: head and psi over the coordinates x and z (plan: y), each
    with its units and long_name in its attributes."""
    xr = _import("xarray", "to_xarray")
    vertical = _vertical(self.problem_type)
    units = _units(self.problem_type)
    data = {field: ((vertical, "x"), np.array(getattr(self, field)),
                    {"units": units[field][0], "long_name": units[field][1]}) for field in ("head", "psi")}
    coords = {"x": ("x", np.array(self.x), {"units": "m"}),
              vertical: (vertical, np.array(self.z), {"units": "m"})}
    return xr.Dataset(data, coords=coords, attrs={"problem_type": self.problem_type,
                                                  "interval": float(self.interval)})


def pathline_to_dataframe(self):
    """One row per vertex: x, z (plan: y) in metres and time in days."""
    pd = _import("pandas", "to_dataframe")
    vertical = "y" if self.plan else "z"
    frame = pd.DataFrame({"x": self.xy[:, 0], vertical: self.xy[:, 1], "time": self.times})
    frame.attrs["units"] = {"x": "m", vertical: "m", "time": "day"}
    frame.attrs.update(direction=self.direction, end_reason=self.end_reason, well=self.well,
                       well_values=self.well_values)
    return frame


def budget_to_dataframe(self):
    """One row per flow system, left to right: its kind, recharge and discharge
    intervals (m) and flux (m²/day per metre of section width); the totals in attrs."""
    pd = _import("pandas", "to_dataframe")
    rows = [{"kind": s.kind, "recharge_x0": s.recharge[0], "recharge_x1": s.recharge[1],
             "discharge_x0": s.discharge[0], "discharge_x1": s.discharge[1], "flux": s.flux}
            for s in self.flow_systems]
    columns = ["kind", "recharge_x0", "recharge_x1", "discharge_x0", "discharge_x1", "flux"]
    frame = pd.DataFrame(rows, columns=columns)
    frame.attrs["units"] = {"recharge_x0": "m", "recharge_x1": "m", "discharge_x0": "m", "discharge_x1": "m",
                            "flux": "m2/day per m of section width"}
    frame.attrs.update(recharge=self.recharge, discharge=self.discharge,
                       hinge_points=list(self.hinge_points))
    return frame
