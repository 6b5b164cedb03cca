"""qvhost render draws the entity kinds of real drawings as ezdxf's own
drawing add-on draws them: for each kind a drawing made with ezdxf, both
pictures of the same window and size, and the inked pixels of each lying
near the other's (lines of different widths, filled areas the same)."""
import logging
import os
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use("Agg")
logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)  # the drawing's fonts are not installed
import matplotlib.image  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import ezdxf  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.config import Configuration  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties  # noqa: E402

BIN = os.environ.get("QV_BIN") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                               "build", "bin")
QVHOST = os.path.join(BIN, "qvhost")
WIDTH, HEIGHT = 400, 300
WINDOW = (-10, -10, 110, 80)  # world units: 120 x 90, the picture's shape

def polygon_mesh(msp, m, n, dx, dy, dxfattribs=None):
    """An m x n grid of vertices dx and dy apart, rising along m."""
    mesh = msp.add_polymesh((m, n), dxfattribs=dxfattribs)
    for i in range(m):
        for j in range(n):
            mesh.set_mesh_vertex((i, j), (i * dx, j * dy + 2 * i, i * j))
    return mesh


def polyface_mesh(msp):
    """A square and a triangle sharing an edge (ezdxf's drawing shows hidden edges too, so none is hidden)."""
    faces = msp.add_polyface()
    faces.append_faces([[(0, 0, 0), (50, 0, 0), (50, 50, 0), (0, 50, 0)], [(50, 0, 0), (95, 10, 5), (50, 50, 0)]])
    return faces


# name, how ezdxf draws it, the share of each picture's ink that must lie
# near the other's ink
KINDS = [
    ("POLYLINE 2D", lambda m: m.add_polyline2d([(0, 0, 0, 0, 0.4), (80, 0, 0, 0, 0), (80, 50, 0, 0, 0),
                                                (0, 50, 0, 0, 0)], format="xyseb", close=True), 0.9),
    ("SOLID", lambda m: m.add_solid([(0, 0), (90, 0), (0, 60), (60, 60)]), 0.9),
    ("TRACE", lambda m: m.add_trace([(0, 0), (90, 10), (0, 30), (90, 40)]), 0.9),
    ("3DFACE", lambda m: m.add_3dface([(0, 0, 0), (90, 0, 0), (90, 60, 10), (10, 60, 0)]), 0.9),
    ("ELLIPSE", lambda m: m.add_ellipse((50, 35), (45, 15), 0.5), 0.9),
    ("elliptical arc", lambda m: m.add_ellipse((50, 20), (0, 40), 0.6, 1, 4), 0.9),
    ("SPLINE", lambda m: m.add_open_spline([(0, 0), (30, 70), (60, -20), (100, 60)]), 0.9),
    ("SPLINE rational", lambda m: m.add_rational_spline([(0, 0), (50, 80), (100, 0)], [1, 3, 1], degree=2), 0.9),
    ("SPLINE through fit points", lambda m: m.add_spline([(0, 0), (20, 50), (50, 10), (90, 60)]), 0.9),
    ("POLYLINE 3D", lambda m: m.add_polyline3d([(0, 0, 0), (90, 10, 30), (40, 60, 5)]), 0.9),
    ("LEADER", lambda m: m.add_leader([(5, 5), (50, 50), (95, 50)]), 0.9),
    ("polygon mesh", lambda m: polygon_mesh(m, 4, 3, 30, 30), 0.9),
    ("polygon mesh closed in N", lambda m: polygon_mesh(m, 3, 4, 45, 20, dxfattribs={"flags": 32}), 0.9),
    ("polyface mesh", polyface_mesh, 0.9),
    # Glyphs of other fonts: the lines of text lie in the same places.
    ("MTEXT", lambda m: m.add_mtext("Slab A1\\Pthe second line is longer",
                                    dxfattribs={"insert": (0, 60), "char_height": 8}), 0.6),
    # Lines without end, which ezdxf draws as long as it is told: far past the window.
    ("XLINE", lambda m: m.add_xline((10, 20), (2, 1)), 0.9),
    ("RAY", lambda m: m.add_ray((50, 30), (-1, 1)), 0.9),
    ("MTEXT wrapped", lambda m: m.add_mtext("one two three four five six seven",
                                            dxfattribs={"insert": (50, 40), "char_height": 8, "width": 60,
                                                        "attachment_point": 5}), 0.6),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)


def ezdxf_picture(doc, path):
    fig = plt.figure(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ctx = RenderContext(doc)
    # White paper, as qvhost draws: colour 7 comes out black.
    paper = LayoutProperties.from_layout(doc.modelspace())
    paper.set_colors("#ffffff")
    config = Configuration.defaults().with_changes(infinite_line_length=1000)
    Frontend(ctx, MatplotlibBackend(ax), config=config).draw_layout(doc.modelspace(), finalize=False, layout_properties=paper)
    ax.set_xlim(WINDOW[0], WINDOW[2])
    ax.set_ylim(WINDOW[1], WINDOW[3])
    ax.set_axis_off()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def ink(path):
    """Pixels that differ from the picture's background (its corner)."""
    rgb = matplotlib.image.imread(path)[:, :, :3].astype(float)
    return np.abs(rgb - rgb[0, 0]).sum(axis=2) > 0.3


def grown(mask, r):
    out = mask.copy()
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy <= r * r:
                out |= np.roll(np.roll(mask, dy, axis=0), dx, axis=1)
    return out


def near_share(a, b, r):
    """The share of a's ink within r pixels of b's."""
    return float((a & grown(b, r)).sum()) / max(1, int(a.sum()))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for name, make, share in KINDS:
            doc = ezdxf.new("R2000")
            make(doc.modelspace())
            path = os.path.join(tmp, "kind.dxf")
            doc.saveas(path)
            ours, theirs = os.path.join(tmp, "ours.png"), os.path.join(tmp, "theirs.png")
            run = subprocess.run([QVHOST, "render", path, "-o", ours, "--window", "%r,%r" % WINDOW[:2],
                                  "%r,%r" % WINDOW[2:], "--width", str(WIDTH)], capture_output=True, text=True,
                                 timeout=120)
            if run.returncode != 0:
                check(False, "%s: render exits 0: %s" % (name, run.stderr))
                continue
            ezdxf_picture(doc, theirs)
            a, b = ink(ours), ink(theirs)
            check(a.shape == b.shape, "%s: pictures of %r and %r" % (name, a.shape, b.shape))
            if a.shape != b.shape:
                continue
            check(a.sum() > 50 and b.sum() > 50, "%s: both draw it (%d and %d pixels)" % (name, a.sum(), b.sum()))
            ours_near, theirs_near = near_share(a, b, 3), near_share(b, a, 3)
            check(ours_near >= share and theirs_near >= share,
                  "%s: %.2f of our ink near ezdxf's, %.2f of ezdxf's near ours (at least %.2f)"
                  % (name, ours_near, theirs_near, share))
            print("%s: %.3f / %.3f" % (name, ours_near, theirs_near))
    print("%d kinds drawn, %d differences" % (len(KINDS), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
