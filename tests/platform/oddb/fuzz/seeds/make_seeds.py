#!/usr/bin/python3
"""Writes the fuzzer's seed drawings with ezdxf: small R12 and R2000 files
holding the kinds the reader keeps as they were read or models (polylines with
vertices of their own layers and colours, meshes, solids, faces, traces, ellipses, splines, hatches, multi-line
text, dimensions, leaders, multi-lines, construction lines, rays, a reference to
an undefined block, extended data, groups, true colours), and hatches of every
boundary edge kind.

    /usr/bin/python3 make_seeds.py [OUT_DIR]
"""
import os
import sys

import ezdxf


def build(version):
    doc = ezdxf.new(version, setup=False)
    doc.header["$INSUNITS"] = 6
    doc.appids.new("SEED")
    msp = doc.modelspace()
    plain = msp.add_polyline2d([(0, 0, 0.5), (4, 0, 0), (4, 3, 0)], format="xyb", close=True,
                               dxfattribs={"thickness": 1, "default_start_width": 0.5})
    # Vertices with layers, colours, tangents and extended data of their own.
    plain.vertices[1].dxf.layer, plain.vertices[1].dxf.color, plain.vertices[1].dxf.tangent = "V", 3, 45
    plain.vertices[1].set_xdata("SEED", [(1000, "v")])
    plain.seqend.dxf.layer = "V"
    space = msp.add_polyline3d([(0, 0, 0), (1, 0, 1), (2, 1, 1)])
    space.vertices[0].dxf.color = 4
    mesh = msp.add_polymesh((2, 2))
    for i in range(2):
        for j in range(2):
            mesh.set_mesh_vertex((i, j), (i, j, i + j))
    faces = msp.add_polyface()
    faces.append_faces([[(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], [(1, 0, 0), (2, 0, 1), (1, 1, 0)]])
    msp.add_solid([(0, 0), (1, 0), (0, 1)])
    msp.add_trace([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (0, 1, 0)])
    block = doc.blocks.new("B")
    block.add_attdef("T", (0, 0))
    block.add_solid([(0, 0), (1, 0), (0, 1)])
    msp.add_blockref("B", (3, 3)).add_attrib("T", "v")
    msp.add_blockref("UNDEFINED", (5, 5))
    msp.add_linear_dim(base=(0, 2), p1=(0, 0), p2=(3, 0)).render()
    line = msp.add_line((0, 0), (1, 1))
    line.set_xdata("SEED", [(1000, "x"), (1040, 1.5)])
    if version != "R12":
        line.rgb = (10, 200, 30)
        msp.add_ellipse((0, 0), (2, 0), 0.5, 0, 3)
        msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)])
        msp.add_mtext("a\\Pb")
        msp.add_leader([(0, 0), (1, 1), (2, 1)])
        msp.add_mline([(0, 0), (3, 0)])
        msp.add_xline((0, 0), (1, 1))
        msp.add_ray((0, 0), (1, 0))
        doc.groups.new("G").extend([line])
    return doc


def hatches():
    """Hatches of every edge kind, a pattern with dashes, seed points and a
    gradient (the paths a transform writes anew)."""
    doc = ezdxf.new("R2004", setup=False)
    msp = doc.modelspace()
    h = msp.add_hatch()
    h.set_pattern_fill("BRICK", scale=0.5, angle=10)
    p = h.paths.add_edge_path()
    p.add_line((0, 0), (4, 0))
    p.add_arc((4, 1), 1, -90, 90, ccw=False)
    p.add_ellipse((2, 2), (2, 0), 0.5, 0, 180)
    p.add_spline(control_points=[(0, 2), (-1, 1), (0, 0)], knot_values=[0, 0, 0, 1, 1, 1], degree=2)
    h.set_seed_points([(1, 1)])
    g = msp.add_hatch()
    g.set_gradient((255, 0, 0), (0, 0, 255), rotation=30)
    g.paths.add_polyline_path([(0, 5, 0.5), (3, 5, 0), (3, 7, 0)], is_closed=True)
    return doc


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for version in ("R12", "R2000"):
        build(version).saveas(os.path.join(out, "kinds_%s.dxf" % version.lower()))
    hatches().saveas(os.path.join(out, "kinds_hatches.dxf"))


if __name__ == "__main__":
    main()
