"""The entity kinds of real drawings beyond the basic ones, each in a drawing
made with ezdxf: qvhost reads it (dump lists its fields as ezdxf reads them),
writes it back with its handle and fields, knows its extents (a window just
round ezdxf's bounding box selects it, one a little smaller on any side does
not), selects it by pick, crossing window and fence but not by a pick beside
it, and moves and erases it. Copies of meshes get records of their own, and
undoing a move of them puts them back."""
import concurrent.futures
import math

import ezdxf
import ezdxf.bbox

import e2e
from e2e import check, entities, near


def vertices_2d(e):
    return [[v.dxf.location.x, v.dxf.location.y, v.dxf.bulge, v.dxf.start_width, v.dxf.end_width]
            for v in e.vertices]


def centre_line_box(e):
    """The box of a polyline's segments and arcs, its widths left out."""
    b = ezdxf.bbox.extents(e.virtual_entities(), fast=False)
    return (b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y)


# Each kind: what it is, how ezdxf draws it, its fields as ezdxf reads them,
# the dump's fields for the same, a point on it and a point inside its box
# but off it (farther than the pick box); its box when not ezdxf's own.
KINDS = [
    {
        "name": "POLYLINE 2D with a bulge and widths",
        "type": "POLYLINE",
        "make": lambda msp: msp.add_polyline2d(
            [(0, 0, 1, 2, 0.5), (100, 0, 2, 1, 0), (100, 60, 0, 0, -0.25), (0, 60, 0, 0, 0)], format="xyseb",
            close=True, dxfattribs={"layer": "WALLS", "color": 3}),
        "fields": lambda e: {"closed": e.is_closed, "vertices": vertices_2d(e)},
        "dump": lambda r: {"closed": r["closed"],
                           "vertices": [v + w for v, w in zip(r["vertices"], r["widths"])]},
        "on": (100, 30),
        "off": (50, 30),
        "box": centre_line_box,
    },
    {
        "name": "POLYLINE 2D open, facing down",
        "type": "POLYLINE",
        "make": lambda msp: msp.add_polyline2d([(0, 0), (40, 0), (40, 20)],
                                               dxfattribs={"extrusion": (0, 0, -1)}),
        "fields": lambda e: {"closed": e.is_closed, "vertices": vertices_2d(e)},
        "dump": lambda r: {"closed": r["closed"],
                           "vertices": [v + w for v, w in zip(r["vertices"], r["widths"])]},
        "on": (-20, 0),
        "off": (-20, 10),
        "box": centre_line_box,
    },
]


def corners(e):
    return [list(e.dxf.get("vtx%d" % i)) for i in range(4)]


def corner_kind(name, kind, make, on, off, extra=None):
    return {
        "name": name,
        "type": kind,
        "make": make,
        "fields": lambda e: dict({"corners": corners(e)}, **({k: f(e) for k, f in (extra or {}).items()})),
        "dump": lambda r: dict({"corners": r["corners"]}, **({k: r[k] for k in (extra or {})})),
        "on": on,
        "off": off,
    }


KINDS += [
    # A filled triangle: a point inside it is on it.
    corner_kind("SOLID triangle", "SOLID",
                lambda msp: msp.add_solid([(0, 0), (60, 0), (0, 40)], dxfattribs={"color": 1}), (10, 10), (50, 30)),
    corner_kind("TRACE", "TRACE", lambda msp: msp.add_trace([(0, 0), (50, 0), (10, 20), (60, 20)]), (30, 10),
                (2, 18)),
    # The face's second edge is invisible: its box still holds every corner.
    corner_kind("3DFACE", "3DFACE",
                lambda msp: msp.add_3dface([(0, 0, 0), (40, 0, 0), (40, 30, 5), (0, 30, 0)],
                                           dxfattribs={"invisible": 2}),
                (20, 0), (20, 15), {"invisibleEdges": lambda e: e.dxf.invisible}),
]


def flattened_box(e):
    """The box of ezdxf's own points along a curve, a ten-thousandth apart from it at most."""
    pts = list(e.flattening(1e-4))
    return (min(p.x for p in pts), min(p.y for p in pts), max(p.x for p in pts), max(p.y for p in pts))


def ellipse_kind(name, center, major, ratio, start, end, on, off):
    return {
        "name": name,
        "type": "ELLIPSE",
        "make": lambda msp: msp.add_ellipse(center, major, ratio, start, end),
        "fields": lambda e: {"center": list(e.dxf.center), "majorAxis": list(e.dxf.major_axis), "ratio": e.dxf.ratio,
                             "startParam": e.dxf.start_param, "endParam": e.dxf.end_param},
        "dump": lambda r: {k: r[k] for k in ("center", "majorAxis", "ratio", "startParam", "endParam")},
        "on": on,
        "off": off,
        "box": flattened_box,
    }


KINDS += [
    ellipse_kind("ELLIPSE turned", (0, 0), (50, 20), 0.5, 0, 2 * math.pi, (50, 20), (0, 0)),
    ellipse_kind("elliptical arc, upper half", (100, 0), (40, 0), 0.5, 0, math.pi, (100, 20), (100, 5)),
    ellipse_kind("elliptical arc across the start", (0, 0), (0, 30), 0.25, 5, 1.5, (0, 30), (0, 0)),
]


def spline_fields(e):
    return {"degree": e.dxf.degree, "knots": list(e.knots), "weights": list(e.weights),
            "controlPoints": [list(p) for p in e.control_points], "fitPoints": [list(p) for p in e.fit_points]}


def spline_kind(name, make, on, off):
    return {
        "name": name,
        "type": "SPLINE",
        "make": make,
        "fields": spline_fields,
        "dump": lambda r: {k: r[k] for k in ("degree", "knots", "weights", "controlPoints", "fitPoints")},
        "on": on,
        "off": off,
        "box": flattened_box,
    }


KINDS += [
    spline_kind("SPLINE by control points", lambda m: m.add_open_spline([(0, 0), (30, 60), (60, -20), (90, 40)]),
                (0, 0), (45, 40)),
    spline_kind("SPLINE rational, degree 2",
                lambda m: m.add_rational_spline([(0, 0), (50, 80), (100, 0)], [1, 3, 1], degree=2), (100, 0),
                (50, 5)),
    spline_kind("SPLINE through fit points", lambda m: m.add_spline([(0, 0), (20, 30), (50, 10), (80, 40)]),
                (20, 30), (10, 30)),
]


def mtext_kind(name, text, attribs, on, off, window):
    return {
        "name": name,
        "type": "MTEXT",
        "make": lambda m: m.add_mtext(text, dxfattribs=dict({"char_height": 5}, **attribs)),
        "fields": lambda e: {"text": e.text, "position": list(e.dxf.insert), "height": e.dxf.char_height,
                             "width": e.dxf.get("width", 0), "attachment": e.dxf.attachment_point},
        "dump": lambda r: {k: r[k] for k in ("text", "position", "height", "width", "attachment")},
        "on": on,
        "off": off,
        # ezdxf's box of a multi-line text is a rough guess: a window that
        # holds the text with room to spare; the render check compares where
        # the lines are drawn.
        "window": window,
    }


KINDS += [
    mtext_kind("MTEXT two paragraphs", "Slab A1\\Psecond line", {"insert": (0, 50)}, (5, 47), (60, 30),
               (-1, 30, 60, 51)),
    mtext_kind("MTEXT wrapped, centred in the middle", "one two three four five six",
               {"insert": (50, 50), "width": 40, "attachment_point": 5}, (50, 50), (0, 0),
               (25, 25, 75, 75)),
    mtext_kind("MTEXT with height and colour codes", "{\\H2x;\\C1;Big} small \\fArial|b1;bold",
               {"insert": (0, 0)}, (3, -3), (100, 100),
               (-1, -20, 60, 1)),
]


KINDS += [
    {
        "name": "POLYLINE 3D",
        "type": "POLYLINE",
        "make": lambda msp: msp.add_polyline3d([(0, 0, 0), (50, 0, 10), (50, 40, 20), (0, 40, 5)], close=True),
        "fields": lambda e: {"closed": e.is_closed, "vertices": [list(v.dxf.location) for v in e.vertices]},
        "dump": lambda r: {"closed": r["closed"], "vertices": r["vertices"]},
        "on": (50, 20),
        "off": (25, 20),
        "box": centre_line_box,
    },
    {
        "name": "LEADER with its arrow",
        "type": "LEADER",
        "make": lambda msp: msp.add_leader([(0, 0), (30, 30), (60, 30)]),
        "fields": lambda e: {"vertices": [list(v) for v in e.vertices], "arrowHead": bool(e.dxf.has_arrowhead)},
        "dump": lambda r: {"vertices": r["vertices"], "arrowHead": r["arrowHead"]},
        "on": (45, 30),
        "off": (45, 10),
        # The path's box, the arrow inside it.
        "box": lambda e: (min(v[0] for v in e.vertices), min(v[1] for v in e.vertices),
                          max(v[0] for v in e.vertices), max(v[1] for v in e.vertices)),
    },
]


def polygon_mesh(msp):
    """A 3 x 3 grid, 60 apart in x and 40 in y, rising in z, on layer WALLS."""
    mesh = msp.add_polymesh((3, 3), dxfattribs={"layer": "WALLS", "color": 4})
    for i in range(3):
        for j in range(3):
            mesh.set_mesh_vertex((i, j), (60 * i, 40 * j, 5 * i * j))
    return mesh


def polyface_mesh(msp):
    """A square and a triangle beside it; the square's edge along y = 0 is hidden."""
    faces = msp.add_polyface(dxfattribs={"color": 2})
    faces.append_faces([[(0, 0, 0), (60, 0, 0), (60, 60, 0), (0, 60, 0)], [(60, 0, 0), (100, 20, 10), (60, 60, 0)]])
    record = [v for v in faces.vertices if v.dxf.flags == 128][0]
    record.dxf.vtx0 = -abs(record.dxf.vtx0)
    return faces


def mesh_vertices(e):
    return [list(v.dxf.location) for v in e.vertices if v.dxf.flags & 64]


def vertex_box(e):
    pts = mesh_vertices(e)
    return (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))


KINDS += [
    {
        "name": "POLYLINE polygon mesh",
        "type": "POLYLINE",
        "make": polygon_mesh,
        "fields": lambda e: {"flags": e.dxf.flags, "mCount": e.dxf.m_count, "nCount": e.dxf.n_count,
                             "vertices": mesh_vertices(e), "layer": e.dxf.layer, "color": e.dxf.color},
        "dump": lambda r: {k: r[k] for k in ("flags", "mCount", "nCount", "vertices", "layer", "color")},
        "on": (30, 40),
        "off": (30, 20),
        "box": vertex_box,
    },
    {
        "name": "POLYLINE polyface mesh, an edge hidden",
        "type": "POLYLINE",
        "make": polyface_mesh,
        "fields": lambda e: {"flags": e.dxf.flags, "vertices": mesh_vertices(e), "color": e.dxf.color,
                             "faces": [[v.dxf.get("vtx%d" % k) for k in range(4) if v.dxf.get("vtx%d" % k)]
                                       for v in e.vertices if v.dxf.flags == 128]},
        "dump": lambda r: {k: r[k] for k in ("flags", "vertices", "faces", "color")},
        "on": (0, 30),
        # On the hidden edge: nothing drawn there to pick.
        "off": (30, 0),
        "box": vertex_box,
    },
]


def ezdxf_box(e):
    b = ezdxf.bbox.extents([e], fast=False)
    return (b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y)


def drawing(w, kind):
    doc = ezdxf.new("R2000")
    doc.layers.add("WALLS")
    e = kind["make"](doc.modelspace())
    path = w.file("kind.dxf")
    doc.saveas(path)
    return path, doc, e


def survivors(w, kind, path, lines):
    """Runs lines on the drawing, saves it and answers its entities of the kind, as ezdxf reads them."""
    out = w.file("after.dxf")
    status, transcript, err = w.script(lines, inp=path, out=out)
    check(status == 0, "%s: %r exits 0: %s" % (kind["name"], lines, err))
    return [e for e in ezdxf.readfile(out).modelspace() if e.dxftype() == kind["type"]], transcript


def point(p):
    return "%r,%r" % p


def check_kind(w, kind):
    name = kind["name"]
    path, doc, made = drawing(w, kind)
    want = kind["fields"](made)

    # Read: the dump lists it with the fields ezdxf reads.
    records = entities(w.dump(path), kind["type"])
    check(len(records) == 1, "%s: dump lists it once: %r" % (name, records))
    if records:
        check(records[0]["handle"] == made.dxf.handle, "%s: its handle %r" % (name, records[0]["handle"]))
        got = kind["dump"](records[0])
        check(all(near(got[k], v, 1e-9) if not isinstance(v, (bool, str)) else got[k] == v for k, v in want.items()),
              "%s: dump fields %r, ezdxf reads %r" % (name, got, want))

    # Written back unchanged: the same handle and fields, to ezdxf.
    kept, _ = survivors(w, kind, path, [])
    check(len(kept) == 1 and kept[0].dxf.handle == made.dxf.handle, "%s: written back with its handle" % name)
    if kept:
        again = kind["fields"](kept[0])
        check(all(near(again[k], v, 1e-9) if not isinstance(v, (bool, str)) else again[k] == v for k, v in want.items()),
              "%s: written back as %r, read as %r" % (name, again, want))
        check(ezdxf.readfile(w.file("after.dxf")).audit().has_errors is False, "%s: ezdxf audits it clean" % name)

    # Extents: windows just outside and just inside ezdxf's box.
    box_of = kind.get("box", ezdxf_box)
    x0, y0, x1, y1 = box_of(made)
    grow = 0.01
    window = "W %r,%r %r,%r" % ((x0 - grow, y0 - grow, x1 + grow, y1 + grow) if "window" not in kind
                                else kind["window"])
    left, _ = survivors(w, kind, path, ["ERASE", window, ""])
    check(left == [], "%s: a window round its box (%r) selects it" % (name, (x0, y0, x1, y1)))
    for side in range(4 if "window" not in kind else 0):
        b = [x0 - grow, y0 - grow, x1 + grow, y1 + grow]
        b[side] += 2 * grow if side < 2 else -2 * grow
        left, _ = survivors(w, kind, path, ["ERASE", "W %r,%r %r,%r" % tuple(b), ""])
        check(len(left) == 1, "%s: a window short of its box on side %d does not select it" % (name, side))

    # Pick, crossing and fence on it; a pick beside it misses.
    ox, oy = kind["on"]
    ways = [("pick", point(kind["on"]), 0),
            ("crossing", "C %r,%r %r,%r" % (ox - 1, oy - 1, ox + 1, oy + 1), 0),
            ("fence", "F %r,%r %r,%r" % (ox - 2, oy - 3, ox + 2, oy + 3), 0),
            ("pick beside", point(kind["off"]), 1)]
    for how, answer, remaining in ways:
        left, transcript = survivors(w, kind, path, ["ERASE", answer, ""])
        check(len(left) == remaining, "%s: ERASE by %s leaves %d, expected %d\n%s"
              % (name, how, len(left), remaining, transcript[-300:]))

    # Moved: its box moves with it, its handle stays.
    moved, _ = survivors(w, kind, path, ["MOVE", window, "", "0,0", "10,5"])
    check(len(moved) == 1, "%s: still there after MOVE" % name)
    if moved:
        check(near(box_of(moved[0]), (x0 + 10, y0 + 5, x1 + 10, y1 + 5), 1e-6),
              "%s: moved box %r from %r" % (name, box_of(moved[0]), (x0, y0, x1, y1)))
        check(moved[0].dxf.handle == made.dxf.handle, "%s: keeps its handle when moved" % name)


def mesh_records(doc):
    """Each mesh of the model space: its handle, its records' handles and its vertex positions."""
    out = []
    for e in doc.modelspace():
        if e.dxftype() == "POLYLINE":
            out.append((e.dxf.handle, [v.dxf.handle for v in e.vertices] + [e.seqend.dxf.handle],
                        [tuple(v.dxf.location) for v in e.vertices if v.dxf.flags & 64]))
    return out


def check_mesh_copies():
    """COPY gives the copies of meshes records of their own, moved; UNDO of a
    MOVE puts the vertices back under the same handles."""
    with e2e.Work() as w:
        doc = ezdxf.new("R2000")
        doc.layers.add("WALLS")
        polygon_mesh(doc.modelspace())
        polyface_mesh(doc.modelspace())
        path = w.file("meshes.dxf")
        doc.saveas(path)
        before = mesh_records(doc)
        out = w.file("copied.dxf")
        status, _, err = w.script(["COPY", "ALL", "", "0,0", "200,0", ""], inp=path, out=out)
        check(status == 0, "meshes: COPY exits 0: %s" % err)
        copied = ezdxf.readfile(out)
        after = mesh_records(copied)
        check(after[:2] == before, "meshes: the sources keep their records and vertices: %r" % after[:2])
        check(len(after) == 4, "meshes: two copies: %r" % after)
        handles = [h for _, hs, _ in after for h in hs] + [e for e, _, _ in after]
        check(len(handles) == len(set(handles)), "meshes: every record of the copies has a handle of its own")
        check(all(int(h, 16) < int(copied.header["$HANDSEED"], 16) for h in handles), "meshes: handles below $HANDSEED")
        for (_, _, a), (_, _, b) in zip(before, after[2:]):
            check(near([list(p) for p in b], [[p[0] + 200, p[1], p[2]] for p in a], 1e-9), "meshes: copies moved")
        check(not copied.audit().has_errors, "meshes: ezdxf audits the copies clean")
        status, _, err = w.script(["UNDO", "M", "MOVE", "ALL", "", "0,0", "5,5", "UNDO", "B"], inp=path, out=out)
        check(status == 0 and mesh_records(ezdxf.readfile(out)) == before, "meshes: UNDO of MOVE restores them")


def check_in_own_folder(kind):
    with e2e.Work() as w:
        check_kind(w, kind)


def main():
    # The kinds are independent: each runs in its own folder, side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(check_in_own_folder, KINDS))
    check_mesh_copies()
    e2e.finish()


if __name__ == "__main__":
    main()
