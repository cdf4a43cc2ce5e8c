"""The type stub describes the whole API, so that editors complete what the module has."""

import ast
import inspect
import pathlib
import re

import pytest

import quorlan

STUB = pathlib.Path(quorlan.__file__).with_name("__init__.pyi")


def stub_classes():
    tree = ast.parse(STUB.read_text())
    classes = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names = set()
            for item in node.body:
                if isinstance(item, (ast.FunctionDef, ast.AsyncFunctionDef)):
                    names.add(item.name)
                elif isinstance(item, ast.AnnAssign):
                    names.add(item.target.id)
            classes[node.name] = names
    functions = {n.name for n in tree.body if isinstance(n, ast.FunctionDef)}
    return classes, functions


CLASSES = [quorlan.Problem, quorlan.Result, quorlan.Pathline, quorlan.CaptureZone, quorlan.FlowSystem,
           quorlan.Budget, quorlan.TransitTimes, quorlan.TransitTimeStatistics]


def public(cls):
    return {name for name in vars(cls) if not name.startswith("_")}


def test_the_stub_lists_every_public_name():
    classes, functions = stub_classes()
    assert set(quorlan.__all__) - {"plot"} == set(classes) | functions
    for cls in CLASSES:
        assert public(cls) <= classes[cls.__name__], cls.__name__
    assert set(quorlan.Problem.fields) <= classes["Problem"]


def test_every_public_name_has_a_docstring():
    for cls in CLASSES + [quorlan.Refused]:
        assert inspect.getdoc(cls)
        for name in public(cls) - {"fields"}:
            assert inspect.getdoc(getattr(cls, name)), f"{cls.__name__}.{name}"
    assert inspect.getdoc(quorlan.load)
    assert quorlan.Refused.__module__ == "quorlan" and quorlan.Problem.__module__ == "quorlan"


def test_every_function_has_a_signature():
    for cls in CLASSES:
        for name in public(cls):
            member = getattr(cls, name)
            if callable(member):
                parameters = inspect.signature(member).parameters
                assert list(parameters)[0] == "self", f"{cls.__name__}.{name}"
    signature = inspect.signature(quorlan.Problem.pathlines)
    assert signature.parameters["around_wells"].kind is inspect.Parameter.KEYWORD_ONLY
    assert signature.parameters["around_wells"].default == 0
    assert str(inspect.signature(quorlan.load)) == "(path)"
    assert "fields" in str(inspect.signature(quorlan.Problem.__init__)) or "kwargs" in str(
        inspect.signature(quorlan.Problem.__init__))


def test_completion_offers_the_public_names_only():
    assert dir(quorlan) == sorted(quorlan.__all__)


# What a field's docstring must tell: its unit and the kinds that use it or not.
FIELD_DOCS = [
    ("flow_angle", ["counter-clockwise", "(degrees)", "Used by 'wells'"]),
    ("uniform_velocity", ["specific discharge", "(m/d)", "Not used by 'single'"]),
    ("right_head", ["(m)", "Used by 'multiple'", "Not used by 'single'"]),
    ("layer_conductivity", ["layer 1", "layer 3", "each above 0"]),
    ("nx", ["(nodes)", "In 'wells'"]),
    ("porosity", ["above 0 and at most 1", "'single', 'multiple', 'layered', 'wells'"]),
]


@pytest.mark.parametrize("field, phrases", FIELD_DOCS)
def test_field_docstrings_give_meaning_unit_range_and_kinds(field, phrases):
    doc = inspect.getdoc(getattr(quorlan.Problem, field))
    for phrase in phrases:
        assert phrase in doc


def test_no_field_keeps_the_generic_docstring():
    for field in quorlan.Problem.fields:
        doc = inspect.getdoc(getattr(quorlan.Problem, field))
        assert "A parameter of the problem" not in doc and "(" in doc and ")" in doc, field


def test_every_object_has_an_informative_repr():
    p = quorlan.Problem("wells", nx=21, nz=21, flow_angle=30)
    assert repr(p) .startswith("quorlan.Problem('wells', flow_angle=30.0") and "2 wells" in repr(p)
    result = p.calculate()
    assert repr(p).endswith(", calculated)")
    assert repr(result) == f"quorlan.Result('wells', {result.z.size} rows x 21 columns)"
    line = p.pathlines(starts=[(300, 500)])[0]
    assert re.fullmatch(r"quorlan.Pathline\(forward from \(300.0, 500.0\), well \d after [\d.]+ days, \d+ points\)", repr(line))
    zone = p.capture_zones()[0]
    assert re.fullmatch(r"quorlan.CaptureZone\(well=\d, steady, area=[\d.]+, 1 rings\)", repr(zone))
    budget = quorlan.Problem("multiple").budget()
    assert re.fullmatch(r"quorlan.Budget\(recharge=[\d.]+, discharge=[\d.]+, \d+ recharge and \d+ discharge areas, "
                        r"\d+ flow systems\)", repr(budget))
    assert repr(budget.flow_systems[0]).startswith("quorlan.FlowSystem('")
    assert repr(quorlan.Refused("x")) == "Refused('x')"


def test_problem_takes_its_fields_as_keywords():
    p = quorlan.Problem("layered", nx=31, layer_conductivity=(1, 5, 1), segments=[(100, 0.01), (0, -0.01)])
    assert (p.nx, p.layer_conductivity, len(p.segments)) == (31, (1.0, 5.0, 1.0), 2)
    with pytest.raises(TypeError, match="unknown field 'nxx'"):
        quorlan.Problem("single", nxx=3)
    with pytest.raises(ValueError, match="porosity: must be above 0 and at most 1"):
        quorlan.Problem("single", porosity=2)
