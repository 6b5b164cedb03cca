#!/usr/bin/python3
"""The project reads drawings written by ezdxf (AC1015 in GBK, AC1015 with
\\U+ escapes, AC1032 in UTF-8) with every entity and value: the committed
fixtures and ones written now by the installed ezdxf."""
import json
import math
import os
import subprocess
import sys
import tempfile

SOURCE = os.environ.get("QV_SOURCE", os.path.join(os.path.dirname(__file__), "..", "..", ".."))
TOOL = os.path.join(os.environ.get("QV_BIN", "."), "dxf_tool")
FIXTURES = os.path.join(SOURCE, "tests", "platform", "oddb", "fixtures")
NAMES = ["ezdxf_ac1015_gbk.dxf", "ezdxf_ac1015_escapes.dxf", "ezdxf_ac1032_utf8.dxf"]

failures = []


def same(expected, got, where):
    if isinstance(expected, dict):
        if not isinstance(got, dict):
            failures.append(f"{where}: expected an object, got {got!r}")
            return
        for k, v in expected.items():
            if k not in got:
                failures.append(f"{where}: {k} missing")
            else:
                same(v, got[k], f"{where}.{k}")
    elif isinstance(expected, list):
        if not isinstance(got, list) or len(got) != len(expected):
            failures.append(f"{where}: expected {expected!r}, got {got!r}")
            return
        for i, (e, g) in enumerate(zip(expected, got)):
            same(e, g, f"{where}[{i}]")
    elif isinstance(expected, bool) or isinstance(expected, str):
        if expected != got:
            failures.append(f"{where}: expected {expected!r}, got {got!r}")
    elif isinstance(expected, (int, float)):
        if not isinstance(got, (int, float)) or isinstance(got, bool) or \
                not math.isclose(expected, got, rel_tol=1e-9, abs_tol=1e-9):
            failures.append(f"{where}: expected {expected!r}, got {got!r}")


def check(path, expected):
    name = os.path.basename(path)
    run = subprocess.run([TOOL, "dump", path], capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"{name}: dxf_tool failed: {run.stderr.strip()}")
        return
    got = json.loads(run.stdout)
    same({k: {"color": v} for k, v in expected["layers"].items()}, got["layers"], f"{name}: layers")
    same(expected["insbase"], got["insbase"], f"{name}: insbase")
    same(expected["entities"], got["entities"], f"{name}: entities")
    for bname, b in expected["blocks"].items():
        block = got["blocks"].get(bname)
        if block is None:
            failures.append(f"{name}: block {bname} missing")
            continue
        same(b["types"], [e["type"] for e in block["entities"]], f"{name}: block {bname}")
        same(b["attdefs"], [e for e in block["entities"] if e["type"] == "ATTDEF"], f"{name}: block {bname}")
    handles = [e["handle"] for e in got["entities"]]
    groups = [{k: v for k, v in g.items() if k != "members"} | {"members": [handles[i] for i in g["members"]]}
              for g in expected["groups"]]
    got_groups = sorted(got["groups"], key=lambda g: g["anonymous"])
    same(groups, got_groups, f"{name}: groups")


def main():
    with open(os.path.join(FIXTURES, "expected.json"), encoding="utf-8") as f:
        expected = json.load(f)
    for n in NAMES:
        check(os.path.join(FIXTURES, n), expected)
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, os.path.join(FIXTURES, "make_fixtures.py"), tmp], check=True)
        for n in NAMES:
            check(os.path.join(tmp, n), expected)
    for f in failures:
        print("FAIL", f)
    print(f"{len(NAMES) * 2} drawings read, {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
