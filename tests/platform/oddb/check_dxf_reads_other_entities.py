#!/usr/bin/python3
"""Drawings with entities and objects the project does not model (polylines
with vertices, 3D faces, solids, multi-line text, splines, hatches, ellipses,
dimensions, extra layouts), written by ezdxf as R12, R2000 and R2018: the
project reads them, keeps every entity in its order (those it does not model
as they were read), and what it writes back is read by ezdxf without audit
errors, with the same entities under the same handles."""
import json
import os
import subprocess
import sys
import tempfile

import ezdxf

TOOL = os.path.join(os.environ.get("QV_BIN", "."), "dxf_tool")


def drawing(version):
    doc = ezdxf.new(version, setup=True)
    msp = doc.modelspace()
    msp.add_line((0, 0), (1, 1))
    msp.add_polyline2d([(0, 0), (1, 0), (1, 1)])
    msp.add_polyline3d([(0, 0, 0), (1, 0, 1)])
    msp.add_text("kept", dxfattribs={"height": 2})
    msp.add_solid([(0, 0), (1, 0), (0, 1)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (0, 1, 0)])
    if version != "R12":
        msp.add_mtext("multi\\Pline")
        msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)])
        msp.add_ellipse((0, 0), (2, 0), 0.5)
        msp.add_linear_dim(base=(0, 2), p1=(0, 0), p2=(3, 0)).render()
        msp.add_lwpolyline([(0, 0), (5, 5)])
        doc.layouts.new("Extra").add_circle((1, 1), 1)
    block = doc.blocks.new("B")
    block.add_circle((0, 0), 1)
    msp.add_blockref("B", (3, 3))
    return doc


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for version in ("R12", "R2000", "R2018"):
            path = os.path.join(tmp, f"{version}.dxf")
            drawing(version).saveas(path)
            run = subprocess.run([TOOL, "dump", path], capture_output=True, text=True)
            if run.returncode != 0:
                failures.append(f"{version}: not read: {run.stderr.strip()}")
                continue
            got = json.loads(run.stdout)
            types = [e["type"] for e in got["entities"]]
            source = ezdxf.readfile(path)
            want = [e.dxftype() for e in source.modelspace()]
            handles = [e.dxf.handle for e in source.modelspace()]
            if types != want:
                failures.append(f"{version}: entities {types}, expected {want}")
            if "B" not in got["blocks"] or [e["type"] for e in got["blocks"]["B"]["entities"]] != ["CIRCLE"]:
                failures.append(f"{version}: block B {got['blocks'].get('B')}")
            copy = os.path.join(tmp, f"{version}_copy.dxf")
            run = subprocess.run([TOOL, "copy", path, copy], capture_output=True, text=True)
            if run.returncode != 0:
                failures.append(f"{version}: not written: {run.stderr.strip()}")
                continue
            doc = ezdxf.readfile(copy)
            again = [e.dxftype() for e in doc.modelspace()]
            if again != want:
                failures.append(f"{version}: written back as {again}")
            if [e.dxf.handle for e in doc.modelspace()] != handles:
                failures.append(f"{version}: handles {[e.dxf.handle for e in doc.modelspace()]}, expected {handles}")
            auditor = doc.audit()
            if auditor.has_errors:
                failures.append(f"{version}: audit errors {[str(e.message) for e in auditor.errors]}")
    for f in failures:
        print("FAIL", f)
    print(f"3 drawings read and written, {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
