"""The type stub describes the whole API, so that editors complete what the module has."""

import ast
import inspect
import pathlib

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


def public(cls):
    return {name for name in vars(cls) if not name.startswith("_")}


def test_the_stub_lists_every_public_name():
    classes, functions = stub_classes()
    assert set(quorlan.__all__) == set(classes) | functions
    for cls in [quorlan.Problem, quorlan.Result]:
        assert public(cls) <= classes[cls.__name__], cls.__name__
    assert set(quorlan.Problem.fields) <= classes["Problem"]


def test_every_public_name_has_a_docstring():
    for cls in [quorlan.Problem, quorlan.Result]:
        assert inspect.getdoc(cls)
        for name in public(cls) - {"fields"}:
            assert inspect.getdoc(getattr(cls, name)), f"{cls.__name__}.{name}"
    assert inspect.getdoc(quorlan.load)
    assert quorlan.Refused.__module__ == "quorlan" and quorlan.Problem.__module__ == "quorlan"
