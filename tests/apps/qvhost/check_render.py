"""qvhost render: a drawing made with ezdxf becomes a picture whose pixels
show its lines where the window puts them; bad render arguments exit 2."""
import os
import struct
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

    for args, what in [(["render", plan], "no -o"),
                       (["render", plan, "-o", os.path.join(tmp, "x.bmp")], "unknown picture format"),
                       (["render", plan, "-o", picture, "--window", "0,0"], "one corner only"),
                       (["render", plan, "-o", picture, "--width", "5"], "too narrow"),
                       (["render", os.path.join(tmp, "missing.dxf"), "-o", picture], "missing drawing")]:
        status, out, err = qvtest.run(args + ["--modules", qvtest.empty_modules_dir(tmp)])
        qvtest.check(status == 2 and err.count("\n") == 1, "%s: exit 2 with one line, got %d %r" % (what, status, err))

qvtest.finish()
