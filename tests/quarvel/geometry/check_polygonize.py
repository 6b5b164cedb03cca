"""Independent check of slab loop detection.

Generated floor plans (a grid of rectangular slabs with seams, a floor of
shared-edge cells merged into L shapes and larger slabs, slabs with arc
edges, annular sectors, circles, slabs with filleted corners and bowed
sides, some under a small intersection tolerance) are drawn by
qv_slab_loops, which prints the loop it finds around each pick. shapely polygonizes the same outlines;
the loop must bound the same face as the one holding the pick, and a pick
outside every face must give no slab.

Ground edges: single slabs at 0, 1e6 and 1e7 from the origin (half with
corners overshooting) and a running bond with shared joints, every edge
covered by a grinding line with the edge's own end points. The size must be
the face's bounds as shapely has them, and every side of the face that a
grinding line lies on must be ground.

Scaled blocks: slabs with arc and circle edges drawn in blocks and placed by
references scaled unevenly (turned and mirrored too), so that their arcs
are elliptical arcs. The loop must lie within the tolerance of shapely's
face of the transformed outlines, and measure as the face's bounds.
"""
import math
import os
import random
import subprocess
import sys
import tempfile

from shapely import affinity
from shapely.geometry import LineString, Point, Polygon
from shapely.ops import polygonize, unary_union

SEGMENTS_PER_TURN = 512


def arc_points(cx, cy, r, a0, a1, ends=None):
    """Points of the arc counter-clockwise from a0 to a1; ends, when given,
    are the exact end points that other outlines meet."""
    end = (cx + r * math.cos(a1), cy + r * math.sin(a1))
    if a1 <= a0:
        a1 += 2 * math.pi
    n = 1 + int(math.ceil((a1 - a0) / (2 * math.pi) * SEGMENTS_PER_TURN))
    pts = [(cx + r * math.cos(a0 + (a1 - a0) * k / n), cy + r * math.sin(a0 + (a1 - a0) * k / n))
           for k in range(n)] + [end]
    if ends:
        pts[0], pts[-1] = ends
    return pts


def bulge_points(p1, p2, b):
    """Points of a polyline segment with bulge b (counter-clockwise for b > 0)."""
    if abs(b) < 1e-12:
        return [p1, p2]
    c = math.dist(p1, p2)
    theta = 4 * math.atan(b)            # included angle, signed
    r = c / (2 * math.sin(abs(theta) / 2))
    mx, my = (p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2
    chord = math.atan2(p2[1] - p1[1], p2[0] - p1[0])
    d = r * math.cos(abs(theta) / 2)     # centre distance from the chord middle
    side = 1 if b > 0 else -1
    cx, cy = mx - side * d * math.sin(chord), my + side * d * math.cos(chord)
    a0 = math.atan2(p1[1] - cy, p1[0] - cx)
    n = 1 + int(abs(theta) / (2 * math.pi) * SEGMENTS_PER_TURN)
    pts = [(cx + r * math.cos(a0 + theta * k / n), cy + r * math.sin(a0 + theta * k / n)) for k in range(n + 1)]
    pts[0], pts[-1] = p1, p2
    return pts


class Plan:
    def __init__(self):
        self.lines = []      # text lines for the tool
        self.curves = []     # shapely LineStrings of the same outlines
        self.grinds = []     # shapely LineStrings of the grinding lines
        self.blocks = {}     # block name: its outlines, in the block's own coordinates

    def block(self, name, draw):
        """Defines a block: draw(plan) adds its outlines to a plan of its own."""
        inner = Plan()
        draw(inner)
        self.lines.append(f"BLOCK {name}")
        self.lines += inner.lines
        self.lines.append("END")
        self.blocks[name] = inner.curves

    def insert(self, name, x, y, sx, sy, rotation):
        """A reference: each axis scaled, then turned, then moved, as the drawing shows it."""
        self.lines.append(f"INSERT {name} {x!r} {y!r} {sx!r} {sy!r} {rotation!r}")
        for c in self.blocks[name]:
            c = affinity.scale(c, sx, sy, origin=(0, 0))
            c = affinity.rotate(c, rotation, origin=(0, 0), use_radians=True)
            self.curves.append(affinity.translate(c, x, y))

    def line(self, x1, y1, x2, y2):
        self.lines.append(f"LINE {x1!r} {y1!r} {x2!r} {y2!r}")
        self.curves.append(LineString([(x1, y1), (x2, y2)]))

    def grind(self, x1, y1, x2, y2):
        """A grinding line: not an outline, so not in the polygonized network."""
        self.lines.append(f"GRIND {x1!r} {y1!r} {x2!r} {y2!r}")
        self.grinds.append(LineString([(x1, y1), (x2, y2)]))

    def arc(self, cx, cy, r, a0, a1, ends=None):
        self.lines.append(f"ARC {cx!r} {cy!r} {r!r} {a0!r} {a1!r}")
        self.curves.append(LineString(arc_points(cx, cy, r, a0, a1, ends)))

    def circle(self, cx, cy, r):
        self.lines.append(f"CIRCLE {cx!r} {cy!r} {r!r}")
        self.curves.append(LineString(arc_points(cx, cy, r, 0, 2 * math.pi)))

    def pline(self, vertices, closed):
        text = " ".join(f"{x!r} {y!r} {b!r}" for x, y, b in vertices)
        self.lines.append(f"PLINE {1 if closed else 0} {text}")
        pts = []
        n = len(vertices)
        for i in range(n if closed else n - 1):
            x, y, b = vertices[i]
            nx, ny, _ = vertices[(i + 1) % n]
            seg = bulge_points((x, y), (nx, ny), b)
            pts.extend(seg if not pts else seg[1:])
        self.curves.append(LineString(pts))


def seam_grid(rng):
    p = Plan()
    widths = [rng.uniform(400, 1400) for _ in range(7)]
    heights = [rng.uniform(300, 900) for _ in range(5)]
    gap = rng.uniform(3, 8)
    y = 0.0
    for j, h in enumerate(heights):
        x = 0.0
        for i, w in enumerate(widths):
            if (i + j) % 3 == 0:
                p.pline([(x, y, 0), (x + w, y, 0), (x + w, y + h, 0), (x, y + h, 0)], True)
            else:
                p.line(x, y, x + w, y)
                p.line(x + w, y, x + w, y + h)
                p.line(x + w, y + h, x, y + h)
                p.line(x, y + h, x, y)
            x += w + gap
        y += h + gap
    return p


def merged_cells(rng):
    """Shared-edge cells merged into slabs of up to three cells (L shapes,
    bars): every outline separates two slabs, so there are no dangling
    lines and no slab inside another."""
    p = Plan()
    cols, rows = 5, 5
    xs = [0.0]
    for _ in range(cols):
        xs.append(xs[-1] + rng.uniform(300, 550))
    ys = [0.0]
    for _ in range(rows):
        ys.append(ys[-1] + rng.uniform(300, 550))
    region = {(i, j): i * rows + j for i in range(cols) for j in range(rows)}
    members = {r: [c] for c, r in region.items()}
    cells = list(region)
    rng.shuffle(cells)
    for (i, j) in cells:
        if rng.random() < 0.6:
            n = rng.choice([(i + 1, j), (i - 1, j), (i, j + 1), (i, j - 1)])
            a, b = region[(i, j)], region.get(n)
            if b is not None and a != b and len(members[a]) + len(members[b]) <= 3:
                for c in members[b]:
                    region[c] = a
                members[a] += members.pop(b)
    # The outer boundary as four long lines: inner edges end on them.
    p.line(xs[0], ys[0], xs[-1], ys[0])
    p.line(xs[-1], ys[0], xs[-1], ys[-1])
    p.line(xs[-1], ys[-1], xs[0], ys[-1])
    p.line(xs[0], ys[-1], xs[0], ys[0])
    for i in range(1, cols):
        for j in range(rows):
            if region[(i - 1, j)] != region[(i, j)]:
                p.line(xs[i], ys[j], xs[i], ys[j + 1])
    for j in range(1, rows):
        for i in range(cols):
            if region[(i, j - 1)] != region[(i, j)]:
                p.line(xs[i], ys[j], xs[i + 1], ys[j])
    return p


def arc_slabs(rng):
    p = Plan()
    x = 0.0
    for k in range(6):
        w = rng.uniform(500, 1200)
        h = rng.uniform(300, 800)
        sag = rng.uniform(50, w / 3)
        # Top edge: an arc through (x, h), (x + w/2, h + sag), (x + w, h).
        r = (sag * sag + (w / 2) ** 2) / (2 * sag)
        cx, cy = x + w / 2, h + sag - r
        a0 = math.atan2(h - cy, x + w - cx)
        a1 = math.atan2(h - cy, x - cx)
        if k % 2 == 0:
            p.line(x, 0, x + w, 0)
            p.line(x + w, 0, x + w, h)
            p.arc(cx, cy, r, a0, a1, ((x + w, h), (x, h)))
            p.line(x, h, x, 0)
        else:
            b = sag / (w / 2)  # bulge of the top edge: sagitta over half the chord
            p.pline([(x, 0, 0), (x + w, 0, 0), (x + w, h, b), (x, h, 0)], True)
        x += w + rng.uniform(3, 8)
    # Annular sectors about (2000, 3000) sharing their radial edges.
    cx, cy = 2000.0, 3000.0
    r1, r2 = rng.uniform(400, 700), rng.uniform(1100, 1400)
    cuts = sorted(rng.uniform(0, 2 * math.pi) for _ in range(5))
    def at(r, a):
        return (cx + r * math.cos(a), cy + r * math.sin(a))
    for i, a in enumerate(cuts):
        b = cuts[(i + 1) % len(cuts)]
        p.arc(cx, cy, r1, a, b, (at(r1, a), at(r1, b)))
        p.arc(cx, cy, r2, a, b, (at(r2, a), at(r2, b)))
        p.line(*at(r1, a), *at(r2, a))
    # A lone round slab.
    p.circle(5000.0, 3000.0, rng.uniform(200, 600))
    return p


def rounded_slabs(rng):
    """Slabs with filleted corners (radii from well under the turn probe's
    radius to tens of units) and some with a concave side, as closed
    polylines with bulges, a seam apart."""
    p = Plan()
    quarter = math.tan(math.pi / 8)
    x = 0.0
    for k in range(8):
        w, h = rng.uniform(400, 1200), rng.uniform(300, 800)
        f = rng.choice([0.2, 0.4, 1.0, rng.uniform(2, 80)])
        side = -rng.uniform(0.05, 0.3) if k % 3 == 1 else 0.0   # the right side bowed inwards
        p.pline([(x + f, 0, 0), (x + w - f, 0, quarter), (x + w, f, side), (x + w, h - f, quarter),
                 (x + w - f, h, 0), (x + f, h, quarter), (x, h - f, 0), (x, f, quarter)], True)
        x += w + rng.uniform(3, 8)
    return p


def run_tool(plan, picks):
    tool = os.path.join(os.environ.get("QV_BIN", "."), "qv_slab_loops")
    with tempfile.NamedTemporaryFile("w", suffix=".plan", delete=False) as f:
        f.write("\n".join(plan.lines) + "\n")
        for x, y in picks:
            f.write(f"PICK {x!r} {y!r}\n")
        name = f.name
    try:
        out = subprocess.run([tool, name], check=True, capture_output=True, text=True).stdout.split("\n")
    finally:
        os.unlink(name)
    loops, i = [], 0
    while i < len(out) and len(loops) < len(picks):
        head = out[i].split()
        i += 1
        if head[0] == "NONE":
            loops.append(None)
            continue
        n = int(head[1])
        ring = [tuple(map(float, out[i + k].split())) for k in range(n)]
        size = tuple(map(float, out[i + n].split()[1:]))   # SIZE width height up down left right
        loops.append((ring, size))
        i += n + 1
    return loops


def junction_picks(plan, rng, count):
    """Picks whose one-degree search ray passes up to 1.9 units above the
    upper end of a vertical outline line (a junction or a reflex corner),
    within the tolerance of 2 past that end."""
    ends = []
    for text in plan.lines:
        f = text.split()
        if f[0] == "LINE" and abs(float(f[1]) - float(f[3])) < 1e-9:
            ends.append((float(f[1]), max(float(f[2]), float(f[4]))))
    picks = []
    for _ in range(count):
        x, y = rng.choice(ends)
        run = rng.uniform(60, 300)
        picks.append((x - run, y + rng.uniform(0.02, 1.9) - run * math.tan(0.017453292519444445)))
    return picks


def check(name, plan, rng, count=150, near_junctions=0):
    network = unary_union(plan.curves)
    faces = list(polygonize(network))
    minx, miny, maxx, maxy = network.bounds
    picks = []
    while len(picks) < count:
        x, y = rng.uniform(minx - 200, maxx + 200), rng.uniform(miny - 200, maxy + 200)
        if network.distance(Point(x, y)) > 3:
            picks.append((x, y))
    picks += [q for q in junction_picks(plan, rng, near_junctions) if network.distance(Point(q)) > 3]
    loops = run_tool(plan, picks)
    failures, found = [], 0
    for (x, y), loop in zip(picks, loops):
        face = next((f for f in faces if f.contains(Point(x, y))), None)
        if face is None or loop is None:
            if (face is None) != (loop is None):
                failures.append(f"pick ({x:.3f}, {y:.3f}): shapely {'a face' if face else 'no face'}, "
                                f"tool {'a loop' if loop else 'no slab'}")
            continue
        found += 1
        ring = Polygon(loop[0]).buffer(0)
        diff = ring.symmetric_difference(face).area / face.area
        if diff > 1e-3:
            failures.append(f"pick ({x:.3f}, {y:.3f}): loop differs from the face by {diff:.2e} of its area")
    print(f"{name}: {len(picks)} picks, {found} slabs, {len(faces)} faces, {len(failures)} differences")
    for f in failures[:10]:
        print("  " + f)
    return not failures


def single_slabs(rng, offset, count):
    """Single slabs far apart, each edge ground; odd ones overshoot their corners."""
    p = Plan()
    picks = []
    for k in range(count):
        x0 = offset + 8000 * k + rng.uniform(0, 1000)
        y0 = offset + rng.uniform(0, 1000)
        x1, y1 = x0 + rng.uniform(150, 1500), y0 + rng.uniform(150, 1000)
        o = rng.uniform(0.5, 30) if k % 2 else 0.0
        p.line(x0 - o, y0, x1 + o, y0)
        p.line(x1, y0 - o, x1, y1 + o)
        p.line(x1 + o, y1, x0 - o, y1)
        p.line(x0, y1 + o, x0, y0 - o)
        for a, b in (((x0, y0), (x1, y0)), ((x1, y0), (x1, y1)), ((x1, y1), (x0, y1)), ((x0, y1), (x0, y0))):
            p.grind(*a, *b)
        picks.append(((x0 + x1) / 2 + 1, (y0 + y1) / 2 + 1))
    return p, picks


def running_bond(rng, offset):
    """Rows of slabs shifted by half a slab every other row; each joint one
    line shared by two slabs, and every joint ground."""
    p = Plan()
    w, h = rng.uniform(400, 900), rng.uniform(200, 500)
    ox, oy = offset + rng.uniform(0, 1), offset + rng.uniform(0, 1)
    rows, cols = 4, 5
    for j in range(rows + 1):
        y = oy + j * h
        p.line(ox, y, ox + cols * w + w / 2, y)
        p.grind(ox, y, ox + cols * w + w / 2, y)
    for j in range(rows):
        for i in range(cols + 1):
            x = ox + i * w + (w / 2 if j % 2 else 0)
            p.line(x, oy + j * h, x, oy + (j + 1) * h)
            p.grind(x, oy + j * h, x, oy + (j + 1) * h)
    picks = [(ox + i * w + (w / 2 if j % 2 else 0) + w / 3, oy + j * h + h / 3)
             for j in range(rows) for i in range(cols)]
    return p, picks


def expected_grind(face, grinds):
    """Sides of the face's bounds (up, down, left, right) that a grinding
    line lies along, from shapely's own face."""
    minx, miny, maxx, maxy = face.bounds
    tol = 1e-9 * (max(abs(minx), abs(miny), abs(maxx), abs(maxy)) + 1)
    near = face.exterior.buffer(10 * tol)
    sides = [False] * 4
    for g in grinds:
        along = g.intersection(near)   # the part of the line on the face's outline
        if along.length < 1:
            continue
        gx0, gy0, gx1, gy1 = along.bounds
        if abs(gy0 - maxy) <= 20 * tol and abs(gy1 - maxy) <= 20 * tol: sides[0] = True
        if abs(gy0 - miny) <= 20 * tol and abs(gy1 - miny) <= 20 * tol: sides[1] = True
        if abs(gx0 - minx) <= 20 * tol and abs(gx1 - minx) <= 20 * tol: sides[2] = True
        if abs(gx0 - maxx) <= 20 * tol and abs(gx1 - maxx) <= 20 * tol: sides[3] = True
    return sides


def check_ground(name, plan, picks):
    faces = list(polygonize(unary_union(plan.curves)))
    loops = run_tool(plan, picks)
    failures = []
    for (x, y), loop in zip(picks, loops):
        face = next((f for f in faces if f.contains(Point(x, y))), None)
        if face is None or loop is None:
            failures.append(f"pick ({x:.3f}, {y:.3f}): shapely {'a face' if face else 'no face'}, "
                            f"tool {'a loop' if loop else 'no slab'}")
            continue
        minx, miny, maxx, maxy = face.bounds
        width, height, up, down, left, right = loop[1]
        if abs(width - (maxx - minx)) > 2e-4 or abs(height - (maxy - miny)) > 2e-4:
            failures.append(f"pick ({x:.3f}, {y:.3f}): size {width} x {height}, shapely {maxx - minx} x {maxy - miny}")
        want = expected_grind(face, plan.grinds)
        got = [up > 0, down > 0, left > 0, right > 0]
        if got != want:
            failures.append(f"pick ({x:.3f}, {y:.3f}): ground up/down/left/right {got}, shapely {want}")
    print(f"{name}: {len(picks)} slabs, {len(failures)} differences")
    for f in failures[:10]:
        print("  " + f)
    return not failures


def scaled_blocks(rng):
    """References of two blocks at uneven scales, far enough apart that each
    slab stands alone: a 300 x 300 square capped by a half circle, and a
    slab with a bulged top edge and a round hole beside it."""
    p = Plan()
    def cap(b):
        b.line(0, 0, 300, 0)
        b.arc(300, 150, 150, -math.pi / 2, math.pi / 2, ((300, 0), (300, 300)))
        b.line(300, 300, 0, 300)
        b.line(0, 300, 0, 0)
    def bowed(b):
        b.pline([(0, 0, 0), (500, 0, 0), (500, 200, 0.4), (0, 200, 0)], True)
        b.circle(800, 100, 80)
    p.block("CAP", cap)
    p.block("BOWED", bowed)
    picks = []
    scales = [(2, 1), (1, 2.5), (-2, 1), (1.5, -0.5), (3, 1)]
    for k, (sx, sy) in enumerate(scales):
        for j, name in enumerate(("CAP", "BOWED")):
            rotation = rng.choice([0.0, math.pi / 6, math.pi / 2, 2.6])
            x, y = 6000.0 * k, 6000.0 * j
            p.insert(name, x, y, sx, sy, rotation)
            inside = [(100, 150), (400, 160)] if name == "CAP" else [(250, 100), (250, 215), (800, 100)]
            for bx, by in inside:
                q = affinity.translate(affinity.rotate(affinity.scale(Point(bx, by), sx, sy, origin=(0, 0)),
                                                       rotation, origin=(0, 0), use_radians=True), x, y)
                picks.append((q.x, q.y))
    return p, picks


def check_blocks(name, plan, picks, tolerance):
    faces = list(polygonize(unary_union(plan.curves)))
    loops = run_tool(plan, picks)
    failures, found = [], 0
    for (x, y), loop in zip(picks, loops):
        face = next((f for f in faces if f.contains(Point(x, y))), None)
        if face is None or loop is None:
            if (face is None) != (loop is None):
                failures.append(f"pick ({x:.3f}, {y:.3f}): shapely {'a face' if face else 'no face'}, "
                                f"tool {'a loop' if loop else 'no slab'}")
            continue
        found += 1
        ring = Polygon(loop[0])
        # Farthest vertex of either outline from the other outline.
        apart = max(max(face.exterior.distance(Point(v)) for v in ring.exterior.coords),
                    max(ring.exterior.distance(Point(v)) for v in face.exterior.coords))
        if apart > tolerance:
            failures.append(f"pick ({x:.3f}, {y:.3f}): loop {apart:.4f} from the face")
        minx, miny, maxx, maxy = face.bounds
        width, height = loop[1][0], loop[1][1]
        if abs(width - (maxx - minx)) > 0.02 or abs(height - (maxy - miny)) > 0.02:
            failures.append(f"pick ({x:.3f}, {y:.3f}): size {width} x {height}, shapely {maxx - minx:.4f} x {maxy - miny:.4f}")
    print(f"{name}: {len(picks)} picks, {found} slabs, {len(failures)} differences")
    for f in failures[:10]:
        print("  " + f)
    return not failures and found > 0


def main():
    ok = True
    for seed in (1, 2, 3):
        # The chords keep within a tenth of the tolerance (2 by default); the
        # face's own arcs are sampled 512 to a turn.
        ok &= check_blocks(f"scaled blocks #{seed}", *scaled_blocks(random.Random(seed)), 0.25)
    for offset in (0.0, 1e6, 1e7):
        rng = random.Random(int(offset) + 7)
        ok &= check_ground(f"ground single slabs at {offset:g}", *single_slabs(rng, offset, 120))
        for seed in (1, 2):
            rng = random.Random(int(offset) + seed)
            ok &= check_ground(f"ground running bond at {offset:g} #{seed}", *running_bond(rng, offset))
    for seed in (1, 2, 3, 4, 5):
        for name, make in (("seam grid", seam_grid), ("merged cells", merged_cells), ("arc slabs", arc_slabs),
                           ("rounded slabs", rounded_slabs)):
            rng = random.Random(seed * 100 + len(name))
            ok &= check(f"{name} #{seed}", make(rng), rng, near_junctions=60 if make is merged_cells else 0)
    # Under a small intersection tolerance (below a quarter of the turn
    # probe's radius) arcs must still be left and slabs close.
    for seed in (1, 2, 3):
        for name, make in (("arc slabs", arc_slabs), ("rounded slabs", rounded_slabs)):
            rng = random.Random(seed * 1000 + len(name))
            plan = make(rng)
            plan.lines.insert(0, "ERROR 0.1")
            ok &= check(f"{name}, tolerance 0.1, #{seed}", plan, rng)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
