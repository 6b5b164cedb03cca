"""Small crafted drawings, made with ezdxf: structures and numbers that an
ordinary drawing never has, for the checks and the fuzzing corpus."""
import ezdxf


def add_chain(doc, levels, at=(0, 0), prefix="C"):
    """Blocks C0..C(levels-1): Ck holds a line and a reference to C(k-1) one
    unit up; answers the last one's name."""
    prev = None
    for i in range(levels):
        b = doc.blocks.new("%s%d" % (prefix, i))
        b.add_line((0, 0), (1, 0))
        if prev:
            b.add_blockref(prev, (0, 1))
        prev = "%s%d" % (prefix, i)
    doc.modelspace().add_blockref(prev, at)
    return prev


def add_fan(doc, levels, at=(0, 0), prefix="F"):
    """Blocks F0..F(levels-1): Fk references F(k-1) twice at half size, so the
    last shows 2^(levels-1) lines; the model space references it."""
    prev = None
    for i in range(levels):
        b = doc.blocks.new("%s%d" % (prefix, i))
        if prev:
            for x in (0, 1):
                b.add_blockref(prev, (x, 0), dxfattribs={"xscale": 0.5, "yscale": 0.5})
        else:
            b.add_line((0, 0), (1, 1))
        prev = "%s%d" % (prefix, i)
    doc.modelspace().add_blockref(prev, at)
    return prev


def chain(path, levels, turned=10):
    """A chain of levels blocks; the model space references the last one and,
    turned, Cturned."""
    doc = ezdxf.new("R2000")
    add_chain(doc, levels)
    doc.modelspace().add_blockref("C%d" % turned, (100, 0), dxfattribs={"rotation": 30})
    doc.saveas(path)


def fan(path, levels):
    """A tree of levels blocks showing 2^(levels-1) lines."""
    doc = ezdxf.new("R2000")
    add_fan(doc, levels)
    doc.saveas(path)


def hostile_template(source, path, fan_levels=0, chain_levels=0):
    """A table template (a drawing the summary inserts) with a tree of
    2^(fan_levels-1) lines or a chain of chain_levels blocks added."""
    doc = ezdxf.readfile(source)
    if fan_levels:
        add_fan(doc, fan_levels, (0, -50), "QVFAN")
    if chain_levels:
        add_chain(doc, chain_levels, (50, -50), "QVCHAIN")
    doc.saveas(path)


def huge_angles(path):
    """Angles far beyond a turn, and the largest finite coordinates' kin."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_arc((0, 0), 5, 1e308, -1e308)
    msp.add_text("T", dxfattribs={"height": 2, "rotation": 1e308, "oblique": -7.2e307})
    msp.add_line((0, 0), (1e300, -1e300))
    doc.saveas(path)


def huge_size(path):
    """A text whose height would make its box overflow."""
    doc = ezdxf.new("R2000")
    doc.modelspace().add_text("T", dxfattribs={"height": 1e308})
    doc.saveas(path)


def missing_block(path):
    """A reference to a block that is not defined."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 10))
    ref = msp.add_blockref("KEEP", (5, 5))
    doc.saveas(path)
    # Rename the reference's block in the text: ezdxf keeps no reference to a
    # missing definition.
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    lines = text.split("\n")
    handle = ref.dxf.handle
    for i in range(len(lines) - 1):
        if lines[i].strip() == "5" and lines[i + 1].strip() == handle:
            for j in range(i, len(lines) - 1):
                if lines[j].strip() == "2":
                    lines[j + 1] = "NOPE"
                    break
            break
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write("\n".join(lines))


def newer_record(source, path, version=2.0):
    """The drawing source with the record version of its first label's proxy
    set to version (the second double of the record: the first is the
    entity's linetype scale)."""
    import struct
    with open(source, encoding="gbk", errors="surrogateescape") as f:
        lines = f.read().split("\n")
    pairs = [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    out, i = [], 0
    one = "64" + struct.pack("<d", 1.0).hex().upper()
    newer = "64" + struct.pack("<d", version).hex().upper()
    done = False
    while i < len(pairs):
        code, value = pairs[i]
        out.append((code, value))
        if not done and code == "93":
            # The record's chunks follow; join them, change, split again.
            j = i + 1
            data = ""
            while j < len(pairs) and pairs[j][0] == "310":
                data += pairs[j][1].strip()
                j += 1
            found = [k for k in range(0, len(data) - len(one) + 1, 2) if data.startswith(one, k)]
            if len(found) >= 2:
                data = data[:found[1]] + newer + data[found[1] + len(newer):]
                done = True
            for k in range(0, len(data), 254):
                out.append(("310", data[k:k + 254]))
            i = j
            continue
        i += 1
    with open(path, "w", encoding="gbk", errors="surrogateescape") as f:
        f.write("".join("%3s\n%s\n" % (c, v) for c, v in out))
    return done


def dimension_cycle(path, levels):
    """Dimension blocks *D1..*Dn, each holding a line and a dimension shown
    through the next block; the last one's dimensions show *D1 and itself."""
    doc = ezdxf.new("R2000")
    names = ["*D%d" % (i + 1) for i in range(levels)]
    for name in names:
        doc.blocks.new(name)
    for i, name in enumerate(names):
        b = doc.blocks.get(name)
        b.add_line((0, i), (1, i))
        shown = [names[i + 1]] if i + 1 < levels else [names[0], name]
        for target in shown:
            b.new_entity("DIMENSION", dxfattribs={"geometry": target, "defpoint": (0, i), "text_midpoint": (1, i),
                                                  "dimtype": 0})
    doc.modelspace().new_entity("DIMENSION", dxfattribs={"geometry": names[0], "defpoint": (0, 0),
                                                         "text_midpoint": (1, 0), "dimtype": 0})
    doc.saveas(path)


def bad_curves(path):
    """A line, an ellipse whose ratio is 0 and a spline of degree 9 with four
    control points: curves that do not hold together."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    msp.add_ellipse((5, 5), major_axis=(3, 0), ratio=0.5)
    msp.add_open_spline([(0, 0), (1, 2), (3, 2), (4, 0)], degree=3)
    doc.saveas(path)
    text = open(path, encoding="cp1252").read()
    at = text.index("AcDbEllipse")
    ratio = text.index("\n 40\n", at)
    end = text.index("\n", ratio + 5)
    text = text[:ratio + 5] + "0.0" + text[end:]
    at = text.index("AcDbSpline")
    degree = text.index("\n 71\n", at)
    end = text.index("\n", degree + 5)
    text = text[:degree + 5] + "9" + text[end:]
    open(path, "w", encoding="cp1252").write(text)


def unbounded_lines(path):
    """A line; an XLINE and a RAY of direction zero; an XLINE and a RAY whose
    directions are about as long as a number can be."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    for make, base in ((msp.add_xline, (1, 2)), (msp.add_ray, (3, 4)), (msp.add_xline, (5, 6)), (msp.add_ray, (7, 8))):
        make(base, (1, 0))
    doc.saveas(path)
    lines = open(path, encoding="cp1252").read().split("\n")
    directions = iter([("0.0", "0.0", "0.0"), ("0.0", "0.0", "0.0"), ("1e300", "1e300", "0.0"),
                       ("-1.7e308", "0.0", "0.0")])
    own = False
    for i in range(0, len(lines) - 1, 2):
        code = lines[i].strip()
        if code == "100":
            own = lines[i + 1].strip() in ("AcDbXline", "AcDbRay")
            if own:
                direction = next(directions)
        elif own and code in ("11", "21", "31"):
            lines[i + 1] = direction[int(code) // 10 - 1]
    open(path, "w", encoding="cp1252").write("\n".join(lines))


def bad_meshes(path):
    """A line, a usable 2 x 3 polygon mesh, one whose N count says 4 for its
    six vertices, and polyface meshes with a face corner 0 first and one
    naming vertex 99 of 3."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    for n_count in (3, 4):
        mesh = msp.add_polymesh((2, 3))
        for i in range(2):
            for j in range(3):
                mesh.set_mesh_vertex((i, j), (i, j, i * j))
        mesh.dxf.n_count = n_count
    for corner, value in ((0, 0), (2, 99)):
        face = msp.add_polyface()
        face.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0)])
        record = [v for v in face.vertices if v.dxf.flags == 128][0]
        record.dxf.set("vtx%d" % corner, value)
    doc.saveas(path)
