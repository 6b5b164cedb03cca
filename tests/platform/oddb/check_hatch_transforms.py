#!/usr/bin/python3
"""Hatches made with ezdxf, transformed by the project (rotations, uniform and
uneven scales, mirrors, a turn out of the plane) and read back by ezdxf: the
boundary is ezdxf's own transform of the same hatch, edge by edge in world
coordinates, and the loops qvhost draws and measures lie on it; the pattern
lines, seed points, pattern angle and scale and the gradient's angle are the
transformed ones."""
import json
import math
import os
import subprocess
import sys
import tempfile

import ezdxf
import ezdxf.path
from ezdxf.math import OCS, ConstructionArc, Matrix44, Vec3, bulge_to_arc

TOOL = os.path.join(os.environ.get("QV_BIN", "."), "dxf_tool")
QVHOST = os.path.join(os.environ.get("QV_BIN", "."), "qvhost")
TOL = 1e-6


def fixture(msp):
    """(name, hatch) for each kind of boundary and fill."""
    made = []
    h = msp.add_hatch(color=1)  # solid, a polyline path with bulges
    h.paths.add_polyline_path([(0, 0, 0), (40, 0, 0.5), (40, 20, 0), (0, 20, -0.3)], is_closed=True)
    made.append(("solid polyline with bulges", h))

    h = msp.add_hatch(color=5)  # ANSI31, lines and arcs (one clockwise)
    h.set_pattern_fill("ANSI31", scale=2, angle=15)
    p = h.paths.add_edge_path()
    p.add_line((100, 0), (140, 0))
    p.add_arc((140, 15), 15, -90, 90)
    p.add_line((140, 30), (120, 30))
    p.add_arc((110, 30), 10, 0, 180, ccw=False)
    p.add_line((100, 30), (100, 0))
    h.set_seed_points([(110, 10)])
    made.append(("ANSI31, lines and arcs", h))

    h = msp.add_hatch(color=3)  # dashed, half an ellipse closed by a line
    h.set_pattern_fill("BRICK", scale=1.5)
    p = h.paths.add_edge_path()
    p.add_ellipse((200, 10), (30, 10), 0.4, 20, 200)
    e = p.edges[0]
    p.add_line(e.end_point, e.start_point)
    made.append(("elliptical arc edge", h))

    h = msp.add_hatch(color=4)  # a spline edge with fit points and tangents
    h.set_pattern_fill("ANSI31", scale=1)
    p = h.paths.add_edge_path()
    p.add_spline(fit_points=[(300, 0), (320, 15), (340, 5), (360, 20)],
                 control_points=[(300, 0), (310, 20), (330, 10), (350, 0), (360, 20)],
                 knot_values=[0, 0, 0, 0, 0.5, 1, 1, 1, 1], degree=3,
                 start_tangent=(1, 1), end_tangent=(1, 0))
    p.add_line((360, 20), (300, 0))
    made.append(("spline edge", h))

    h = msp.add_hatch()  # gradient fill, an island
    h.set_gradient((255, 0, 0), (0, 0, 255), rotation=20)
    h.paths.add_polyline_path([(0, 100), (60, 100), (60, 150), (0, 150)], is_closed=True, flags=1)
    h.paths.add_polyline_path([(20, 115), (40, 115), (40, 135), (20, 135)], is_closed=True, flags=16)
    made.append(("gradient with an island", h))

    h = msp.add_hatch(color=6)  # pattern with an island
    h.set_pattern_fill("ANSI31", scale=3)
    h.paths.add_polyline_path([(100, 100), (160, 100), (160, 150), (100, 150)], is_closed=True, flags=1)
    h.paths.add_polyline_path([(120, 115, 0), (140, 115, 0), (140, 135, 1), (120, 135, 1)], is_closed=True, flags=16)
    made.append(("pattern with an island", h))
    return made


def about(m, x, y):
    """m applied around the point (x, y)."""
    return Matrix44.translate(-x, -y, 0) @ m @ Matrix44.translate(x, y, 0)


MIRROR_Y = Matrix44.scale(-1, 1, 1)  # in the line x = 0
# (name, matrix, pattern angle turn in degrees or None, pattern scale factor or None)
TRANSFORMS = [
    ("rotate 30", about(Matrix44.z_rotate(math.radians(30)), 10, 5), 30, 1),
    ("rotate 90", Matrix44.z_rotate(math.radians(90)), 90, 1),
    ("scale 2", about(Matrix44.scale(2), 50, 50), 0, 2),
    ("scale 2,1", Matrix44.scale(2, 1, 1), None, None),
    ("mirror", about(MIRROR_Y, 150, 0), None, 1),
    ("mirror and rotate", MIRROR_Y @ Matrix44.z_rotate(math.radians(45)), None, 1),
    ("turn out of the plane", Matrix44.x_rotate(math.radians(90)) @ Matrix44.translate(0, 0, 7), 0, 1),
]


def wcs(h):
    ocs = OCS(h.dxf.extrusion)
    z = Vec3(h.dxf.elevation).z
    return (lambda x, y: ocs.to_wcs(Vec3(x, y, z))), (lambda x, y: ocs.to_wcs(Vec3(x, y, 0)))


def xy(p):
    return p[0], p[1]


def points_near(a, b):
    return len(a) == len(b) and all(Vec3(p).isclose(Vec3(q), abs_tol=TOL) for p, q in zip(a, b))


def edge_signature(h):
    """Each path as a list of (kind, world points): ends and middles of each
    piece, so that two ways of writing the same curve compare equal."""
    at, _ = wcs(h)
    paths = []
    for path in h.paths:
        items = []
        if path.type.name == "POLYLINE":
            vs = path.vertices
            for i, (x, y, b) in enumerate(vs):
                items.append(("vertex", [at(x, y)]))
                if b:
                    q = vs[(i + 1) % len(vs)]
                    c, a0, a1, r = bulge_to_arc((x, y), xy(q), b)
                    if a1 < a0:
                        a1 += 2 * math.pi
                    mid = (a0 + a1) / 2
                    items.append(("bulge middle", [at(c.x + r * math.cos(mid), c.y + r * math.sin(mid))]))
            paths.append(items)
            continue
        for e in path.edges:
            kind = e.type.name
            if kind == "LINE":
                items.append((kind, sorted_ends([at(*xy(e.start)), at(*xy(e.end))])))
            elif kind == "ARC":
                arc = ConstructionArc(e.center, e.radius, e.start_angle, e.end_angle)
                mid = math.radians(e.start_angle + arc.angle_span / 2)
                items.append((kind, sorted_ends([at(*arc.start_point), at(*arc.end_point)]) +
                              [at(e.center.x + e.radius * math.cos(mid), e.center.y + e.radius * math.sin(mid)),
                               at(*xy(e.center))]))
            elif kind == "ELLIPSE":
                el = e.construction_tool()
                span = (el.end_param - el.start_param) % (2 * math.pi) or 2 * math.pi
                mid = list(el.vertices([el.start_param + span / 2]))[0]
                items.append((kind, sorted_ends([at(*xy(el.start_point)), at(*xy(el.end_point))]) +
                              [at(mid.x, mid.y), at(*xy(e.center))]))
            else:
                _, d = wcs(h)
                tangents = [d(*xy(t)) for t in (e.start_tangent, e.end_tangent) if t is not None]
                items.append((kind, [at(*xy(p)) for p in e.control_points] + [at(*xy(p)) for p in e.fit_points] +
                              tangents + [Vec3(len(e.knot_values), e.degree, 0)] +
                              [Vec3(k, 0, 0) for k in e.knot_values]))
        paths.append(items)
    return paths


def sorted_ends(pts):
    return sorted(pts, key=lambda p: (round(p.x, 5), round(p.y, 5), round(p.z, 5)))


def pattern_signature(h, m=None):
    """Each pattern line in world coordinates: its unit direction, base point,
    offset and dashes, first moved by m when given."""
    at, d = wcs(h)
    m = m or Matrix44()
    lines = []
    for l in (h.pattern.lines if h.pattern else []):
        u = m.transform_direction(d(math.cos(math.radians(l.angle)), math.sin(math.radians(l.angle))))
        lines.append((u.normalize(), m.transform(at(*xy(l.base_point))), m.transform_direction(d(*xy(l.offset))),
                      [x * u.magnitude for x in l.dash_length_items]))
    return lines


def compare(name, want, got, failures):
    same = len(want) == len(got)
    for pw, pg in zip(want, got):
        same = same and len(pw) == len(pg)
        for (kw, vw), (kg, vg) in zip(pw, pg):
            same = same and kw == kg and points_near(vw, vg)
    if not same:
        failures.append("%s: boundary %r, ezdxf transforms it to %r" % (name, got, want))


def check_pattern(name, source, got, m, turn, factor, failures):
    want, have = pattern_signature(source, m), pattern_signature(got)
    ok = len(want) == len(have)
    for (uw, bw, ow, dw), (ug, bg, og, dg) in zip(want, have):
        ok = ok and uw.isclose(ug, abs_tol=TOL) and bw.isclose(bg, abs_tol=TOL) and ow.isclose(og, abs_tol=TOL)
        ok = ok and len(dw) == len(dg) and all(abs(a - b) < TOL for a, b in zip(dw, dg))
    if not ok:
        failures.append("%s: pattern lines %r, expected %r" % (name, have, want))
    if turn is not None and source.pattern:
        a = (source.dxf.pattern_angle + turn) % 360
        if abs((got.dxf.pattern_angle - a + 180) % 360 - 180) > 1e-9:
            failures.append("%s: pattern angle %r, expected %r" % (name, got.dxf.pattern_angle, a))
    if factor is not None and source.pattern and abs(got.dxf.pattern_scale - source.dxf.pattern_scale * factor) > 1e-9:
        failures.append("%s: pattern scale %r, expected %r" % (name, got.dxf.pattern_scale,
                                                                source.dxf.pattern_scale * factor))
    if turn is not None and source.gradient:
        a = (source.gradient.rotation + turn) % 360
        if abs((got.gradient.rotation - a + 180) % 360 - 180) > 1e-9:
            failures.append("%s: gradient angle %r, expected %r" % (name, got.gradient.rotation, a))
    at_s, _ = wcs(source)
    at_g, _ = wcs(got)
    seeds_w = [m.transform(at_s(*xy(s))) for s in source.seeds]
    seeds_g = [at_g(*xy(s)) for s in got.seeds]
    if not points_near(seeds_w, seeds_g):
        failures.append("%s: seed points %r, expected %r" % (name, seeds_g, seeds_w))
    # The normal follows the transformed one (a mirror in the plane keeps it).
    if Vec3(got.dxf.extrusion).dot(m.transform_direction(Vec3(source.dxf.extrusion))) <= 0:
        failures.append("%s: normal %r" % (name, got.dxf.extrusion))


def distance_to(p, segments):
    best = math.inf
    for a, b in segments:
        ab = b - a
        t = 0 if ab.magnitude_square == 0 else max(0.0, min(1.0, (p - a).dot(ab) / ab.magnitude_square))
        best = min(best, p.distance(a + ab * t))
    return best


def check_loops(name, expected, got, record, failures):
    """The loops the dump lists (in the plane) lie on ezdxf's boundary, and
    reach as far."""
    at, _ = wcs(got)
    mine = [at(x, y) for loop in record["loops"] for x, y in loop]
    theirs = [list(p.flattening(0.001)) for p in ezdxf.path.from_hatch(expected)]
    segments = [(q[i], q[i + 1]) for q in theirs for i in range(len(q) - 1)]
    far = max(distance_to(p, segments) for p in mine[::3]) if mine else math.inf
    box = lambda pts: [min(p.x for p in pts), min(p.y for p in pts), min(p.z for p in pts),
                       max(p.x for p in pts), max(p.y for p in pts), max(p.z for p in pts)]
    flat = [p for q in theirs for p in q]
    # ezdxf draws ellipses by cubic curves: within some 3e-4 of their size.
    b = box(flat)
    tol = 5e-4 * math.dist(b[:3], b[3:])
    if far > tol or any(abs(x - y) > tol for x, y in zip(box(mine), b)):
        failures.append("%s: drawn loops %.4g off the boundary, box %r, expected %r" % (name, far, box(mine),
                                                                                       box(flat)))


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        doc = ezdxf.new("R2018")
        names = [name for name, _ in fixture(doc.modelspace())]
        source = os.path.join(tmp, "hatches.dxf")
        doc.saveas(source)
        for tname, m, turn, factor in TRANSFORMS:
            out = os.path.join(tmp, "out.dxf")
            rows = ["%r" % m[j, i] for i in range(3) for j in range(4)]
            run = subprocess.run([TOOL, "transform", source, out] + rows, capture_output=True, text=True)
            if run.returncode != 0:
                failures.append("%s: dxf_tool transform exits %d: %s%s" % (tname, run.returncode, run.stdout,
                                                                          run.stderr))
                continue
            back = ezdxf.readfile(out)
            if back.audit().has_errors:
                failures.append("%s: ezdxf audits errors" % tname)
            made = list(ezdxf.readfile(source).modelspace())
            got = list(back.modelspace())
            dump = subprocess.run([QVHOST, "dump", out, "--modules", tmp], capture_output=True, text=True)
            records = [json.loads(l) for l in dump.stdout.splitlines() if l.strip()]
            if len(records) != len(got):
                failures.append("%s: qvhost dump lists %d: %s" % (tname, len(records), dump.stderr))
                records = [{"loops": []}] * len(got)
            for name, original, h, record in zip(names, made, got, records):
                label = "%s, %s" % (tname, name)
                expected = original.copy()
                expected.transform(m)
                compare(label, edge_signature(expected), edge_signature(h), failures)
                check_loops(label, expected, h, record, failures)
                check_pattern(label, original, h, m, turn, factor, failures)
    for f in failures:
        print(f)
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
