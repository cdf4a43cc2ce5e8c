"""The user guide's examples run as they stand, in order like a notebook's cells, and print what it says."""

import contextlib
import io
import os
import pathlib
import re

import pytest

GUIDE = pathlib.Path(os.environ.get("QUORLAN_SOURCE_DIR", pathlib.Path(__file__).parents[2])) / "python/README.md"


def cells():
    return re.findall(r"```python\n(.*?)```", GUIDE.read_text(), re.S)


def shown(cell):
    """The lines a cell says it prints ("#: ..."), "..." standing for any text."""
    patterns = []
    for line in cell.splitlines():
        if line.startswith("#: "):
            parts = [re.escape(part) for part in line[3:].split("...")]
            patterns.append(re.compile(".*".join(parts)))
    return patterns


def test_the_guide_has_the_worked_examples():
    text = GUIDE.read_text()
    for heading in ["flow net", "sweep", "capture zones", "budget", "Documents"]:
        assert heading in text
    assert len(cells()) >= 8


def test_every_cell_runs_and_prints_what_the_guide_shows(tmp_path, monkeypatch):
    pytest.importorskip("matplotlib")
    monkeypatch.chdir(tmp_path)
    namespace = {}
    for number, cell in enumerate(cells()):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            exec(compile(cell, f"README.md cell {number}", "exec"), namespace)
        printed = out.getvalue().splitlines()
        for pattern in shown(cell):
            assert any(pattern.fullmatch(line) for line in printed), (number, pattern.pattern, printed)
    for picture in ["flow_net.png", "streamplot.png", "capture_zones.png", "case.png"]:
        assert (tmp_path / picture).read_bytes()[:4] == b"\x89PNG"
