"""QV_AUTONUM end to end in qvhost on a plan made with ezdxf, against
shapely's polygonize of the same linework: every face wholly inside the
window gets one label inside it, in reading order in the frame of the label
angle, measured as the face's extents in that frame; the slab outside the
window and the one across its edge get none. The same plan turned by 30
degrees and numbered at 30 degrees gives the same rows."""
import functools
import math
import os
import sys
import tempfile

import ezdxf
from shapely import affinity
from shapely.geometry import LineString, Point, box
from shapely.ops import polygonize, unary_union

from check_layout_qvhost import SETTINGS as LAYOUT_SETTINGS
from check_layout_qvhost import check, failures, labels, run

# The layout check's line filters, with room for slabs up to 1200 wide.
SETTINGS = LAYOUT_SETTINGS.replace("MaxWidth=300\n", "MaxWidth=3000\n").replace("Error=0.5\n", "Error=2\n")

# The plan in its own frame: polylines (closed), a circle, a slab outside the
# window and one across its right edge (x = 2700).
RECTS = [(0, 0, 600, 600), (603, 0, 1803, 600), (1806, 0, 2406, 600),
         (0, 603, 600, 1003), (603, 603, 1203, 1003),
         (603, 1006, 1203, 1606),
         (4000, 0, 4600, 600), (2409, 1006, 3009, 1606)]
L_SHAPE = [(1206, 603), (2406, 603), (2406, 1003), (1806, 1003), (1806, 1603), (1206, 1603)]
CIRCLE = ((300, 1306), 280)
WINDOW = (-100, -100, 2700, 1700)


def turned(p, degrees):
    a = math.radians(degrees)
    return (p[0] * math.cos(a) - p[1] * math.sin(a), p[0] * math.sin(a) + p[1] * math.cos(a))


def make_plan(path, degrees):
    """The plan turned by degrees about the origin; its linework for shapely."""
    doc = ezdxf.new("R2000")
    doc.layers.add("SLAB")
    msp = doc.modelspace()
    lines = []
    rings = [[(x0, y0), (x1, y0), (x1, y1), (x0, y1)] for x0, y0, x1, y1 in RECTS] + [L_SHAPE]
    for ring in rings:
        pts = [turned(p, degrees) for p in ring]
        msp.add_lwpolyline(pts, close=True, dxfattribs={"layer": "SLAB"})
        lines.append(LineString(pts + [pts[0]]))
    centre = turned(CIRCLE[0], degrees)
    msp.add_circle(centre, CIRCLE[1], dxfattribs={"layer": "SLAB"})
    lines.append(Point(centre).buffer(CIRCLE[1], 720).exterior)
    doc.saveas(path)
    return lines


def reading_order(bounds):
    """Down by top edges, each box joins the row whose highest box it
    overlaps by more than half the lower height (the most where several
    do) or starts one; within a row by left edges, the higher first where
    they are level."""
    rows = []  # [leader, members]
    for i in sorted(range(len(bounds)), key=lambda i: -bounds[i][3]):
        b = bounds[i]
        best, best_overlap = None, 0
        for row in rows:
            o = bounds[row[0]]
            overlap = min(b[3], o[3]) - max(b[1], o[1])
            if overlap > 0.5 * min(b[3] - b[1], o[3] - o[1]) and overlap > best_overlap:
                best, best_overlap = row, overlap
        if best is None:
            rows.append([i, [i]])
        else:
            best[1].append(i)

    def before(i, j):
        if abs(bounds[i][0] - bounds[j][0]) > 1e-6:
            return -1 if bounds[i][0] < bounds[j][0] else 1
        return -1 if bounds[i][3] > bounds[j][3] else 1
    return [i for row in rows for i in sorted(row[1], key=functools.cmp_to_key(before))]


def one_case(tmp, degrees):
    name = "turned%d" % degrees
    sysdir = os.path.join(tmp, name)
    os.makedirs(sysdir)
    with open(os.path.join(sysdir, "Config.ini"), "wb") as f:
        f.write(SETTINGS.replace("\n", "\r\n").encode("gbk"))
    plan = os.path.join(sysdir, "plan.dxf")
    lines = make_plan(plan, degrees)
    faces = list(polygonize(unary_union(lines)))
    # The window in user coordinates: a UCS turned with the plan.
    window = affinity.rotate(box(*WINDOW), degrees, origin=(0, 0))
    inside = [f for f in faces if window.contains(f)]
    check(len(inside) == 8, "%s: shapely finds 8 faces in the window, got %d" % (name, len(inside)))
    check(any(f.intersects(window.exterior) for f in faces), "%s: a slab lies across the window's edge" % name)
    check(any(f.disjoint(window) for f in faces), "%s: a slab lies outside the window" % name)

    ucs = "UCS\nZ\n%d\n" % degrees if degrees else ""
    out = os.path.join(sysdir, "out.dxf")
    transcript = run(sysdir, ucs + "qa\n~set 226 %d\n~click 1\n%d,%d\n%d,%d\n" % ((degrees,) + WINDOW), plan, out)
    got = labels(out)
    check("共编号%d块板" % len(inside) in transcript, "%s: the count is printed" % name)

    # Each label in one face of the window, each face labelled once.
    frame = [affinity.rotate(f, -degrees, origin=(0, 0)).bounds for f in inside]
    owner = []
    for l in got:
        hits = [i for i, f in enumerate(inside) if f.contains(Point(l["position"][:2]))]
        check(len(hits) == 1, "%s: label %s lies in one face of the window: %r" % (name, l["numberText"], hits))
        owner.append(hits[0] if hits else -1)
    check(sorted(owner) == list(range(len(inside))), "%s: every face labelled once: %r" % (name, owner))
    check(owner == reading_order(frame), "%s: reading order %r, expected %r" % (name, owner, reading_order(frame)))
    check([l["numberText"] for l in got] == [str(i + 1) for i in range(len(got))], "%s: numbers 1 up" % name)
    for l, i in zip(got, owner):
        if i < 0:
            continue
        x0, y0, x1, y1 = frame[i]
        check(abs(l["planerWidth"] - (x1 - x0)) < 0.01 and abs(l["planerHeight"] - (y1 - y0)) < 0.01,
              "%s: label %s measures %r x %r, the face %r x %r" % (name, l["numberText"], l["planerWidth"],
                                                                  l["planerHeight"], x1 - x0, y1 - y0))
        check(abs(l["angle"] - degrees) < 1e-9, "%s: label %s at the dialog's angle" % (name, l["numberText"]))


def main():
    tmp = tempfile.mkdtemp(prefix="qv-autonum-")
    for degrees in (0, 30):
        one_case(tmp, degrees)
    if failures:
        sys.exit(1)
    print("ok")


main()
