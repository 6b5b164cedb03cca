"""Hatches made with ezdxf: qvhost reads their boundary (dump lists the
loops), measures and selects them by it, moves boundary and pattern, writes
them back with every attribute, path and pattern line ezdxf reads, and draws
solid fill (holes left white) and pattern lines inside the boundary only, also
once mirrored. ROTATE, MOVE and COPY keep a hatch following its boundary
object only while it goes with it."""
import concurrent.futures
import math

import ezdxf
import ezdxf.path
from ezdxf.math import Matrix44, Vec3
from PIL import Image, ImageDraw

import e2e
from check_entity_kinds import check_kind
from e2e import check, near


def path_box(e):
    pts = [p for path in ezdxf.path.from_hatch(e) for p in path.flattening(1e-4)]
    return (min(p.x for p in pts), min(p.y for p in pts), max(p.x for p in pts), max(p.y for p in pts))


def solid(msp):
    h = msp.add_hatch(color=1)
    h.paths.add_polyline_path([(0, 0), (100, 0), (100, 60), (0, 60)], is_closed=True)
    h.paths.add_polyline_path([(20, 20), (40, 20), (40, 40), (20, 40)], is_closed=True)
    return h


def pattern(msp):
    h = msp.add_hatch(color=5)
    h.set_pattern_fill("ANSI31", scale=2)
    p = h.paths.add_edge_path()
    p.add_line((200, 0), (300, 0))
    p.add_arc((300, 30), 30, -90, 90)
    p.add_line((300, 60), (200, 60))
    p.add_line((200, 60), (200, 0))
    return h


def dashed_ellipse(msp):
    h = msp.add_hatch()
    h.set_pattern_fill("DASH", scale=1)
    h.paths.add_edge_path().add_ellipse((0, 200), (50, 0), 0.5, 0, 360)
    return h


def in_block(msp):
    """The pattern hatch in a block, inserted turned a quarter and squeezed
    to half along the block's x: its arc edge draws as half an ellipse."""
    pattern(msp.doc.blocks.new("HB"))
    return msp.add_blockref("HB", (0, 0), dxfattribs={"rotation": 90, "xscale": 0.5, "yscale": 1})


KINDS = [
    {"name": "HATCH solid with a hole", "type": "HATCH", "make": solid,
     "fields": lambda e: {"loops": [[list(v[:2]) for v in p.vertices] for p in e.paths]},
     "dump": lambda r: {"loops": r["loops"]}, "on": (100, 30), "off": (70, 30), "box": path_box},
    {"name": "HATCH pattern, edges", "type": "HATCH", "make": pattern,
     "fields": lambda e: {"patternLines": len(e.pattern.lines)},
     "dump": lambda r: {"patternLines": r["patternLines"]}, "on": (330, 30), "off": (250, 30), "box": path_box},
    {"name": "HATCH in a block, turned and scaled unevenly", "type": "INSERT", "make": in_block,
     "fields": lambda e: {"name": e.dxf.name}, "dump": lambda r: {"name": r["name"]},
     "on": (0, 125), "off": (-30, 125)},
]


def check_round_trip(w):
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    for make in (solid, pattern, dashed_ellipse):
        make(msp)
    path = w.file("hatches.dxf")
    doc.saveas(path)
    doc = ezdxf.readfile(path)
    out = w.file("hatches_out.dxf")
    status, _, err = w.script([], inp=path, out=out)
    check(status == 0, "written back: %s" % err)
    back = ezdxf.readfile(out)
    after = {e.dxf.handle: e for e in back.modelspace()}
    for e in doc.modelspace():
        h = e.dxf.handle
        got = after.get(h)
        check(got is not None and got.dxftype() == "HATCH", "%s: written back with its handle" % h)
        if got is None:
            continue
        check(got.dxf.all_existing_dxf_attribs() == e.dxf.all_existing_dxf_attribs(),
              "%s: attributes %r, made %r" % (h, got.dxf.all_existing_dxf_attribs(), e.dxf.all_existing_dxf_attribs()))
        boxes = [path_box(x) for x in (e, got)]
        check(near(boxes[0], boxes[1], 1e-9), "%s: its boundary %r, made %r" % (h, boxes[1], boxes[0]))
        lines = [[(l.angle, tuple(l.base_point), tuple(l.offset), tuple(l.dash_length_items))
                  for l in (x.pattern.lines if x.pattern else [])] for x in (e, got)]
        check(lines[0] == lines[1], "%s: pattern lines %r, made %r" % (h, lines[1], lines[0]))
    check(back.audit().has_errors is False, "ezdxf audits it clean")


def check_render(w):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    solid(msp)
    pattern(msp)
    path = w.file("hatches.dxf")
    doc.saveas(path)
    check_picture(w, path, [(50, 5, 90, 55)], [(22, 22, 38, 38)], [(210, 5, 290, 55)],
                  [(333, 2, 345, 58), (205, 62, 295, 68)])
    # Mirrored in the line x = 175 through the host: the two change places,
    # the picture is ezdxf's mirror image of the boundaries, the pattern's
    # lines run the other way.
    mirrored = w.file("mirrored.dxf")
    status, _, err = w.script(["MIRROR", "W -10,-10 400,100", "", "175,0", "175,10", "Y"], inp=path, out=mirrored)
    check(status == 0, "MIRROR exits 0: %s" % err)
    m = Matrix44.translate(-175, 0, 0) @ Matrix44.scale(-1, 1, 1) @ Matrix44.translate(175, 0, 0)
    expected = [e.copy() for e in ezdxf.readfile(path).modelspace()]
    for e in expected:
        e.transform(m)
    got = list(ezdxf.readfile(mirrored).modelspace())
    check([x.dxftype() for x in got] == ["HATCH", "HATCH"], "both still hatches")
    for want, have in zip(expected, got):
        check(near(path_box(have), path_box(want), 1e-6), "mirrored boundary %r, ezdxf %r"
              % (path_box(have), path_box(want)))
    check(got[1].pattern.lines[0].angle % 180 == 135, "ANSI31's lines turn to 135 degrees: %r"
          % got[1].pattern.lines[0].angle)
    check_picture(w, mirrored, [(260, 5, 300, 55)], [(312, 22, 328, 38)], [(60, 5, 140, 55)],
                  [(5, 2, 17, 58), (55, 62, 145, 68)], expected=expected, slope=-1)


def check_picture(w, path, filled_areas, holes, lined_areas, blank_areas, expected=None, slope=1):
    """Renders the drawing: red all over the filled areas, white in the holes,
    pattern lines in the lined areas, nothing in the blank ones; where given,
    the red pixels are those of ezdxf's boundary of the first expected hatch,
    and the lines of the second go up to the right (slope 1) or down."""
    png = w.file("hatches.png")
    status, _, err = e2e.run(["render", path, "-o", png, "--window", "-10,-10", "350,70", "--width", "720",
                              "--modules", w.nomods])
    check(status == 0, "render exits 0: %s" % err)
    if status != 0:
        return
    img = Image.open(png).convert("RGB")

    def px(x, y):  # 2 pixels a unit, y up, from (-10, -10)
        return int(2 * (x + 10)), int(img.height - 2 * (y + 10))

    def pixels(x0, y0, x1, y1):
        (a, b), (c, d) = px(x0, y1), px(x1, y0)
        return [img.getpixel((i, j)) for i in range(a, c) for j in range(b, d)]

    is_red = lambda p: p[0] > 200 and p[1] < 100 and p[2] < 100
    red = lambda ps: sum(1 for p in ps if is_red(p))
    ink = lambda ps: sum(1 for p in ps if p != (255, 255, 255))
    for box in filled_areas:
        filled = pixels(*box)
        check(red(filled) == len(filled), "solid fill red all over %r: %d of %d" % (box, red(filled), len(filled)))
    for box in holes:
        check(ink(pixels(*box)) == 0, "the hole %r is white: %d inked" % (box, ink(pixels(*box))))
    for box in lined_areas:
        lines = pixels(*box)
        check(len(lines) * 0.05 < ink(lines) < len(lines) * 0.6, "pattern lines inside %r: %d of %d inked"
              % (box, ink(lines), len(lines)))
        # Along a line of slope 1 (y up) the next pixel to the right is one row up.
        (a, b), (c, d) = px(box[0], box[3]), px(box[2], box[1])
        dark = {(i, j) for i in range(a, c) for j in range(b, d) if img.getpixel((i, j)) != (255, 255, 255)}
        up = sum(1 for i, j in dark if (i + 1, j - 1) in dark)
        down = sum(1 for i, j in dark if (i + 1, j + 1) in dark)
        check((up > 2 * down) if slope > 0 else (down > 2 * up), "pattern lines in %r run %s: %d up, %d down"
              % (box, "up" if slope > 0 else "down", up, down))
    blank = [p for box in blank_areas for p in pixels(*box)]
    check(ink(blank) == 0, "nothing beyond the boundaries: %d inked" % ink(blank))
    if expected:
        # ezdxf's boundary of the solid hatch, filled even-odd, against the red pixels.
        mask = Image.new("1", img.size, 0)
        for loop in ezdxf.path.from_hatch(expected[0]):
            layer = Image.new("1", img.size, 0)
            ImageDraw.Draw(layer).polygon([px(p.x, p.y) for p in loop.flattening(0.01)], fill=1)
            mask = Image.frombytes("1", img.size, bytes(a ^ b for a, b in zip(mask.tobytes(), layer.tobytes())))
        want = {(i, j) for i in range(img.width) for j in range(img.height) if mask.getpixel((i, j))}
        have = {(i, j) for i in range(img.width) for j in range(img.height) if is_red(img.getpixel((i, j)))}
        overlap = len(want & have) / max(1, len(want | have))
        check(overlap > 0.95, "solid fill covers ezdxf's mirrored boundary: overlap %.3f" % overlap)


def check_associativity(w):
    """A hatch made to follow an outline: rotated with it, it still does;
    moved alone it no longer does; copied with it, the copy follows the
    outline's copy."""
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    corners = [(200, 0), (300, 0), (300, 60), (200, 60)]
    outline = msp.add_lwpolyline(corners, close=True)
    h = msp.add_hatch(color=5)
    h.set_pattern_fill("ANSI31", scale=2)
    h.associate(h.paths.add_polyline_path(corners, is_closed=True), [outline])
    path = w.file("associative.dxf")
    doc.saveas(path)
    ways = [("ROTATE both", ["ROTATE", "W 190,-10 310,70", "", "200,0", "30"], True,
             Matrix44.translate(-200, 0, 0) @ Matrix44.z_rotate(math.radians(30)) @ Matrix44.translate(200, 0, 0)),
            ("MOVE the hatch alone", ["MOVE", "L", "", "0,0", "10,5"], False, Matrix44.translate(10, 5, 0)),
            ("COPY both", ["COPY", "W 190,-10 310,70", "", "0,0", "0,100", ""], None, None)]
    for name, lines, follows, m in ways:
        out = w.file("after.dxf")
        status, transcript, err = w.script(lines, inp=path, out=out)
        check(status == 0, "%s exits 0: %s" % (name, err))
        back = ezdxf.readfile(out)
        check(back.audit().has_errors is False, "%s: ezdxf audits it clean" % name)
        hatches = [e for e in back.modelspace() if e.dxftype() == "HATCH"]
        if follows is None:  # the original, and its copy following the outline's copy
            outlines = [e.dxf.handle for e in back.modelspace() if e.dxftype() == "LWPOLYLINE"]
            links = [h.paths[0].source_boundary_objects for h in hatches]
            check(len(hatches) == 2 and [h.dxf.associative for h in hatches] == [1, 1] and len(outlines) == 2 and
                  links == [[outlines[0]], [outlines[1]]] and outlines[0] == outline.dxf.handle,
                  "%s: each hatch follows its own outline: %r, outlines %r" % (name, links, outlines))
            continue
        got = hatches[0]
        sources = got.paths[0].source_boundary_objects
        check(got.dxf.associative == int(follows) and sources == ([outline.dxf.handle] if follows else []),
              "%s: associative %r, links %r\n%s" % (name, got.dxf.associative, sources, transcript[-300:]))
        want = [m.transform(Vec3(x, y)) for x, y in corners]
        have = [Vec3(v[0], v[1]) for v in got.paths[0].vertices]
        check(all(a.isclose(b, abs_tol=1e-9) for a, b in zip(want, have)), "%s: corners %r, expected %r"
              % (name, have, want))


def check_in_own_folder(job):
    with e2e.Work() as w:
        job(w)


def main():
    jobs = [lambda w, k=k: check_kind(w, k) for k in KINDS] + [check_round_trip, check_render, check_associativity]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(check_in_own_folder, jobs))
    e2e.finish()


if __name__ == "__main__":
    main()
