"""The install: `cmake --install` into a scratch folder lays out a complete program, as the package does."""

import gzip
import os
import pathlib
import struct
import subprocess
import sys

import pytest

BUILD = pathlib.Path(os.environ["QUORLAN_BUILD_DIR"])
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
EXAMPLES = ["toth-local", "toth-regional", "single-slope", "layered-middle", "layered-bottom",
            "section-toth-anisotropic", "section-two-layers", "section-decay-profile", "well-capture", "doublet",
            "two-wells"]


def run(*command, env=None, check=True):
    done = subprocess.run([str(c) for c in command], capture_output=True, text=True, env=env, timeout=120)
    if check:
        assert done.returncode == 0, f"{command}: {done.stdout}{done.stderr}"
    return done


@pytest.fixture(scope="module")
def usr(tmp_path_factory):
    root = tmp_path_factory.mktemp("install")
    run("cmake", "--install", BUILD, "--prefix", "/usr", env={**os.environ, "DESTDIR": str(root)})
    return root / "usr"


def test_every_file_is_in_its_place(usr):
    expected = [
        "bin/quorlan", "bin/quorlan-cli",
        "lib/python3/dist-packages/quorlan/__init__.py", "lib/python3/dist-packages/quorlan/__init__.pyi",
        "lib/python3/dist-packages/quorlan/py.typed", "lib/python3/dist-packages/quorlan/plot.py",
        "share/doc/quorlan/python/README.md", "share/doc/quorlan/python/examples/flow_net.py",
        "share/applications/quorlan.desktop", "share/mime/packages/quorlan.xml",
        "share/icons/hicolor/scalable/apps/quorlan.svg",
        "share/icons/hicolor/scalable/mimetypes/application-x-quorlan.svg",
        "share/metainfo/org.quorlan.Quorlan.metainfo.xml",
        "share/man/man1/quorlan.1.gz", "share/man/man1/quorlan-cli.1.gz",
        "share/bash-completion/completions/quorlan-cli",
        "share/doc/quorlan/copyright", "share/doc/quorlan/changelog.gz",
        "share/quorlan/examples/index",
    ]
    expected += [f"share/quorlan/examples/{name}.{ext}" for name in EXAMPLES for ext in ["qlf", "txt"]]
    missing = [path for path in expected if not (usr / path).is_file()]
    assert missing == []
    assert list((usr / "lib/python3/dist-packages/quorlan").glob("_quorlan.cpython-*.so"))
    for program in ["bin/quorlan", "bin/quorlan-cli"]:
        assert os.access(usr / program, os.X_OK)


@pytest.mark.parametrize("context, name", [("apps", "quorlan"), ("mimetypes", "application-x-quorlan")])
def test_png_icons_have_the_size_of_their_folder(usr, context, name):
    for size in ICON_SIZES:
        png = (usr / f"share/icons/hicolor/{size}x{size}/{context}/{name}.png").read_bytes()
        assert png[:8] == b"\x89PNG\r\n\x1a\n"
        assert struct.unpack(">II", png[16:24]) == (size, size)


def test_desktop_metadata_validates(usr):
    metainfo = usr / "share/metainfo/org.quorlan.Quorlan.metainfo.xml"
    run("appstreamcli", "validate", "--no-net", metainfo)
    text = metainfo.read_text()
    for part in ["<id>org.quorlan.Quorlan</id>", "<metadata_license>MIT</metadata_license>",
                 "<project_license>MIT</project_license>",
                 '<launchable type="desktop-id">quorlan.desktop</launchable>']:
        assert part in text
    validated = run("desktop-file-validate", usr / "share/applications/quorlan.desktop")
    assert validated.stdout + validated.stderr == ""


def test_copyright_and_changelog(usr):
    copyright = (usr / "share/doc/quorlan/copyright").read_text()
    assert copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    assert "License: MIT" in copyright
    with gzip.open(usr / "share/doc/quorlan/changelog.gz", "rt") as changelog:
        assert changelog.readline().startswith("quorlan (1.0) ")
    licence = pathlib.Path(os.environ["QUORLAN_SOURCE_DIR"], "LICENSE").read_text()
    assert licence.startswith("MIT License")


@pytest.mark.parametrize("page, must_hold", [
    ("quorlan.1.gz", ["quorlan - compute and draw flow nets", "/Unregister", "File > Examples",
                      "Python module quorlan", "/usr/share/doc/quorlan/python/README.md"]),
    ("quorlan-cli.1.gz", ["quorlan-cli - compute groundwater flow nets without a window", "--example NAME",
                          "--list-examples", "/usr/share/quorlan/examples", "import quorlan",
                          "/usr/share/doc/quorlan/python/examples"]),
])
def test_manual_pages_render_without_warnings(usr, page, must_hold):
    env = {**os.environ, "MANWIDTH": "200", "LC_ALL": "C.UTF-8"}
    rendered = run("man", "--warnings", "-E", "UTF-8", "-l", usr / "share/man/man1" / page, env=env)
    assert rendered.stderr == ""
    text = rendered.stdout.replace("\u2010", "-").replace("\u2212", "-")
    for part in must_hold:
        assert part in text, part


COMPLETE = r'''
source /usr/share/bash-completion/bash_completion
source "$1"
shift
COMP_WORDS=("$@"); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
_quorlan_cli "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''


@pytest.mark.parametrize("words, expected", [
    (["--prob"], ["--probability-map", "--probe", "--problem"]),
    (["--rech"], ["--recharge", "--recharge-area"]),
    (["--aquifer", "u"], ["unconfined"]),
    (["--real"], ["--realization-table", "--realizations"]),
    (["--pic"], ["--picture"]),
    (["--cont"], ["--contours"]),
    (["--problem", "s"], ["section", "single"]),
    (["--example", "t"], ["toth-local", "toth-regional", "two-wells"]),
    (["--set", "well_"], []),
    (["--set", "wellDomainX"], ["wellDomainXMax=", "wellDomainXMin="]),
])
def test_bash_completion_offers_options_problems_examples_and_fields_each_once(usr, words, expected):
    completion = usr / "share/bash-completion/completions/quorlan-cli"
    done = run("bash", "-c", COMPLETE, "complete", completion, usr / "bin/quorlan-cli", *words)
    assert sorted(filter(None, done.stdout.split("\n"))) == expected


def test_installed_programs_and_module_run(usr, tmp_path):
    cli = usr / "bin/quorlan-cli"
    listed = run(cli, "--list-examples").stdout.splitlines()
    assert [line.split("\t")[0] for line in listed] == EXAMPLES
    picture = tmp_path / "toth.png"
    run(cli, "--example", "toth-regional", "--picture", picture)
    assert picture.read_bytes()[:4] == b"\x89PNG"
    script = ("import quorlan, sys; r = quorlan.Problem('layered').calculate(); "
              "assert quorlan.__file__.startswith(sys.argv[1]); print(r.head.shape)")
    env = {**os.environ, "PYTHONPATH": str(usr / "lib/python3/dist-packages")}
    shown = run(sys.executable, "-c", script, usr, env=env)
    assert shown.stdout.strip() == "(51, 51)"
