"""qvhost dump: the fields of each entity type exactly as the contract names
them, in drawing order, groups last, and numbers in their shortest exact text."""
import json
import math
import os
import re
import shutil

import ezdxf

import e2e
from e2e import check, near

COMMON = ["handle", "type", "layer", "color", "linetype", "xdata"]
FIELDS = {
    "LINE": ["start", "end"],
    "ARC": ["center", "radius", "startAngle", "endAngle"],
    "CIRCLE": ["center", "radius"],
    "LWPOLYLINE": ["closed", "vertices"],
    "POINT": ["position"],
    "TEXT": ["text", "position", "alignment", "height", "rotation", "widthFactor", "oblique", "style", "horzMode",
             "vertMode"],
    "INSERT": ["name", "position", "scale", "rotation", "attribs"],
    "ACSLABTAG": ["prefix", "numberText", "suffix", "alpha", "arrow", "textStyle", "paperScale", "textHeight",
                  "widthFactor", "angle", "lean", "horzMode", "vertMode", "position", "planerEdge", "planerWidth",
                  "planerHeight", "area", "zzUp", "zzDown", "zzLeft", "zzRight"],
}
ATTRIB_FIELDS = ["tag", "text", "position", "alignment", "horzMode", "vertMode", "widthFactor", "height"]
GROUP_FIELDS = ["type", "name", "anonymous", "members"]


def make_fixture(path):
    doc = ezdxf.new("R2000")
    doc.layers.new("L1", dxfattribs={"color": 3})
    doc.styles.new("S2", dxfattribs={"font": "txt"})
    doc.appids.new("APP1")
    msp = doc.modelspace()
    h = {}
    h["line"] = msp.add_line((0.1, 0.2, 0.3), (1 / 3, 2 / 3, 0), dxfattribs={"layer": "L1", "color": 1})
    h["line"].set_xdata("APP1", [(1000, "名"), (1040, 1e-7), (1070, -3), (1071, 70000), (1010, (1, 2, 3))])
    h["arc"] = msp.add_arc((1, 2), 3, 30, 270)
    h["circle"] = msp.add_circle((5, 5), 123456789.125, dxfattribs={"linetype": "DASHED"})
    h["poly"] = msp.add_lwpolyline([(0, 0, 0.5), (10, 0, 0), (10, 10, -1)], format="xyb", close=False)
    h["point"] = msp.add_point((-1.5, 2.25, 1e-12))
    h["point"].set_xdata("APP1", [(1040, 1e20), (1041, 0.0001), (1042, -2.5e-300), (1040, 100000)])
    h["text"] = msp.add_text("石材 \"q\"", dxfattribs={"height": 2, "rotation": 30, "width": 0.7, "oblique": 15,
                                                     "style": "S2", "halign": 2, "valign": 1, "insert": (5, 5),
                                                     "align_point": (5, 5)})
    block = doc.blocks.new("B1")
    block.add_line((0, 0), (1, 0))
    block.add_attdef("T1", (0, 0), "def", dxfattribs={"height": 1.5})
    block.add_attdef("T2", (0, -2), "two", dxfattribs={"height": 1})
    h["insert"] = msp.add_blockref("B1", (10, 10), dxfattribs={"xscale": 2, "yscale": 3, "zscale": 4,
                                                                "rotation": 45})
    h["insert"].add_attrib("T1", "val", (12, 12), dxfattribs={"height": 1.5, "width": 0.9})
    h["insert"].add_attrib("T2", "第二", (13, 13), dxfattribs={"height": 1, "halign": 1, "valign": 2,
                                                               "align_point": (13, 13)})
    named = doc.groups.new("NAMED")
    named.extend([h["line"], h["circle"]])
    anonymous = doc.groups.new()
    anonymous.extend([h["text"], h["insert"]])
    doc.saveas(path)
    return doc, h


def number_tokens(raw):
    """Every number written in the raw JSON text (outside strings)."""
    without_strings = re.sub(r'"(\\.|[^"\\])*"', '""', raw)
    return re.findall(r"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?", without_strings)


def canonical(value):
    """The shortest digits that read back (Python's repr) without ".0"."""
    r = repr(value)
    return r[:-2] if r.endswith(".0") else r


def shortest(token):
    """The token reads back as a double and no other text of it is shorter."""
    return len(token) <= len(canonical(float(token)))


def main():
    with e2e.Work() as w:
        fixture = w.file("all.dxf")
        doc, h = make_fixture(fixture)
        status, raw, err = e2e.run(["dump", fixture, "--modules", w.nomods])
        check(status == 0, "dump exits 0: %s" % err)
        records = [json.loads(l) for l in raw.splitlines()]
        order = ["line", "arc", "circle", "poly", "point", "text", "insert"]
        check([r.get("handle") for r in records[:7]] == [h[k].dxf.handle for k in order],
              "entities in drawing order: %r" % [r.get("handle") for r in records])
        for r in records[:7]:
            check(list(r.keys()) == COMMON + FIELDS[r["type"]], "%s fields: %r" % (r["type"], list(r.keys())))
        groups = records[7:]
        check(len(groups) == 2 and all(g["type"] == "GROUP" for g in groups), "groups after the entities: %r" % groups)
        groups.sort(key=lambda g: g["anonymous"])  # the named one first
        for g in groups:
            check(list(g.keys()) == GROUP_FIELDS, "group fields: %r" % list(g.keys()))
        by = dict(zip(order, records))

        line = by["line"]
        check(line["layer"] == "L1" and line["color"] == 1 and line["linetype"] == "ByLayer", "line: %r" % line)
        check(line["start"] == [0.1, 0.2, 0.3] and line["end"] == [1 / 3, 2 / 3, 0], "line ends exact: %r" % line)
        check(line["xdata"] == [[1001, "APP1"], [1000, "名"], [1040, 1e-7], [1070, -3], [1071, 70000],
                                [1010, [1, 2, 3]]], "xdata: %r" % line["xdata"])
        arc = by["arc"]
        check(arc["center"] == [1, 2, 0] and arc["radius"] == 3, "arc: %r" % arc)
        check(near(arc["startAngle"], math.radians(30), 1e-15) and near(arc["endAngle"], math.radians(270), 1e-15),
              "arc angles in radians: %r" % arc)
        circle = by["circle"]
        check(circle["radius"] == 123456789.125 and circle["linetype"] == "DASHED", "circle: %r" % circle)
        poly = by["poly"]
        check(poly["closed"] is False and poly["vertices"] == [[0, 0, 0.5], [10, 0, 0], [10, 10, -1]],
              "polyline vertices x, y, bulge: %r" % poly)
        check(by["point"]["position"] == [-1.5, 2.25, 1e-12], "point: %r" % by["point"])
        check(by["point"]["xdata"] == [[1001, "APP1"], [1040, 1e20], [1041, 0.0001], [1042, -2.5e-300],
                                       [1040, 100000]], "reals read back exactly: %r" % by["point"]["xdata"])
        text = by["text"]
        check(text["text"] == "石材 \"q\"" and text["style"] == "S2" and text["height"] == 2, "text: %r" % text)
        check(near(text["rotation"], math.radians(30), 1e-15) and near(text["oblique"], math.radians(15), 1e-15),
              "text angles in radians: %r" % text)
        check(text["widthFactor"] == 0.7 and text["horzMode"] == 2 and text["vertMode"] == 1
              and text["alignment"] == [5, 5, 0], "text alignment: %r" % text)
        ref = by["insert"]
        check(ref["name"] == "B1" and ref["position"] == [10, 10, 0] and ref["scale"] == [2, 3, 4], "insert: %r" % ref)
        check(near(ref["rotation"], math.pi / 4, 1e-15), "insert rotation in radians: %r" % ref["rotation"])
        check(len(ref["attribs"]) == 2, "two attributes: %r" % ref["attribs"])
        for a in ref["attribs"]:
            check(list(a.keys()) == ATTRIB_FIELDS, "attribute fields: %r" % list(a.keys()))
        if len(ref["attribs"]) == 2:
            a1, a2 = ref["attribs"]
            check(a1["tag"] == "T1" and a1["text"] == "val" and a1["position"] == [12, 12, 0]
                  and a1["height"] == 1.5 and a1["widthFactor"] == 0.9, "first attribute: %r" % a1)
            check(a2["tag"] == "T2" and a2["text"] == "第二" and a2["horzMode"] == 1 and a2["vertMode"] == 2
                  and a2["alignment"] == [13, 13, 0], "second attribute: %r" % a2)
        if len(groups) == 2:
            check(groups[0] == {"type": "GROUP", "name": "NAMED", "anonymous": False,
                                "members": [h["line"].dxf.handle, h["circle"].dxf.handle]}, "named group: %r" % groups[0])
            check(groups[1]["anonymous"] is True and groups[1]["name"].startswith("*")
                  and groups[1]["members"] == [h["text"].dxf.handle, h["insert"].dxf.handle],
                  "anonymous group: %r" % groups[1])

        # Numbers: each reads back exactly, in the shortest text that does.
        for token in number_tokens(raw):
            check(shortest(token), "shortest form of %s" % token)
        for expected in ("0.1", "0.3333333333333333", "1e-07", "123456789.125", "1e-12", "0.5235987755982988",
                         "1e+20", "0.0001", "-2.5e-300", "100000"):
            check(re.search(r"(?<![\d.])" + re.escape(expected) + r"(?![\d])", raw) is not None,
                  "%s prints as itself" % expected)
        check("-0," not in raw and "-0]" not in raw, "no negative zero")

        # A slab label, made by the system's own command, dumps its fields;
        # without its module it is a proxy.
        sysdir = w.file("system")
        os.makedirs(sysdir)
        shutil.copy(os.path.join(e2e.SOURCE, "examples", "Config.ini"), sysdir)
        slab = ezdxf.new("R2000")
        slab.layers.new("轮廓线")
        slab.modelspace().add_lwpolyline([(0, 0), (600, 0), (600, 600), (0, 600)], close=True,
                                         dxfattribs={"layer": "轮廓线"})
        slab_path = w.file("slab.dxf")
        slab.saveas(slab_path)
        labelled = w.file("labelled.dxf")
        script = w.write("label.scr", "QL\n~click 1\nmove 260,340\n300,300\n*cancel*\n")
        status, transcript, err = e2e.run(["run", "-i", slab_path, "-s", script, "-o", labelled],
                                          env={"QUARVEL_SYSDIR": sysdir + "/"})
        check(status == 0 and err.startswith("qvhost: wrote %s (" % labelled) and err.count("\n") == 1,
              "the label script runs, its save told on stderr: %d %r" % (status, err))
        records = w.dump(labelled, e2e.BIN)
        labels = [r for r in records if r["type"] == "ACSLABTAG"]
        check(len(labels) == 1, "one label: %r" % records)
        if labels:
            label = labels[0]
            check(list(label.keys()) == COMMON + FIELDS["ACSLABTAG"], "label fields: %r" % list(label.keys()))
            check(label["position"] == [300, 300, 0] and label["planerWidth"] == 600 and label["area"] == 360000,
                  "the label measured its slab: %r" % label)
        proxies = [r for r in w.dump(labelled) if r["type"] == "ACAD_PROXY_ENTITY"]
        check(len(proxies) == 1 and proxies[0].get("originalDxfName") == "ACSLABTAG",
              "without the module a proxy: %r" % proxies)
    e2e.finish()


if __name__ == "__main__":
    main()
