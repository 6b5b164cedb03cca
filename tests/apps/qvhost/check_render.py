"""qvhost render: a drawing made with ezdxf becomes a picture whose pixels
show its lines, points and texts where the window puts them; without a window
the picture frames the drawing; SVG and PDF pictures are well formed; bad
render arguments exit 2."""
import os
import re
import struct
import xml.etree.ElementTree as ET
import zlib

import ezdxf

import qvtest


def png_pixels(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


with qvtest.TempDir() as tmp:
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((10, 50), (90, 50), dxfattribs={"color": 1})    # red, across the middle
    msp.add_circle((50, 50), 20, dxfattribs={"color": 5})        # blue
    plan = os.path.join(tmp, "plan.dxf")
    doc.saveas(plan)
    picture = os.path.join(tmp, "plan.png")
    status, out, err = qvtest.run(["render", plan, "-o", picture, "--window", "0,0", "100,100", "--width", "200",
                                   "--modules", qvtest.empty_modules_dir(tmp)])
    qvtest.check(status == 0, "render exits 0, got %d: %s" % (status, err))
    width, height, rows = png_pixels(picture)
    qvtest.check((width, height) == (200, 200), "picture is 200 x 200, got %d x %d" % (width, height))

    def around(x, y):  # pixels within one of world (x, y); 2 pixels a unit, y up
        px, py = int(2 * x), int(200 - 2 * y)
        return [rows[j][i] for j in range(py - 1, py + 2) for i in range(px - 1, px + 2)]

    qvtest.check(any(r > 200 and g < 140 and b < 140 for r, g, b in around(20, 50)), "red line at (20, 50)")
    qvtest.check(any(b > 200 and r < 140 and g < 140 for r, g, b in around(50, 70)), "blue circle at (50, 70)")
    qvtest.check(all(p == (255, 255, 255) for p in around(50, 90)), "white paper at (50, 90)")

    # A point, and a text centred on (50, 30) both ways: its ink straddles the point.
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_point((20, 80), dxfattribs={"color": 1})
    msp.add_text("HHH", dxfattribs={"height": 10, "color": 5}).set_pos((50, 30), align="MIDDLE_CENTER")
    marks = os.path.join(tmp, "marks.dxf")
    doc.saveas(marks)
    status, out, err = qvtest.run(["render", marks, "-o", picture, "--window", "0,0", "100,100", "--width", "200",
                                   "--modules", qvtest.empty_modules_dir(tmp)])
    qvtest.check(status == 0, "render of marks exits 0, got %d: %s" % (status, err))
    width, height, rows = png_pixels(picture)
    qvtest.check(any(r > 200 and g < 140 and b < 140 for r, g, b in around(20, 80)), "red point at (20, 80)")
    ink = [(x, y) for y in range(height) for x in range(width)
           if rows[y][x][2] > 200 and rows[y][x][0] < 140 and rows[y][x][1] < 140]
    qvtest.check(bool(ink), "the text is drawn")
    if ink:
        xs, ys = [x for x, _ in ink], [y for _, y in ink]
        mid_x, mid_y = (min(xs) + max(xs) + 1) / 4.0, 100 - (min(ys) + max(ys) + 1) / 4.0
        qvtest.check(abs(mid_x - 50) < 2 and abs(mid_y - 30) < 1,
                     "text ink centred on (50, 30), got (%.2f, %.2f)" % (mid_x, mid_y))
        qvtest.check(abs((max(ys) + 1 - min(ys)) / 2.0 - 10) <= 1, "text ink 10 high, got %d pixels" % (max(ys) + 1 - min(ys)))

    # Without a window: the extents (0,0)-(100,50) and a twentieth of 100 all round.
    doc = ezdxf.new("R2000")
    doc.modelspace().add_line((0, 0), (100, 50), dxfattribs={"color": 1})
    wide = os.path.join(tmp, "wide.dxf")
    doc.saveas(wide)
    status, out, err = qvtest.run(["render", wide, "-o", picture, "--width", "220",
                                   "--modules", qvtest.empty_modules_dir(tmp)])
    qvtest.check(status == 0, "render without window exits 0, got %d: %s" % (status, err))
    width, height, rows = png_pixels(picture)
    qvtest.check((width, height) == (220, 120), "picture of the extents is 220 x 120, got %d x %d" % (width, height))
    qvtest.check(any(r > 200 and g < 140 and b < 140 for r, g, b in rows[109][9:12]), "line starts at (0, 0)")

    # SVG and PDF: well formed, the picture's size, the text's glyphs inside.
    vector = ["render", marks, "--window", "0,0", "100,100", "--width", "200", "--modules", qvtest.empty_modules_dir(tmp)]
    svg = os.path.join(tmp, "marks.svg")
    status, out, err = qvtest.run(vector + ["-o", svg])
    qvtest.check(status == 0, "SVG render exits 0, got %d: %s" % (status, err))
    try:
        root = ET.parse(svg).getroot()
        qvtest.check(root.tag == "{http://www.w3.org/2000/svg}svg", "SVG root is svg, got %s" % root.tag)
        size = (root.get("width"), root.get("height"))
        qvtest.check(all(v and float(re.sub("[a-z]+$", "", v)) == 200 for v in size), "SVG is 200 x 200, got %r" % (size,))
        glyphs = [e for e in root.iter() if e.tag.endswith("}symbol") and (e.get("id") or "").startswith("glyph")]
        uses = [e for e in root.iter() if e.tag.endswith("}use")]
        qvtest.check(len(glyphs) >= 1 and len(uses) >= 3, "SVG draws the text's glyphs (%d glyphs, %d uses)"
                     % (len(glyphs), len(uses)))
    except ET.ParseError as e:
        qvtest.check(False, "SVG parses as XML: %s" % e)
    pdf = os.path.join(tmp, "marks.pdf")
    status, out, err = qvtest.run(vector + ["-o", pdf])
    qvtest.check(status == 0, "PDF render exits 0, got %d: %s" % (status, err))
    data = open(pdf, "rb").read()
    qvtest.check(data.startswith(b"%PDF-1."), "PDF header")
    qvtest.check(data.rstrip().endswith(b"%%EOF"), "PDF ends with %%EOF")
    start = re.search(rb"startxref\s+(\d+)\s+%%EOF\s*$", data)
    qvtest.check(start is not None and data[int(start.group(1)):int(start.group(1)) + 4] == b"xref",
                 "PDF startxref points at its cross-reference table")
    qvtest.check(re.search(rb"/MediaBox\s*\[\s*0 0 200 200\s*\]", data) is not None, "PDF page is 200 x 200")
    qvtest.check(b"/FontFile" in data, "PDF embeds the text's font")

    for args, what in [(["render", plan], "no -o"),
                       (["render", plan, "-o", os.path.join(tmp, "x.bmp")], "unknown picture format"),
                       (["render", plan, "-o", picture, "--window", "0,0"], "one corner only"),
                       (["render", plan, "-o", picture, "--window", "0,0", "0,5"], "flat window"),
                       (["render", plan, "-o", picture, "--window", "a,0", "5,5"], "window not in numbers"),
                       (["render", plan, "-o", picture, "--window", "0,0", "1,1", "--window", "0,0", "2,2"],
                        "window given twice"),
                       (["render", plan, "-o", picture, "--window", "-1e308,0", "1e308,1"], "window too wide"),
                       (["render", plan, "-o", picture, "--window", "0,0", "1,1000", "--width", "200"],
                        "picture too high"),
                       (["render", plan, "-o", picture, "--width", "5"], "too narrow"),
                       (["render", plan, "-o", picture, "--width", "abc"], "width not a number"),
                       (["render", plan, "-o", picture, "--width", "100", "--width", "200"], "width given twice"),
                       (["render", os.path.join(tmp, "missing.dxf"), "-o", picture], "missing drawing")]:
        status, out, err = qvtest.run(args + ["--modules", qvtest.empty_modules_dir(tmp)])
        errors = [line for line in err.splitlines() if not line.startswith("qvhost: module ")]
        qvtest.check(status == 2 and len(errors) == 1, "%s: exit 2 with one line, got %d %r" % (what, status, err))

qvtest.finish()
