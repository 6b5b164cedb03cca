"""Slabs outlined with old-style 2D POLYLINEs measure as the same slabs
outlined with LWPOLYLINEs: one point at a time and along a line, drawn
directly and inside a block, with their edge-grinding lines drawn either way;
the outlines are still there, vertex for vertex, in the saved drawing. A 3D
polyline is no outline."""
import os
import sys
import tempfile

import ezdxf

import check_layout_qvhost as layout

failures = []
FIELDS = ["planerWidth", "planerHeight", "area", "zzUp", "zzDown", "zzLeft", "zzRight"]

# Slabs as (x, y, bulge) vertices of a closed outline, with a point inside.
SLABS = [
    ("square", [(0, 0, 0), (100, 0, 0), (100, 100, 0), (0, 100, 0)], (50, 50)),
    ("arched right edge", [(120, 0, 0), (200, 0, 0.3), (200, 80, 0), (120, 80, 0)], (160, 40)),
    ("L-shaped", [(250, 0, 0), (350, 0, 0), (350, 40, 0), (290, 40, 0), (290, 90, 0), (250, 90, 0)], (270, 20)),
]


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)


def add_outline(space, old, vertices, layer):
    attribs = {"layer": layer}
    if old:
        space.add_polyline2d([(x, y, 0, 0, b) for x, y, b in vertices], format="xyseb", close=True,
                             dxfattribs=attribs)
    else:
        space.add_lwpolyline(vertices, format="xyb", close=True, dxfattribs=attribs)


def make_plan(path, old, in_block):
    doc = ezdxf.new("R2000")
    doc.layers.add("SLAB")
    doc.layers.add("GRIND")
    msp = doc.modelspace()
    space = doc.blocks.new("SLABS") if in_block else msp
    for _, vertices, _ in SLABS:
        add_outline(space, old, vertices, "SLAB")
    # The square's bottom edge is ground; the grinding line is open.
    if old:
        space.add_polyline2d([(0, 0), (100, 0)], dxfattribs={"layer": "GRIND"})
    else:
        space.add_lwpolyline([(0, 0), (100, 0)], dxfattribs={"layer": "GRIND"})
    if in_block:
        msp.add_blockref("SLABS", (0, 0))
    doc.saveas(path)


def measured(tmp, name, plan, script):
    sysdir = layout.fresh(tmp, name)
    out = os.path.join(sysdir, "out.dxf")
    layout.run(sysdir, script, plan, out)
    return [{k: l[k] for k in FIELDS} for l in layout.labels(out)], out


POINTS = "ql\n~click 1\n" + "".join("move %r,%r\n%r,%r\n" % (p + p) for _, _, p in SLABS) + "*cancel*\n"
ALONG = "ql\n~click 251\n~click 1\n50,50\nmove 200,20\n330,20\n"


def main():
    tmp = tempfile.mkdtemp(prefix="qv-oldpoly-")
    direct = None
    for in_block in (False, True):
        where = "in a block" if in_block else "drawn directly"
        plans = {}
        for old in (False, True):
            plans[old] = os.path.join(tmp, "plan_%d_%d.dxf" % (old, in_block))
            make_plan(plans[old], old, in_block)
        direct = direct or plans[True]
        for how, script in (("one point at a time", POINTS), ("along a line", ALONG)):
            results = {}
            for old in (False, True):
                results[old] = measured(tmp, "%d_%d_%d" % (old, in_block, len(script)), plans[old], script)
            lw, _ = results[False]
            got, out = results[True]
            check(len([l for l in lw if l["planerWidth"] > 0 and l["planerHeight"] > 0]) >= 3,
                  "%s, %s: the lightweight outlines measure: %r" % (where, how, lw))
            check(got == lw, "%s, %s: 2D polylines measure %r, lightweight ones %r" % (where, how, got, lw))
            # The outlines are saved as they were read.
            doc = ezdxf.readfile(out)
            space = doc.blocks.get("SLABS") if in_block else doc.modelspace()
            outlines = [e for e in space if e.dxftype() == "POLYLINE" and e.dxf.layer == "SLAB"]
            check([[(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices] for e in outlines]
                  == [[(float(x), float(y), float(b)) for x, y, b in s[1]] for s in SLABS],
                  "%s, %s: the 2D outlines are saved whole" % (where, how))
    # The square drawn directly: the size it measures is its own.
    lw, _ = measured(tmp, "square", direct, "ql\n~click 1\nmove 50,50\n50,50\n*cancel*\n")
    check(lw and lw[0]["planerWidth"] == 100 and lw[0]["planerHeight"] == 100 and lw[0]["zzDown"] != 0,
          "a 2D square measures 100 x 100 with its ground edge: %r" % lw)

    # A 3D polyline is not an outline: nothing is measured in it.
    plan = os.path.join(tmp, "plan_3d.dxf")
    doc = ezdxf.new("R2000")
    doc.layers.add("SLAB")
    doc.modelspace().add_polyline3d([(0, 0, 0), (100, 0, 0), (100, 100, 0), (0, 100, 0)], close=True,
                                    dxfattribs={"layer": "SLAB"})
    doc.saveas(plan)
    got, _ = measured(tmp, "three_d", plan, "ql\n~click 1\nmove 50,50\n50,50\n*cancel*\n")
    check(all(l["planerWidth"] == 0 for l in got), "a 3D polyline outlines no slab: %r" % got)

    for f in failures + layout.failures:
        print("FAIL", f)
    print("old-style outlines checked, %d differences" % len(failures + layout.failures))
    return 1 if failures or layout.failures else 0


if __name__ == "__main__":
    sys.exit(main())
