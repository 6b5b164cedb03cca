"""Dimensions made with ezdxf: qvhost reads them (dump lists block, type,
points, text and style), measures, selects and moves them through their
block, and writes them back with every attribute ezdxf reads, in a drawing of
a release with subclass markers and in one without (R12)."""
import concurrent.futures

import ezdxf
import ezdxf.bbox
from PIL import Image

import e2e
from check_entity_kinds import check_kind
from e2e import check, near


def without_text(dim):
    """Renders the dimension and leaves its block with lines, arrows and points:
    what the host draws of any drawing, whatever text kinds it models."""
    dim.render()
    made = dim.dimension
    block = made.doc.blocks.get(made.dxf.geometry)
    for e in [e for e in block if e.dxftype() == "MTEXT"]:
        block.delete_entity(e)
    return made


def block_box(e):
    b = ezdxf.bbox.extents(e.doc.blocks.get(e.dxf.geometry), fast=False)
    return (b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y)


def dim_kind(name, make, on, off):
    return {
        "name": name,
        "type": "DIMENSION",
        "make": make,
        "fields": lambda e: {"dimType": e.dxf.dimtype, "defPoint": list(e.dxf.defpoint),
                             "textPoint": list(e.dxf.text_midpoint)},
        "dump": lambda r: {k: r[k] for k in ("dimType", "defPoint", "textPoint")},
        "on": on,
        "off": off,
        "box": block_box,
    }


KINDS = [
    dim_kind("DIMENSION linear", lambda msp: without_text(
        msp.add_linear_dim(base=(0, 20), p1=(0, 0), p2=(100, 0), dimstyle="Standard")), (20, 20), (50, 10)),
    dim_kind("DIMENSION aligned, slanted", lambda msp: without_text(
        msp.add_aligned_dim(p1=(0, 0), p2=(60, 80), distance=10, dimstyle="Standard")), (0, 0), (30, 20)),
]


def own_attributes(e):
    """What ezdxf reads of a dimension beyond the common entity part."""
    a = e.dxf.all_existing_dxf_attribs()
    for k in ("handle", "owner", "layer", "color", "linetype", "lineweight"):
        a.pop(k, None)
    return a


def check_round_trip(w, version):
    """A dimension with its text, written back unchanged: every attribute
    ezdxf reads of it, and its block's entities."""
    doc = ezdxf.new(version, setup=True)
    msp = doc.modelspace()
    msp.add_linear_dim(base=(0, 20), p1=(0, 0), p2=(100, 0), angle=30, text="A <> B").render()
    msp.add_radius_dim(center=(200, 0), radius=25, angle=45).render()
    path = w.file("dims_%s.dxf" % version)
    doc.saveas(path)
    doc = ezdxf.readfile(path)
    out = w.file("dims_%s_out.dxf" % version)
    status, _, err = w.script([], inp=path, out=out)
    check(status == 0, "%s: written back: %s" % (version, err))
    back = ezdxf.readfile(out)
    before = {e.dxf.handle: e for e in doc.modelspace() if e.dxftype() == "DIMENSION"}
    after = {e.dxf.handle: e for e in back.modelspace() if e.dxftype() == "DIMENSION"}
    check(sorted(after) == sorted(before), "%s: the same dimensions %r, read %r" % (version, sorted(after),
                                                                               sorted(before)))
    for h, e in before.items():
        if h not in after:
            continue
        want, got = own_attributes(e), own_attributes(after[h])
        check(sorted(got) == sorted(want), "%s %s: attributes %r, made %r" % (version, h, sorted(got), sorted(want)))
        for k, v in want.items():
            check(k in got and near(got[k], v, 1e-9) if not isinstance(v, str) else got.get(k) == v,
                  "%s %s: %s is %r, made %r" % (version, h, k, got.get(k), v))
        kinds = lambda d, x: [b.dxftype() for b in d.blocks.get(x.dxf.geometry)]
        check(kinds(back, after[h]) == kinds(doc, e), "%s %s: its block holds %r, made %r"
              % (version, h, kinds(back, after[h]), kinds(doc, e)))
    check(back.audit().has_errors is False, "%s: ezdxf audits it clean" % version)
    # The dump names each one's block, text and style as ezdxf reads them.
    for r in e2e.entities(w.dump(path), "DIMENSION"):
        e = before.get(r["handle"])
        check(e is not None and (r["block"], r["text"], r["dimStyle"]) == (e.dxf.geometry, e.dxf.text, e.dxf.dimstyle),
              "%s: dump %r" % (version, r))


def check_render(w):
    """The picture shows the dimension's block in the dimension's colour:
    its line and extension lines, and nothing between them."""
    doc = ezdxf.new("R2000", setup=True)
    without_text(doc.modelspace().add_linear_dim(base=(0, 20), p1=(0, 0), p2=(100, 0), dimstyle="Standard",
                                                 dxfattribs={"color": 1}))
    path = w.file("dim.dxf")
    doc.saveas(path)
    png = w.file("dim.png")
    status, _, err = e2e.run(["render", path, "-o", png, "--window", "-10,-10", "110,40", "--width", "240",
                              "--modules", w.nomods])
    check(status == 0, "render exits 0: %s" % err)
    if status != 0:
        return
    img = Image.open(png).convert("RGB")

    def red_near(x, y):  # 2 pixels a unit, y up, from (-10, -10)
        px, py = int(2 * (x + 10)), int(img.height - 2 * (y + 10))
        return any(r > 200 and g < 140 and b < 140 for r, g, b in
                   (img.getpixel((i, j)) for i in range(px - 1, px + 2) for j in range(py - 1, py + 2)))

    for where in [(20, 20), (80, 20), (0, 10), (100, 10)]:
        check(red_near(*where), "red dimension ink at %r" % (where,))
    for where in [(50, 10), (50, 35)]:
        check(not red_near(*where), "no ink at %r" % (where,))


def check_in_own_folder(job):
    with e2e.Work() as w:
        job(w)


def main():
    jobs = [lambda w, k=k: check_kind(w, k) for k in KINDS]
    jobs += [check_render]
    jobs += [lambda w, v=v: check_round_trip(w, v) for v in ("R12", "R2000", "R2018")]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(check_in_own_folder, jobs))
    e2e.finish()


if __name__ == "__main__":
    main()
