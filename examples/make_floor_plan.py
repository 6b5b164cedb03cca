#!/usr/bin/python3
"""Writes the example floor plan (floor_plan.dxf), its settings (Config.ini)
and a small ring of annular slabs (ring.dxf).

A hall floor of 600 x 600 slabs laid with 3 mm seams, a row of 1200 x 600
slabs, an L-shaped slab, a slab with an arched edge, and edge-grinding lines
along the front edges and the right-hand edges. Outlines are on layer
"轮廓线", grinding lines on "磨边线"; the settings name those layers.
"""
import math
import pathlib
import sys

import ezdxf

HERE = pathlib.Path(__file__).resolve().parent
SEAM = 3.0
SLAB = 600.0
OUTLINE = "轮廓线"
GRIND = "磨边线"
INSET = 15.0  # grinding lines run just inside the ground edge


def rect(msp, x, y, w, h):
    msp.add_lwpolyline([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], close=True,
                       dxfattribs={"layer": OUTLINE})


def grind(msp, x1, y1, x2, y2):
    msp.add_line((x1, y1), (x2, y2), dxfattribs={"layer": GRIND})


def main(out_dir):
    doc = ezdxf.new("R2000")
    doc.layers.add(OUTLINE, color=7)
    doc.layers.add(GRIND, color=1)
    doc.layers.add("标注", color=3)
    msp = doc.modelspace()
    pitch = SLAB + SEAM

    # 8 x 4 field of 600 x 600 slabs; the front row (y = 0) has its front edge
    # ground, the last column its right edge.
    for col in range(8):
        for row in range(4):
            x, y = col * pitch, row * pitch
            rect(msp, x, y, SLAB, SLAB)
            if row == 0:
                grind(msp, x + 20, y + INSET, x + SLAB - 20, y + INSET)
            if col == 7:
                grind(msp, x + SLAB - INSET, y + 20, x + SLAB - INSET, y + SLAB - 20)

    # A row of 1200 x 600 slabs behind the field: lines drawn as single
    # LINE entities, so the loops are traced across separate pieces.
    y = 4 * pitch
    for i in range(4):
        x, w = i * (2 * SLAB + 2 * SEAM), 2 * SLAB
        for a, b in [((x, y), (x + w, y)), ((x + w, y), (x + w, y + SLAB)),
                     ((x + w, y + SLAB), (x, y + SLAB)), ((x, y + SLAB), (x, y))]:
            msp.add_line(a, b, dxfattribs={"layer": OUTLINE})

    # An L-shaped slab to the right of the field, a walkway's width away.
    x0 = 8 * pitch + 200
    msp.add_lwpolyline([(x0, 0), (x0 + 1200, 0), (x0 + 1200, 600), (x0 + 600, 600), (x0 + 600, 1200), (x0, 1200)],
                       close=True, dxfattribs={"layer": OUTLINE})
    # A slab with an arched top edge above the L: 600 wide, the arch rising 150.
    y0 = 1200 + 50
    bulge = 2 * 150 / 600  # tan(theta / 4) for a 150 rise over a 600 chord
    msp.add_lwpolyline([(x0, y0, 0), (x0 + 600, y0, 0), (x0 + 600, y0 + 600, bulge), (x0, y0 + 600, 0)],
                       format="xyb", close=True, dxfattribs={"layer": OUTLINE})

    msp.add_text("大厅地面", dxfattribs={"layer": "标注", "height": 120, "insert": (0, 4 * pitch + SLAB + 200)})
    doc.saveas(out_dir / "floor_plan.dxf")

    config = "\r\n".join([
        "[ENVIONMENT]", "PaperScale=1.0000", "MaxWidth=3000.0000", "MaxGap=50.0000", "Error=2.0000", "DefGap=0.0000",
        "[TABLE]", "Title=大厅地面石材统计表", "Head=HEAD", "Body=BODY", "Sum=SUM", "Height=120.0000",
        "[OUTLINE]", "HighColor=6", "Count=1", f"Layer_0={OUTLINE}", "Color_0=不限", "LineType_0=不限", "ColorIndex_0=-1",
        "[ZIGZAG]", "HighColor=6", "Count=1", f"Layer_0={GRIND}", "Color_0=不限", "LineType_0=不限", "ColorIndex_0=-1",
        "[NUMBER]", "Number=1", "Increase=1", "Prefix=DT", "Suffix=", "Alpah=0", "Arrow=1",
        "[STYLE]", "Layar=标注", "Color=256", "Style=Standard", "Align=正中", "Height=60.0000", "WFactor=0.8000",
        "Angle=0.0000", "Lean=0.0000", "FollowAngle=1", ""])
    (out_dir / "Config.ini").write_bytes(config.encode("gbk"))
    ring(out_dir)


def ring(out_dir):
    """Eight annular slabs about the origin between radii 1200 and 1800, laid
    with 3 mm seams (measured at the middle radius)."""
    doc = ezdxf.new("R2000")
    doc.layers.add(OUTLINE, color=7)
    doc.layers.add("标注", color=3)
    msp = doc.modelspace()
    r1, r2 = 1200.0, 1800.0
    seam = math.degrees(SEAM / ((r1 + r2) / 2))
    for k in range(8):
        a0, a1 = k * 45 + seam / 2, (k + 1) * 45 - seam / 2
        for r in (r1, r2):
            msp.add_arc((0, 0), r, a0, a1, dxfattribs={"layer": OUTLINE})
        for a in (a0, a1):
            c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
            msp.add_line((r1 * c, r1 * s), (r2 * c, r2 * s), dxfattribs={"layer": OUTLINE})
    doc.saveas(out_dir / "ring.dxf")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE)
