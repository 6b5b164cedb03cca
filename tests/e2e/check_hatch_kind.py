"""Hatches made with ezdxf: qvhost reads their boundary (dump lists the
loops), measures and selects them by it, moves boundary and pattern, writes
them back with every attribute, path and pattern line ezdxf reads, and draws
solid fill (holes left white) and pattern lines inside the boundary only."""
import concurrent.futures

import ezdxf
import ezdxf.path
from PIL import Image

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


KINDS = [
    {"name": "HATCH solid with a hole", "type": "HATCH", "make": solid,
     "fields": lambda e: {"loops": [[list(v[:2]) for v in p.vertices] for p in e.paths]},
     "dump": lambda r: {"loops": r["loops"]}, "on": (100, 30), "off": (70, 30), "box": path_box},
    {"name": "HATCH pattern, edges", "type": "HATCH", "make": pattern,
     "fields": lambda e: {"patternLines": len(e.pattern.lines)},
     "dump": lambda r: {"patternLines": r["patternLines"]}, "on": (330, 30), "off": (250, 30), "box": path_box},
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
    png = w.file("hatches.png")
    status, _, err = e2e.run(["render", path, "-o", png, "--window", "-10,-10", "350,70", "--width", "720",
                              "--modules", w.nomods])
    check(status == 0, "render exits 0: %s" % err)
    if status != 0:
        return
    img = Image.open(png).convert("RGB")

    def pixels(x0, y0, x1, y1):  # 2 pixels a unit, y up, from (-10, -10)
        def px(x, y):
            return int(2 * (x + 10)), int(img.height - 2 * (y + 10))
        (a, b), (c, d) = px(x0, y1), px(x1, y0)
        return [img.getpixel((i, j)) for i in range(a, c) for j in range(b, d)]

    red = lambda ps: sum(1 for r, g, b in ps if r > 200 and g < 100 and b < 100)
    ink = lambda ps: sum(1 for p in ps if p != (255, 255, 255))
    filled = pixels(50, 5, 90, 55)
    check(red(filled) == len(filled), "solid fill red all over (50..90, 5..55): %d of %d" % (red(filled), len(filled)))
    hole = pixels(22, 22, 38, 38)
    check(ink(hole) == 0, "the hole is white: %d inked" % ink(hole))
    lines = pixels(210, 5, 290, 55)
    check(len(lines) * 0.05 < ink(lines) < len(lines) * 0.6, "pattern lines inside: %d of %d inked"
          % (ink(lines), len(lines)))
    beyond = pixels(333, 2, 345, 58) + pixels(205, 62, 295, 68)
    check(ink(beyond) == 0, "no pattern beyond the boundary: %d inked" % ink(beyond))


def check_in_own_folder(job):
    with e2e.Work() as w:
        job(w)


def main():
    jobs = [lambda w, k=k: check_kind(w, k) for k in KINDS] + [check_round_trip, check_render]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(check_in_own_folder, jobs))
    e2e.finish()


if __name__ == "__main__":
    main()
