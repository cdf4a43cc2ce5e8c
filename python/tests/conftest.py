"""Shared helpers: the batch command the module is compared with, and scratch files."""

import os
import subprocess

import pytest

import quorlan

# Every kind of the registry.
PROBLEM_TYPES = list(quorlan.Problem.problem_types)


@pytest.fixture(scope="session")
def cli():
    """Runs quorlan-cli with the given arguments and returns its standard output."""
    path = os.environ.get("QUORLAN_CLI")
    assert path and os.access(path, os.X_OK), "QUORLAN_CLI must name the built quorlan-cli"

    def run(*arguments):
        done = subprocess.run([path, *map(str, arguments)], capture_output=True, text=True, timeout=120)
        assert done.returncode == 0, done.stderr
        return done.stdout

    return run
