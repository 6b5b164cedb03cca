#!/usr/bin/python3
"""Drawings the project writes are read by ezdxf: header, tables, entities
with every value, extended data, attributes, blocks and groups; the custom
entity's proxy graphics give its text and its filled polygon."""
import json
import math
import os
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf.proxygraphic import ProxyGraphic

TOOL = os.path.join(os.environ.get("QV_BIN", "."), "dxf_tool")
failures = []


def expect(cond, what):
    if not cond:
        failures.append(what)


def close(a, b):
    if isinstance(a, (tuple, list)) or hasattr(a, "x"):
        a, b = tuple(a), tuple(b)
        return len(a) == len(b) and all(math.isclose(x, y, abs_tol=1e-9) for x, y in zip(a, b))
    return math.isclose(a, b, abs_tol=1e-9)


def file_handles(path):
    """Every handle (group codes 5 and 105) of a DXF file."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    return [int(lines[i + 1].strip(), 16) for i in range(0, len(lines) - 1, 2)
            if lines[i].strip() in (b"5", b"105") and (i < 2 or lines[i - 1].strip() != b"$HANDSEED")]


def check(path):
    dumped = json.loads(subprocess.run([TOOL, "dump", path], check=True, capture_output=True, text=True).stdout)
    dumped = dumped["entities"]
    doc = ezdxf.readfile(path)
    expect(doc.dxfversion == "AC1015", f"version {doc.dxfversion}")
    expect(doc.header["$DWGCODEPAGE"] == "ANSI_936", f"code page {doc.header['$DWGCODEPAGE']}")
    expect(doc.encoding in ("gbk", "cp936"), f"encoding {doc.encoding}")

    expect(doc.layers.get("轮廓线").color == 1, "layer 轮廓线 colour")
    expect(doc.layers.get("标注").color == 3, "layer 标注 colour")
    expect("QV_XDATA_TEST" in doc.appids, "appid QV_XDATA_TEST")

    msp = doc.modelspace()
    ents = list(msp)
    types = [e.dxftype() for e in ents]
    expect(types == ["LINE", "ARC", "CIRCLE", "LWPOLYLINE", "POINT", "TEXT", "INSERT", "ACAD_PROXY_ENTITY",
                     "CIRCLE"], f"types {types}")
    if len(ents) != 9:
        return
    line, arc, circle, pline, point, text, insert, proxy, tilted = ents
    # Object coordinates by ezdxf's arbitrary axis rule give the project's world centre.
    expect(close(tilted.dxf.extrusion, (0.6, 0, 0.8)), "tilted normal")
    expect(close(tilted.ocs().to_wcs(tilted.dxf.center), (1, 2, 3)), f"tilted centre {tilted.dxf.center}")
    expect(int(doc.header["$HANDSEED"], 16) > max(file_handles(path)), "handseed above every handle")
    expect(close(doc.header["$EXTMIN"][:2], (-4.25, -3.5)), f"extmin {doc.header['$EXTMIN']}")
    expect(close(doc.header["$INSBASE"], (1.5, -2, 0.25)), f"insbase {doc.header['$INSBASE']}")

    expect(line.dxf.layer == "轮廓线" and line.dxf.color == 5, "line layer and colour")
    expect(close(line.dxf.start, (0, 0, 0)) and close(line.dxf.end, (10.25, -3.5, 0.125)), "line points")
    xd = [(t.code, t.value) for t in line.get_xdata("QV_XDATA_TEST")]
    want = [(1000, "说明 text"), (1002, "{"), (1070, -12), (1071, 123456789), (1040, 2.75), (1041, 3.5),
            (1042, 0.5), (1003, "标注"), (1005, line.dxf.handle), (1004, b"\x01\x02\xfe"),
            (1010, (1.0, 2.0, 3.0)), (1011, (4.0, 5.0, 6.0)), (1012, (0.5, 0.25, 0.0)),
            (1013, (0.0, 0.0, 1.0)), (1002, "}")]
    expect(len(xd) == len(want), f"xdata {xd}")
    for (c1, v1), (c2, v2) in zip(xd, want):
        ok = c1 == c2 and (close(v1, v2) if isinstance(v2, (tuple, float)) else v1 == v2)
        expect(ok, f"xdata item {c1} {v1!r}, expected {c2} {v2!r}")

    expect(close(arc.dxf.center, (5, 5, 0)) and close(arc.dxf.radius, 2.5), "arc centre and radius")
    expect(close(arc.dxf.start_angle, math.degrees(0.5)) and close(arc.dxf.end_angle, math.degrees(5.25)),
           "arc angles")
    expect(close(circle.dxf.center, (-3, 4, 0)) and close(circle.dxf.radius, 1.25), "circle")
    expect(pline.closed, "polyline closed")
    expect([tuple(round(v, 9) for v in p) for p in pline.get_points("xyb")] ==
           [(0, 0, 0), (20, 0, 0.5), (20, 10, 0), (0, 10, -1)], f"polyline {pline.get_points('xyb')}")
    expect(close(point.dxf.location, (7, 8, 0.5)), "point")
    expect(text.dxf.text == "石材编号 A-01" and text.dxf.layer == "标注", "text string and layer")
    # Centred text: the alignment point is the anchor; the start point is the
    # one the project computed from it.
    expect(close(text.dxf.align_point, (14, 15, 0)), "text alignment point")
    expect(close(text.dxf.insert, dumped[5]["position"]), f"text start point {text.dxf.insert}")
    expect(close(text.dxf.height, 2.5) and close(text.dxf.rotation, math.degrees(0.5)), "text height, rotation")
    expect(close(text.dxf.width, 0.8) and close(text.dxf.oblique, math.degrees(0.25)), "text width, oblique")
    expect(text.dxf.halign == 1 and text.dxf.valign == 2, "text alignment")

    expect(insert.dxf.name == "TB_标题" and close(insert.dxf.insert, (50, 60, 0)), "insert name and point")
    expect(close((insert.dxf.xscale, insert.dxf.yscale, insert.dxf.zscale), (2, 3, 1)), "insert scale")
    expect(close(insert.dxf.rotation, math.degrees(0.75)), "insert rotation")
    attribs = [(a.dxf.tag, a.dxf.text, a.dxf.height) for a in insert.attribs]
    expect(attribs == [("名称", "大理石", 7.0)], f"attribs {attribs}")

    block = doc.blocks.get("TB_标题")
    expect(block is not None, "block TB_标题")
    if block is not None:
        expect(close(block.block.dxf.base_point, (1, 1, 0)), "block base point")
        btypes = [e.dxftype() for e in block]
        expect(btypes == ["LINE", "ATTDEF"], f"block entities {btypes}")
        defs = [(d.dxf.tag, d.dxf.prompt, d.dxf.text) for d in block.query("ATTDEF")]
        expect(defs == [("名称", "输入名称", "默认")], f"attdefs {defs}")

    groups = {name: g for name, g in doc.groups}
    slabs = groups.get("SLABS")
    expect(slabs is not None, f"group SLABS in {list(groups)}")
    if slabs is not None:
        # ezdxf keeps a group's members unordered; the order is checked by the project's own tests.
        members = sorted(e.dxf.handle for e in slabs)
        expect(members == sorted([line.dxf.handle, text.dxf.handle]), f"SLABS members {members}")
        expect(slabs.dxf.description == "石材组", "SLABS description")
    anon = [g for n, g in groups.items() if n.startswith("*")]
    expect(len(anon) == 1 and [e.dxf.handle for e in anon[0]] == [text.dxf.handle], "anonymous group")

    # The custom entity, as other programs show it.
    expect(proxy.dxf.layer == "标注", "proxy layer")
    classes = [c.dxf.name for c in doc.classes]
    expect("ACDXFTESTLABEL" in classes, f"classes {classes}")
    expect(proxy.proxy_graphic is not None, "proxy graphics loaded")
    if proxy.proxy_graphic:
        virtual = list(proxy.virtual_entities())
        same = [e.dxftype() for e in ProxyGraphic(proxy.proxy_graphic, doc).virtual_entities()]
        expect(same == [e.dxftype() for e in virtual], "proxy graphics decode alike")
        vtypes = [e.dxftype() for e in virtual]
        expect(vtypes == ["HATCH", "TEXT"], f"proxy graphics {vtypes}")
        texts = [e for e in virtual if e.dxftype() == "TEXT"]
        if texts:
            t = texts[0]
            expect(t.dxf.text == "A-01 石材", f"proxy text {t.dxf.text!r}")
            expect(close(t.dxf.insert, (30, 40, 0)) and close(t.dxf.height, 2.0), "proxy text place")
            expect(close(t.dxf.width, 0.8), "proxy text width")
        hatches = [e for e in virtual if e.dxftype() == "HATCH"]
        if hatches:
            h = hatches[0]
            expect(h.dxf.solid_fill == 1 and h.dxf.color == 2, "proxy polygon filled, colour 2")
            verts = [tuple(v) for v in h.paths[0].vertices] if hasattr(h.paths[0], "vertices") else []
            expect(len(verts) in (4, 5) and close(verts[0][:2], (29, 39)), f"proxy polygon {verts}")

    # Last: the audit may change what it repairs.
    auditor = doc.audit()
    expect(not auditor.has_errors, f"audit errors: {[str(e.message) for e in auditor.errors]}")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "sample.dxf")
        subprocess.run([TOOL, "sample", path], check=True)
        check(path)
        # Read and written again by the project: ezdxf sees the same drawing.
        again = os.path.join(tmp, "again.dxf")
        subprocess.run([TOOL, "copy", path, again], check=True)
        check(again)
    for f in failures:
        print("FAIL", f)
    print(f"2 drawings checked, {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
