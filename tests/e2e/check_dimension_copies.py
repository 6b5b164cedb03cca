"""Dimensions copied, moved, turned, mirrored and scaled through qvhost, in
drawings made with ezdxf (dimension blocks drawn by ezdxf's render()): a copy
gets a block of its own holding its source's block moved as the copy is, a
dimension whose block another one shows too gets its own before it changes,
the sources stay as they were, and the file audits clean with unique handles.
A block only erased dimensions named is saved no more; a drawing inserted
as a block brings its dimensions' blocks under names of their own. Entities kept as read
(MLINE) are refused with the reason."""
import concurrent.futures
import math

import ezdxf
import ezdxf.bbox

import e2e
from e2e import check, near

DISPLACEMENT = {"linear": (30, 200), "aligned": (-50, -300)}


def make_drawing(path, shared=False):
    """A linear dimension near the origin and an aligned one to the right;
    with shared, a second dimension naming the linear one's block, as another
    program may write it. Answers {name: handle}."""
    doc = ezdxf.new("R2000", setup=True)
    msp = doc.modelspace()
    linear = msp.add_linear_dim(base=(0, 20), p1=(0, 0), p2=(100, 0), dimstyle="Standard")
    linear.render()
    aligned = msp.add_aligned_dim(p1=(200, 0), p2=(260, 80), distance=10, dimstyle="Standard")
    aligned.render()
    handles = {"linear": linear.dimension.dxf.handle, "aligned": aligned.dimension.dxf.handle}
    if shared:
        attribs = linear.dimension.dxfattribs(drop={"handle", "owner"})
        handles["twin"] = msp.new_entity("DIMENSION", attribs).dxf.handle
    doc.saveas(path)
    return handles


def points(e):
    """The points that place an entity of a dimension block."""
    t = e.dxftype()
    if t == "LINE":
        return [e.dxf.start, e.dxf.end]
    if t == "SOLID":
        return [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3]
    if t in ("MTEXT", "INSERT"):
        return [e.dxf.insert]
    if t == "POINT":
        return [e.dxf.location]
    return []


def block_of(dim):
    return dim.doc.blocks.get(dim.dxf.geometry)


def check_block_moved(what, got, want, xform):
    """got's entities are want's, in order, each point taken through xform."""
    kinds = lambda b: [e.dxftype() for e in b]
    if not check(kinds(got) == kinds(want), "%s: block %s holds %r, its source %r" % (
            what, got.name, kinds(got), kinds(want))):
        return
    for g, w in zip(got, want):
        for p, q in zip(points(g), points(w)):
            check(near(list(p), list(xform(q)), 1e-6), "%s: %s point %r, want %r" % (
                what, g.dxftype(), list(p), list(xform(q))))


def check_file(what, path):
    """ezdxf audits the file clean, and no handle is given twice."""
    doc = ezdxf.readfile(path)
    audit = doc.audit()
    check(not audit.has_errors, "%s: audit errors %r" % (what, [str(x.message) for x in audit.errors]))
    seen, twice = set(), set()
    with open(path, encoding="cp936", errors="replace") as f:
        lines = [l.strip() for l in f]
    for code, value in zip(lines[0::2], lines[1::2]):
        if code in ("5", "105"):
            (twice if value in seen else seen).add(value)
    check(not twice, "%s: handles given twice %r" % (what, sorted(twice)))
    return doc


def dims(doc):
    return {e.dxf.handle: e for e in doc.modelspace() if e.dxftype() == "DIMENSION"}


def check_copies(w):
    """COPY of each dimension with a displacement: the copy's block is new and
    holds the source's, displaced; ezdxf draws the copy there."""
    src = w.file("dims.dxf")
    handles = make_drawing(src)
    out = w.file("copied.dxf")
    status, transcript, err = w.script([
        "COPY", "W -10,-10 110,40", "", "0,0", "%g,%g" % DISPLACEMENT["linear"], "",
        "COPY", "W 180,-20 280,100", "", "0,0", "%g,%g" % DISPLACEMENT["aligned"], "",
    ], inp=src, out=out)
    check(status == 0, "copies: exits 0: %s" % err)
    check("无法" not in transcript, "copies: nothing refused:\n" + transcript)
    before = dims(ezdxf.readfile(src))
    doc = check_file("copies", out)
    after = dims(doc)
    names = [e.dxf.geometry for e in after.values()]
    check(len(set(names)) == len(names) == 4, "copies: four dimensions with four blocks, got %r" % names)
    made = [e for h, e in after.items() if h not in before]
    for name, h in handles.items():
        source, old = after.get(h), before[h]
        if not check(source is not None, "copies: %s source kept" % name):
            continue
        check(source.dxf.geometry == old.dxf.geometry, "copies: %s source keeps its block" % name)
        check_block_moved("copies: %s source" % name, block_of(source), block_of(old), lambda p: p)
        dx, dy = DISPLACEMENT[name]
        shift = lambda p, dx=dx, dy=dy: (p[0] + dx, p[1] + dy, p[2])
        copy = [e for e in made if near(list(e.dxf.defpoint), list(shift(old.dxf.defpoint)), 1e-9)]
        if not check(len(copy) == 1, "copies: one copy of the %s one at its place, got %d" % (name, len(copy))):
            continue
        check_block_moved("copies: %s copy" % name, block_of(copy[0]), block_of(old), shift)
        a = ezdxf.bbox.extents([copy[0]], fast=False)
        b = ezdxf.bbox.extents([old], fast=False)
        check(near(list(a.extmin), list(shift(b.extmin)), 1e-6) and near(list(a.extmax), list(shift(b.extmax)), 1e-6),
              "copies: ezdxf draws the %s copy displaced: %r, source %r" % (name, a, b))


def turn(deg, cx=0.0, cy=0.0):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return lambda p: (cx + c * (p[0] - cx) - s * (p[1] - cy), cy + s * (p[0] - cx) + c * (p[1] - cy), p[2])


# Changes of both dimensions of a shared block: each ends with a block of its
# own taken through the change once. kept: the sources stay (the change made copies).
SHARED_CASES = [
    ("MOVE", ["MOVE", "W -10,-10 110,40", "", "0,0", "10,5"], lambda p: (p[0] + 10, p[1] + 5, p[2]), False),
    ("ROTATE", ["ROTATE", "W -10,-10 110,40", "", "50,0", "90"], turn(90, 50, 0), False),
    ("SCALE", ["SCALE", "W -10,-10 110,40", "", "0,0", "2"], lambda p: (2 * p[0], 2 * p[1], p[2]), False),
    ("MIRROR in place", ["MIRROR", "W -10,-10 110,40", "", "0,-5", "1,-5", "Y"],
     lambda p: (p[0], -10 - p[1], p[2]), False),
    ("MIRROR copies", ["MIRROR", "W -10,-10 110,40", "", "0,-5", "1,-5", ""],
     lambda p: (p[0], -10 - p[1], p[2]), True),
]


def check_shared(w, case):
    what, lines, xform, kept = case
    src = w.file("shared.dxf")
    handles = make_drawing(src, shared=True)
    out = w.file("shared_out.dxf")
    status, transcript, err = w.script(lines, inp=src, out=out)
    check(status == 0, "%s: exits 0: %s" % (what, err))
    check("无法" not in transcript, "%s: nothing refused:\n%s" % (what, transcript))
    before = dims(ezdxf.readfile(src))
    doc = check_file(what, out)
    after = dims(doc)
    original = block_of(before[handles["linear"]])
    changed = [e for h, e in after.items() if h not in before] if kept else \
        [after[handles["linear"]], after[handles["twin"]]]
    check(len(changed) == 2, "%s: two changed dimensions, got %d" % (what, len(changed)))
    names = [e.dxf.geometry for e in after.values()]
    for e in changed:
        check(names.count(e.dxf.geometry) == 1, "%s: %s shows its block alone: %r" % (what, e.dxf.handle, names))
    for e in changed:
        check_block_moved("%s: %s" % (what, e.dxf.handle), block_of(e), original, xform)
    if kept:
        for name in ("linear", "twin"):
            check_block_moved("%s: %s source" % (what, name), block_of(after[handles[name]]), original, lambda p: p)


# Entities kept as read cannot be changed: each command says so and why.
REFUSING = [
    ("COPY", ["COPY", "ALL", "", "0,0", "0,50", ""], "1 个对象无法复制（不支持的对象类型：MLINE）", 2),
    ("MOVE", ["MOVE", "ALL", "", "0,0", "0,50"], "1 个对象无法移动（不支持的对象类型：MLINE）", 1),
    ("ROTATE", ["ROTATE", "ALL", "", "0,0", "90"], "1 个对象无法旋转（不支持的对象类型：MLINE）", 1),
]


def check_kept_as_read(w):
    doc = ezdxf.new("R2000", setup=True)
    msp = doc.modelspace()
    mline = msp.add_mline([(0, 0), (40, 0)]).dxf.handle
    msp.add_line((0, 10), (40, 10))
    src = w.file("mline.dxf")
    doc.saveas(src)
    for what, lines, says, line_count in REFUSING:
        out = w.file("mline_out.dxf")
        status, transcript, err = w.script(lines, inp=src, out=out)
        check(status == 0, "%s: exits 0: %s" % (what, err))
        check(says in transcript, "%s says %r:\n%s" % (what, says, transcript))
        check("锁定" not in transcript, "%s: no word of locked layers:\n%s" % (what, transcript))
        back = ezdxf.readfile(out).modelspace()
        check([e.dxf.handle for e in back if e.dxftype() == "MLINE"] == [mline], "%s: the MLINE stays one" % what)
        check(len([e for e in back if e.dxftype() == "LINE"]) == line_count, "%s: the line is changed" % what)


# Erasing: the block that only an erased dimension named is saved no more;
# the others stay. Each: the script, the blocks the saved drawing shows
# ("linear", "aligned": the sources' own), and how many others.
ERASING = [
    ("ERASE", ["ERASE", "W -10,-10 110,40", ""], ["aligned"], 0),
    ("COPY then ERASE the copy", ["COPY", "W -10,-10 110,40", "", "0,0", "0,300", "", "ERASE", "L", ""],
     ["linear", "aligned"], 0),
    ("COPY then ERASE the source", ["COPY", "W -10,-10 110,40", "", "0,0", "0,300", "", "ERASE",
                                    "W -10,-10 110,40", ""], ["aligned"], 1),
]


def check_erased(w):
    src = w.file("erase.dxf")
    handles = make_drawing(src)
    before = dims(ezdxf.readfile(src))
    blocks = {name: before[h].dxf.geometry for name, h in handles.items()}
    for what, lines, kept, others in ERASING:
        out = w.file("erase_out.dxf")
        status, transcript, err = w.script(lines, inp=src, out=out)
        check(status == 0, "%s: exits 0: %s" % (what, err))
        doc = check_file(what, out)
        shown = sorted(e.dxf.geometry for e in dims(doc).values())
        anonymous = sorted(b.name for b in doc.blocks if b.name.startswith("*D"))
        check(anonymous == shown, "%s: the blocks saved %r are those shown %r" % (what, anonymous, shown))
        check(sorted(blocks[k] for k in kept) == sorted(set(shown) & set(blocks.values())) and
              len(shown) == len(kept) + others, "%s: shows %r" % (what, shown))


def check_inserted(w):
    """INSERT of a drawing whose dimension's block has the name of one of the
    open drawing's: the inserted block's dimension shows a copy of its own."""
    here, there = w.file("here.dxf"), w.file("there.dxf")
    make_drawing(here)
    doc = ezdxf.new("R2000", setup=True)
    dim = doc.modelspace().add_linear_dim(base=(0, -30), p1=(0, 0), p2=(40, 0), dimstyle="Standard")
    dim.render()
    doc.saveas(there)
    theirs = ezdxf.readfile(there)
    their_dim = [e for e in theirs.modelspace() if e.dxftype() == "DIMENSION"][0]
    before = dims(ezdxf.readfile(here))
    check(their_dim.dxf.geometry in [e.dxf.geometry for e in before.values()],
          "inserted: the two drawings use the same block name %s" % their_dim.dxf.geometry)
    out = w.file("inserted.dxf")
    status, transcript, err = w.script(["INSERT", there, "500,0", "", "", ""], inp=here, out=out)
    check(status == 0, "inserted: exits 0: %s" % err)
    doc = check_file("inserted", out)
    block = doc.blocks.get("THERE")
    if not check(block is not None, "inserted: block THERE made:\n" + transcript):
        return
    inside = [e for e in block if e.dxftype() == "DIMENSION"]
    if not check(len(inside) == 1, "inserted: THERE holds its dimension"):
        return
    names = [e.dxf.geometry for e in dims(doc).values()]
    check(inside[0].dxf.geometry not in names, "inserted: %s is not the open drawing's too" % inside[0].dxf.geometry)
    check_block_moved("inserted", block_of(inside[0]), block_of(their_dim), lambda p: p)
    for h, e in before.items():
        check_block_moved("inserted: %s" % h, block_of(dims(doc)[h]), block_of(e), lambda p: p)


def check_in_own_folder(job):
    with e2e.Work() as w:
        job(w)


def main():
    jobs = [check_copies, check_kept_as_read, check_erased, check_inserted] + [lambda w, c=c: check_shared(w, c) for c in SHARED_CASES]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(check_in_own_folder, jobs))
    e2e.finish()


if __name__ == "__main__":
    main()
