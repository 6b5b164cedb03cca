"""XLINE and RAY in a drawing made with ezdxf, in the model space and inside a
block: qvhost's dump lists them as ezdxf reads them, a save keeps their kind,
handle, layer, points, directions and extended data, and no infinite number
reaches the header's extents. Crossing windows, fences and picks take them
wherever they pass, a window never; the editing commands move, turn, scale,
mirror, copy, erase and undo them, and a grip moves the base point. The
picture draws them cut to its frame, on the pixels of the lines expected."""
import math

import ezdxf
from PIL import Image

import e2e
from e2e import check, entities, near

SQRT_HALF = math.sqrt(0.5)


def fixture(w):
    doc = ezdxf.new("R2000")
    doc.layers.add("CL")
    doc.appids.new("KEEP")
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 50))
    xline = msp.add_xline((10, 10), (3, 3), dxfattribs={"layer": "CL", "color": 1})   # y = x
    ray = msp.add_ray((50, 0), (0, 1), dxfattribs={"layer": "CL", "color": 5})        # x = 50 upwards
    ray.set_xdata("KEEP", [(1000, "ray"), (1040, 2.5)])
    block = doc.blocks.new("B")
    block.add_xline((0, 0), (1, 0), dxfattribs={"color": 3})
    block.add_ray((0, 0), (0, -1), dxfattribs={"color": 6})
    msp.add_blockref("B", (150, 60))
    path = w.file("lines.dxf")
    doc.saveas(path)
    return path, xline.dxf.handle, ray.dxf.handle


def unbounded(layout):
    """(kind, handle, layer, colour, start, unit direction) of each XLINE and RAY, in order."""
    return [(e.dxftype(), e.dxf.handle, e.dxf.layer, e.dxf.color, tuple(e.dxf.start), tuple(e.dxf.unit_vector))
            for e in layout if e.dxftype() in ("XLINE", "RAY")]


def same(got, want):
    return len(got) == len(want) and all(
        g[:4] == v[:4] and near(list(g[4]), list(v[4]), 1e-9) and near(list(g[5]), list(v[5]), 1e-12)
        for g, v in zip(got, want))


def check_read_and_saved(w, path):
    source = ezdxf.readfile(path)
    records = [r for r in entities(w.dump(path)) if r["type"] in ("XLINE", "RAY")]
    want = unbounded(source.modelspace())
    got = [(r["type"], r["handle"], r["layer"], r["color"], tuple(r["basePoint"]), tuple(r["direction"]))
           for r in records]
    check(same(got, want), "dump lists them as ezdxf reads them: %r, ezdxf %r" % (got, want))

    out = w.file("saved.dxf")
    status, _, err = w.script([], inp=path, out=out)
    check(status == 0, "the save exits 0: %s" % err)
    saved = ezdxf.readfile(out)
    check(same(unbounded(saved.modelspace()), want), "model space written back: %r" % unbounded(saved.modelspace()))
    check(same(unbounded(saved.blocks.get("B")), unbounded(source.blocks.get("B"))),
          "the block's written back: %r" % unbounded(saved.blocks.get("B")))
    ray = [e for e in saved.modelspace() if e.dxftype() == "RAY"]
    check(ray and ray[0].get_xdata("KEEP") == [(1000, "ray"), (1040, 2.5)], "the ray keeps its extended data")
    # The line's box, and the reference at (150, 60) as its insertion point:
    # its block holds nothing with an end.
    check(near(list(saved.header["$EXTMIN"]), [0, 0, 0]) and near(list(saved.header["$EXTMAX"]), [150, 60, 0]),
          "extents are the line's: %r %r" % (saved.header["$EXTMIN"], saved.header["$EXTMAX"]))
    check(not saved.audit().has_errors, "ezdxf audits the saved drawing clean")


def after(w, path, lines):
    """Runs lines on the drawing and answers the saved model space's XLINEs and RAYs by kind, as ezdxf reads them."""
    out = w.file("after.dxf")
    status, transcript, err = w.script(lines, inp=path, out=out)
    check(status == 0, "%r exits 0: %s" % (lines, err))
    found = {"XLINE": [], "RAY": []}
    for e in ezdxf.readfile(out).modelspace():
        if e.dxftype() in found:
            found[e.dxftype()].append(e)
    return found, transcript


def check_selection(w, path):
    cases = [
        ("crossing far along the xline", "C 999,999 1001,1001", {"XLINE"}),
        ("crossing far up the ray", "C 49,5000 51,5001", {"RAY"}),
        ("crossing behind the ray's base", "C 49,-20 51,-10", set()),
        ("fence across the xline", "F -300,-200 -200,-300", {"XLINE"}),
        ("fence across the ray", "F 40,300 60,300", {"RAY"}),
        ("fence across both", "F 0,500 600,500", {"XLINE", "RAY"}),
        ("pick on the xline", "400,400", {"XLINE"}),
        ("pick beside the xline", "400,410", set()),
        ("window round every base point", "W -1000,-1000 1000,1000", set()),
        ("far miss", "C 5000,-5000 5001,-4999", set()),
    ]
    for what, answer, erased in cases:
        found, transcript = after(w, path, ["ERASE", answer, ""])
        gone = {kind for kind, left in found.items() if not left}
        check(gone == erased, "ERASE by %s takes %r, expected %r\n%s" % (what, gone, erased, transcript[-200:]))


def unit(v):
    n = math.hypot(v[0], v[1])
    return [v[0] / n, v[1] / n, 0]


def check_editing(w, path, xline_handle, ray_handle):
    both = "F 0,500 600,500"
    # Each command on the xline through (10, 10) along (1, 1) and the ray from
    # (50, 0) along (0, 1): where base and direction go.
    cases = [
        ("MOVE", ["MOVE", both, "", "0,0", "10,5"], lambda p: [p[0] + 10, p[1] + 5], lambda d: d),
        ("ROTATE", ["ROTATE", both, "", "0,0", "90"], lambda p: [-p[1], p[0]], lambda d: [-d[1], d[0]]),
        ("SCALE", ["SCALE", both, "", "0,0", "2"], lambda p: [2 * p[0], 2 * p[1]], lambda d: d),
        ("MIRROR", ["MIRROR", both, "", "0,0", "0,10", "Y"], lambda p: [-p[0], p[1]], lambda d: [-d[0], d[1]]),
        ("grip on the xline's base", ["grip 10,10", "30,10"], None, None),
    ]
    starts = {"XLINE": ([10, 10], [SQRT_HALF, SQRT_HALF, 0]), "RAY": ([50, 0], [0, 1, 0])}
    for what, lines, at, turn in cases:
        found, transcript = after(w, path, lines)
        for kind, (base, direction) in starts.items():
            if at is None:
                want = ([30, 10], direction) if kind == "XLINE" else (base, direction)
            else:
                want = (at(base), unit(turn(direction)))
            got = found[kind]
            check(len(got) == 1, "%s: one %s left, %d" % (what, kind, len(got)))
            if got:
                e = got[0]
                check(near(list(e.dxf.start)[:2], want[0], 1e-9) and near(list(e.dxf.unit_vector), want[1], 1e-12),
                      "%s: %s at %r along %r, expected %r\n%s" % (what, kind, e.dxf.start, e.dxf.unit_vector, want,
                                                                  transcript[-200:]))
                check(e.dxf.handle == (xline_handle if kind == "XLINE" else ray_handle),
                      "%s: the %s keeps its handle" % (what, kind))

    found, _ = after(w, path, ["COPY", both, "", "0,0", "0,100", ""])
    for kind, (base, _) in starts.items():
        got = sorted(found[kind], key=lambda e: e.dxf.start.y)
        check(len(got) == 2, "COPY: two %ss" % kind)
        if len(got) == 2:
            check(near(list(got[1].dxf.start)[:2], [base[0], base[1] + 100]), "COPY: the copy is 100 up")
            check(got[0].dxf.handle != got[1].dxf.handle, "COPY: the copy has a handle of its own")

    found, _ = after(w, path, ["UNDO", "M", "ERASE", both, "", "UNDO", "B"])
    check([e.dxf.handle for e in found["XLINE"]] == [xline_handle]
          and [e.dxf.handle for e in found["RAY"]] == [ray_handle], "UNDO brings back what ERASE took, handles and all")


def check_picture(w, path):
    picture = w.file("lines.png")
    status, _, err = e2e.run(["render", path, "-o", picture, "--window", "0,0", "200,100", "--width", "400",
                              "--modules", w.nomods])
    check(status == 0, "render exits 0: %s" % err)
    image = Image.open(picture).convert("RGB")
    width, height = image.size
    check((width, height) == (400, 200), "the window at 2 pixels a unit: %r" % (image.size,))

    def colour(rgb):
        """The pen's colour, where it covers part of a pixel only too."""
        r, g, b = rgb
        if r - max(g, b) > 60:
            return "red"
        if b - max(r, g) > 60:
            return "blue"
        if g - max(r, b) > 40:
            return "green"
        if min(r, b) - g > 60:
            return "magenta"
        return None

    # The lines expected, as world points along them in the window: the
    # xline y = x, the ray x = 50 from y = 0 up, the block's xline y = 60 and
    # its ray x = 150 from y = 60 down.
    expected = {
        "red": lambda x, y: abs(x - y) / math.sqrt(2),
        "blue": lambda x, y: abs(x - 50) if y >= 0 else math.hypot(x - 50, y),
        "green": lambda x, y: abs(y - 60),
        "magenta": lambda x, y: abs(x - 150) if y <= 60 else math.hypot(x - 150, y - 60),
    }
    # Points along each, a unit or more from where another crosses it.
    along = {
        "red": [(t, t) for t in range(3, 99, 4)],
        "blue": [(50, t) for t in range(3, 99, 4)],
        "green": [(t, 60) for t in range(5, 199, 6)],
        "magenta": [(150, t) for t in range(3, 59, 4)],
    }
    pixels = image.load()

    def shown_near(name, x, y):
        px, py = int(x * 2), int(200 - y * 2)
        return any(colour(pixels[min(width - 1, max(0, px + dx)), min(height - 1, max(0, py + dy))]) == name
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1))

    for name, points in along.items():
        missing = [p for p in points if not shown_near(name, *p)]
        check(not missing, "%s line drawn along its whole run in the window, missing at %r" % (name, missing[:5]))
    # And nowhere else: every coloured pixel lies on its line (a pixel and a
    # half off for the pen), but where two cross and their colours mix.
    crossings = [(50, 50), (60, 60), (50, 60), (150, 60)]
    stray = {}
    for py in range(height):
        for px in range(width):
            name = colour(pixels[px, py])
            x, y = (px + 0.5) / 2, (200 - py - 0.5) / 2
            if name and expected[name](x, y) > 1.5 and all(math.hypot(x - cx, y - cy) > 2 for cx, cy in crossings):
                stray.setdefault(name, (px, py))
    check(not stray, "no coloured pixel off its line: %r" % stray)

    # Framed by the drawing: the line's box sets the picture, lines without end do not.
    status, _, err = e2e.run(["render", path, "-o", picture, "--modules", w.nomods])
    # 100 x 50 grown by 5 all round: 110 x 60.
    check(status == 0 and Image.open(picture).size == (1600, 873), "framed on the line's box: %r %s"
          % (Image.open(picture).size, err))

    # An XLINE alone: a square about its base point.
    doc = ezdxf.new("R2000")
    doc.modelspace().add_xline((1e6, 5), (0, 1))
    alone = w.file("alone.dxf")
    doc.saveas(alone)
    status, _, err = e2e.run(["render", alone, "-o", picture, "--modules", w.nomods])
    check(status == 0, "an xline alone renders: %s" % err)
    image = Image.open(picture).convert("L")
    check(image.size == (1600, 1600), "an xline alone: a square picture %r" % (image.size,))
    dark = [x for x in range(image.size[0]) if image.getpixel((x, 800)) < 128]
    check(dark and all(abs(x - 800) <= 1 for x in dark), "drawn down the middle: %r" % dark[:5])


def main():
    with e2e.Work() as w:
        path, xline_handle, ray_handle = fixture(w)
        check_read_and_saved(w, path)
        check_selection(w, path)
        check_editing(w, path, xline_handle, ray_handle)
        check_picture(w, path)
    e2e.finish()


if __name__ == "__main__":
    main()
