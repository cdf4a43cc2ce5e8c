"""The example scripts in python/examples run and give what they promise."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

EXAMPLES = pathlib.Path(os.environ["QUORLAN_SOURCE_DIR"], "python", "examples")
BUILD_EXAMPLES = pathlib.Path(os.environ["QUORLAN_BUILD_DIR"], "share", "quorlan", "examples")


def run_example(script, tmp_path, *arguments):
    done = subprocess.run([sys.executable, EXAMPLES / script, "--output", tmp_path / "figure.png", *arguments],
                          capture_output=True, text=True, cwd=tmp_path, timeout=300)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "figure.png").read_bytes()[:4] == b"\x89PNG"
    return done.stdout


@pytest.mark.parametrize("arguments", [
    ["--problem", "wells", "--nx", "41", "--nz", "41"],
    ["--problem", "layered", "--nx", "41", "--nz", "30"],
    ["--example", str(BUILD_EXAMPLES / "layered-middle.qlf")],
])
def test_flow_net_draws_band_by_band(tmp_path, arguments):
    out = run_example("flow_net.py", tmp_path, *arguments)
    bands = int(re.search(r"(\d+) band", out).group(1))
    assert bands == (2 if "wells" in arguments else 3)


def test_toth_sweep_finds_local_systems_as_the_relief_grows(tmp_path):
    out = run_example("toth_sweep.py", tmp_path, "--steps", "6", "--nx", "101", "--nz", "31")
    rows = re.findall(r"amplitude +([\d.]+) m: recharge +([\d.]+) m per unit K, (\d+) flow systems", out)
    assert len(rows) == 6
    recharge = [float(r[1]) for r in rows]
    systems = [int(r[2]) for r in rows]
    assert systems[0] == 1 and systems[-1] > 1
    assert recharge == sorted(recharge)


def test_capture_width_follows_the_closed_form(tmp_path):
    out = run_example("capture_width.py", tmp_path, "--rates", "100", "400", "--nx", "111", "--ny", "301")
    rows = re.findall(r"width +([\d.]+) m, Q / \(b U\) = +([\d.]+) m", out)
    assert len(rows) == 2
    for measured, expected in rows:
        assert float(measured) == pytest.approx(float(expected), rel=0.02)
