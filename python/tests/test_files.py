"""Documents, reports and pictures: the same bytes as the batch command, and clear failures."""

import os

import numpy as np
import pytest

import quorlan
from conftest import PROBLEM_TYPES


def changed_wells():
    p = quorlan.Problem("wells")
    p.nx, p.nz = 41, 31
    p.uniform_velocity = 0.03
    p.flow_angle = 15
    p.wells = [(200, 500, 200), (800, 400, -200), (500, 700, -50)]
    return p


CHANGED_WELLS_OPTIONS = ["--problem", "wells", "--set", "nx=41", "--set", "nz=31", "--set", "uniformVelocity=0.03",
                         "--set", "flowAngle=15", "--well", "200,500,200", "--well", "800,400,-200",
                         "--well", "500,700,-50"]


@pytest.mark.parametrize("problem_type", PROBLEM_TYPES)
def test_a_saved_document_equals_the_batch_commands(problem_type, cli, tmp_path):
    cli("--problem", problem_type, "--save", tmp_path / "cli.qlf")
    p = quorlan.Problem(problem_type)
    p.calculate()
    p.save(tmp_path / "python.qlf")
    assert (tmp_path / "python.qlf").read_bytes() == (tmp_path / "cli.qlf").read_bytes()


def test_outputs_of_a_changed_problem_equal_the_batch_commands(cli, tmp_path):
    cli(*CHANGED_WELLS_OPTIONS, "--save", tmp_path / "cli.qlf", "--report", tmp_path / "cli.rep",
        "--picture", tmp_path / "cli.png", "--size", "640x480")
    for extension in ["svg", "bmp"]:
        cli(*CHANGED_WELLS_OPTIONS, "--picture", tmp_path / f"cli.{extension}")
    p = changed_wells()
    p.calculate()
    p.save(str(tmp_path / "python.qlf"))
    p.report(tmp_path / "python.rep")
    p.picture(tmp_path / "python.png", size=(640, 480))
    p.picture(tmp_path / "python.svg")
    p.picture(tmp_path / "python.bmp")
    for name in ["qlf", "rep", "png", "svg", "bmp"]:
        assert (tmp_path / f"python.{name}").read_bytes() == (tmp_path / f"cli.{name}").read_bytes(), name


def test_load_gives_back_the_problem_and_its_results(tmp_path):
    p = changed_wells()
    r = p.calculate()
    p.save(tmp_path / "case.qlf")
    q = quorlan.load(tmp_path / "case.qlf")
    assert q.problem_type == "wells"
    assert q.wells == p.wells and q.nx == p.nx and q.flow_angle == p.flow_angle
    # The document keeps eight significant digits of each value.
    assert np.allclose(q.result.head, r.head, rtol=1e-7, atol=0)
    assert np.allclose(q.result.psi, r.psi, rtol=1e-7, atol=1e-30)
    assert q.result.psi_bands == r.psi_bands
    q.save(tmp_path / "again.qlf")
    assert (tmp_path / "again.qlf").read_bytes() == (tmp_path / "case.qlf").read_bytes()


def test_an_uncalculated_document_loads_without_a_result(tmp_path):
    p = quorlan.Problem("layered")
    p.save(tmp_path / "plain.qlf")
    assert quorlan.load(tmp_path / "plain.qlf").result is None


def test_unreadable_documents(tmp_path):
    with pytest.raises(FileNotFoundError) as missing:
        quorlan.load(tmp_path / "missing.qlf")
    assert missing.value.filename == str(tmp_path / "missing.qlf")
    with pytest.raises(OSError, match="Is a directory"):
        quorlan.load(tmp_path)
    bad = tmp_path / "bad.qlf"
    bad.write_bytes(b"\x05hello")
    with pytest.raises(quorlan.Refused, match='bad.qlf": Unexpected file format.'):
        quorlan.load(bad)


@pytest.mark.parametrize("write", [
    lambda p, path: p.save(path),
    lambda p, path: p.report(path),
    lambda p, path: p.picture(path),
], ids=["save", "report", "picture"])
def test_write_failures_raise_oserror_naming_the_file(write, tmp_path):
    p = quorlan.Problem("single")
    p.calculate()
    folder = tmp_path / "folder.png"
    folder.mkdir()
    missing = tmp_path / "no" / "such" / "out.png"
    for target, reason, kind in [(missing, "No such file or directory", FileNotFoundError),
                                 (folder, "Is a directory", IsADirectoryError)]:
        with pytest.raises(kind) as raised:
            write(p, target)
        assert raised.value.strerror == reason and raised.value.filename == str(target)
    assert os.listdir(tmp_path) == ["folder.png"]
    assert os.listdir(folder) == []


@pytest.mark.parametrize("path, size, message", [
    ("net.gif", (100, 100), 'net.gif": unknown picture type'),
    ("net.png", (0, 100), "size: width must be from 1 to 8192 pixels, got 0"),
    ("net.png", (100, 9000), "size: height must be from 1 to 8192 pixels, got 9000"),
    ("net.png", (100,), "size: expected (width, height)"),
    ("", (100, 100), "path: empty file name"),
])
def test_bad_picture_requests(path, size, message, tmp_path):
    with pytest.raises(ValueError) as raised:
        quorlan.Problem().picture(str(tmp_path / path) if path else path, size=size)
    assert message in str(raised.value)
    assert os.listdir(tmp_path) == []


# The batch command's picture options, and the same picture from Python.
PICTURE_OPTIONS = [
    ("layered", ["--equal-discharge"], {"equal_discharge": True}),
    ("single", ["--annotate", "--smooth"], {"annotate": True, "smooth": True}),
    ("wells", ["--view", "100,600,200,700"], {"view": (100, 600, 200, 700)}),
    ("multiple", ["--view", "-50,500,-5,50"], {"view": (-50, 500, -5, 50)}),  # takes in the whole domain
]


@pytest.mark.parametrize("problem_type, options, keywords", PICTURE_OPTIONS, ids=[c[0] for c in PICTURE_OPTIONS])
def test_picture_options_give_the_batch_commands_bytes(problem_type, options, keywords, cli, tmp_path):
    cli("--problem", problem_type, "--set", "nx=31", "--set", "nz=31", *options, "--picture", tmp_path / "cli.png",
        "--size", "300x200", "--contours", tmp_path / "cli.geojson")
    p = quorlan.Problem(problem_type, nx=31, nz=31)
    p.calculate()
    p.picture(tmp_path / "py.png", size=(300, 200), **keywords)
    assert (tmp_path / "py.png").read_bytes() == (tmp_path / "cli.png").read_bytes()
    contours = {k: v for k, v in keywords.items() if k in ("equal_discharge", "view")}
    assert p.to_geojson(**contours) == (tmp_path / "cli.geojson").read_text()


@pytest.mark.parametrize("problem_type, keywords, message", [
    ("single", {"equal_discharge": True}, "equal_discharge: the layered problem only, not the 'single' problem"),
    ("single", {"smooth": True, "path": "net.svg"}, 'smooth: .png pictures only'),
    ("wells", {"view": (600, 100, 0, 1)}, "view: expected x_min < x_max and z_min < z_max"),
    ("wells", {"view": (5000, 6000, 0, 100)}, "view: the rectangle (5000, 6000, 0, 100) lies outside the domain"),
    ("wells", {"view": (1, 2)}, "view: expected (x_min, x_max, z_min, z_max), got 2 values"),
])
def test_picture_options_that_do_not_fit_name_the_option(problem_type, keywords, message, tmp_path):
    p = quorlan.Problem(problem_type, nx=11, nz=11)
    p.calculate()
    path = tmp_path / keywords.pop("path", "net.png")
    with pytest.raises(ValueError) as raised:
        p.picture(path, **keywords)
    assert message in str(raised.value)
    assert os.listdir(tmp_path) == []


def test_a_view_needs_current_results(tmp_path):
    with pytest.raises(ValueError, match="view: needs current results; calculate first"):
        quorlan.Problem("wells").picture(tmp_path / "net.png", view=(0, 500, 0, 500))


def test_analysis_geojson_is_the_batch_commands(cli, tmp_path):
    cli("--problem", "wells", "--set", "nx=21", "--set", "nz=21", "--pathline", "300,520", "--well-pathlines", "2",
        "--time-markers", "500", "--isochrones", "3650", "--analysis", tmp_path / "cli.geojson")
    p = quorlan.Problem("wells", nx=21, nz=21)
    p.calculate()
    lines = p.pathlines([(300, 520)], around_wells=2, time_markers=500)
    text = quorlan.analysis_geojson(lines, p.capture_zones(times=[3650]), p.stagnation_points())
    assert text == (tmp_path / "cli.geojson").read_text()
    with pytest.raises(TypeError, match="pathlines\\[0\\]: expected a Pathline, got tuple"):
        quorlan.analysis_geojson([(1, 2)])
