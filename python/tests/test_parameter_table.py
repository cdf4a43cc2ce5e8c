"""The parameter table every front is tested with (tests/kinds/parameter_cases.tsv):
a broken value is refused with its rule's words, a taken one is stored."""

import os
import pathlib

import pytest

import quorlan

TABLE = pathlib.Path(os.environ["QUORLAN_SOURCE_DIR"]) / "tests" / "kinds" / "parameter_cases.tsv"


def snake(camel):
    return "".join("_" + c.lower() if c.isupper() else c for c in camel)


def cases():
    rows = []
    for line in TABLE.read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        field, value, *broken = line.split("\t")
        rows.append((field, value, broken[0] if broken else ""))
    return rows


@pytest.mark.parametrize("field, text, broken", cases(), ids=[f"{c[0]}={c[1]}" for c in cases()])
def test_a_broken_value_is_refused_with_its_rule_and_a_taken_one_is_stored(field, text, broken):
    p = quorlan.Problem("wells")
    base, _, layer = field.partition("[")
    name = snake(base)
    grid_size = name in ("nx", "nz")
    value = int(text) if grid_size else float(text)
    if layer:
        k = int(layer[0])
        given = list(getattr(p, name))
        given[k] = value
        value = tuple(given)
    before = getattr(p, name)
    if broken:
        words = f"layer {k + 1} {broken}" if layer else broken
        with pytest.raises(ValueError) as raised:
            setattr(p, name, value)
        assert str(raised.value) == f"{name}: {words}, got {value!r}"
        assert getattr(p, name) == before
    else:
        setattr(p, name, value)
        assert getattr(p, name) == value
