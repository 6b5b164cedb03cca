#!/usr/bin/python3
"""Drawings of another program survive qvhost: ezdxf writes R12, R2000, R2010
and R2018 drawings holding the kinds real floor plans hold; each is opened and
saved with no command run; ezdxf then finds the same entity kinds under the
same handles in every layout and block (an old-style polyline's or mesh's
VERTEX and SEQEND records too), the same header values, classes,
objects, groups, extended data and colours. An old-style polyline's head
and each of its VERTEX and SEQEND records keep their own fields: layer,
colour, linetype, extended data, widths, tangents. A second save writes the same
bytes. A reference to an undefined block is kept, listed by dump and warned of
in one line."""
import json
import os
import sys

import ezdxf
from ezdxf import colors

sys.path.insert(0, os.path.dirname(__file__))
import qvtest  # noqa: E402
from qvtest import check  # noqa: E402

# Text in GBK and out of it (Thai): the file holds the Thai letter as \U+0E01.
WORLD_TEXT = "石材ก"

# Variables the writer sets itself: the format, and extents it computes.
OWN_VARIABLES = {"$ACADVER", "$ACADMAINTVER", "$DWGCODEPAGE", "$EXTMIN", "$EXTMAX", "$HANDSEED"}


def drawing(version):
    doc = ezdxf.new(version, setup=True)
    doc.header["$INSUNITS"] = 6
    doc.header["$MEASUREMENT"] = 1
    doc.header["$LUNITS"] = 2
    doc.header["$DIMSCALE"] = 2.5
    doc.header["$ANGBASE"] = 15.0
    doc.appids.new("MYAPP")
    doc.layers.add("WALLS", color=3)
    msp = doc.modelspace()
    msp.add_line((0, 0), (1, 1), dxfattribs={"true_color": colors.rgb2int((10, 200, 30))})
    doc.layers.add("VERTS", color=5)
    widths = {"thickness": 2, "default_start_width": 0.25, "default_end_width": 0.5}
    plain = msp.add_polyline2d([(0, 0), (1, 0), (1, 1)], dxfattribs=dict(widths, layer="WALLS"))
    own = plain.vertices[1]
    own.dxf.layer, own.dxf.color, own.dxf.linetype, own.dxf.lineweight = "VERTS", 3, "DASHED", 50
    own.dxf.true_color = colors.rgb2int((1, 2, 3))
    own.dxf.flags, own.dxf.tangent = 2, 30
    own.set_xdata("MYAPP", [(1000, "vertex"), (1070, 7)])
    plain.seqend.dxf.layer, plain.seqend.dxf.color = "VERTS", 1
    space = msp.add_polyline3d([(0, 0, 0), (1, 0, 1)], dxfattribs={"thickness": 3})
    space.vertices[0].dxf.layer, space.vertices[0].dxf.color = "VERTS", 4
    space.vertices[0].dxf.start_width, space.vertices[0].dxf.bulge = 0.5, 0.125
    mesh = msp.add_polymesh((3, 3), dxfattribs=widths)
    for i in range(3):
        for j in range(3):
            mesh.set_mesh_vertex((i, j), (i, j, i * j))
    mesh.vertices[4].dxf.layer, mesh.vertices[4].dxf.linetype = "VERTS", "DASHED"
    faces = msp.add_polyface(dxfattribs=dict(widths, layer="WALLS"))
    faces.append_faces([[(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], [(1, 0, 0), (2, 0, 1), (1, 1, 0)]])
    faces.vertices[0].dxf.layer = "VERTS"
    faces.vertices[-1].dxf.color, faces.vertices[-1].dxf.linetype = 6, "DASHED"
    faces.seqend.dxf.color = 2
    msp.add_solid([(0, 0), (1, 0), (0, 1)])
    msp.add_trace([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (0, 1, 0)])
    msp.add_text("kept", dxfattribs={"height": 2})
    msp.add_linear_dim(base=(0, 2), p1=(0, 0), p2=(3, 0)).render()
    inner = doc.blocks.new("INNER")
    inner.add_circle((0, 0), 1)
    inner.add_attdef("TAG", (0, 0))
    inner.add_solid([(0, 0), (1, 0), (0, 1)])
    inner.add_polyline2d([(0, 0), (2, 0), (2, 2)], close=True)
    inner.add_polyline3d([(0, 0, 0), (1, 1, 1)])
    outer = doc.blocks.new("OUTER")
    outer.add_blockref("INNER", (1, 1)).add_attrib("TAG", "in")
    outer.add_attdef("T2", (0, 1))
    msp.add_blockref("OUTER", (3, 3)).add_attrib("T2", "v")
    msp.add_text(WORLD_TEXT, dxfattribs={"height": 1, "layer": "WALLS"})
    tagged = msp.add_line((5, 5), (6, 6))
    tagged.set_xdata("MYAPP", [(1000, "hello"), (1040, 3.5)])
    if version != "R12":
        msp.add_mtext(WORLD_TEXT + "\\Pline")
        msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
        solid = msp.add_hatch(color=2)
        solid.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)])
        pattern = msp.add_hatch()
        pattern.set_pattern_fill("ANSI31")
        pattern.paths.add_polyline_path([(0, 0), (4, 0), (4, 4)])
        msp.add_ellipse((0, 0), (2, 0), 0.5)
        msp.add_lwpolyline([(0, 0), (5, 5)])
        msp.add_leader([(0, 0), (1, 1), (2, 1)])
        msp.add_mline([(0, 0), (3, 0), (3, 3)])
        msp.add_xline((0, 0), (1, 1))
        msp.add_ray((0, 0), (1, 0))
        doc.layouts.new("Extra").add_circle((1, 1), 1)
        doc.groups.new("G1").extend([tagged])
        xrec = tagged.new_extension_dict().add_xrecord("NOTES")
        xrec.extend([(1, "note"), (40, 2.5)])
    msp.add_blockref("NOSUCH", (9, 9))
    return doc


def records(e):
    """An entity's kind and handle; an old-style polyline's also its vertices' and its SEQEND's."""
    if e.dxftype() != "POLYLINE":
        return (e.dxftype(), e.dxf.handle)
    return (e.dxftype(), e.dxf.handle, [v.dxf.handle for v in e.vertices], e.seqend.dxf.handle if e.seqend else None)


COMMON_FIELDS = ("layer", "color", "true_color", "linetype", "lineweight")
HEAD_FIELDS = COMMON_FIELDS + ("thickness", "default_start_width", "default_end_width", "flags", "m_count",
                               "n_count", "m_smooth_density", "n_smooth_density", "smooth_type", "elevation",
                               "extrusion")
VERTEX_FIELDS = COMMON_FIELDS + ("location", "start_width", "end_width", "bulge", "flags", "tangent",
                                 "vertex_identifier", "vtx0", "vtx1", "vtx2", "vtx3")


def fields(e, names):
    # Angles through radians and back may move in the last digit.
    got = tuple(e.dxf.get(name) for name in names)
    return tuple(round(v, 9) if isinstance(v, float) else v for v in got) + (tuple(e.get_xdata("MYAPP"))
                                                                           if e.has_xdata("MYAPP") else None,)


def polyline_fields(doc):
    """Every model-space POLYLINE: its head's fields, its vertices' and its SEQEND's."""
    return [(fields(p, HEAD_FIELDS), [fields(v, VERTEX_FIELDS) for v in p.vertices],
             fields(p.seqend, COMMON_FIELDS)) for p in doc.modelspace().query("POLYLINE")]


def contents(doc):
    """Entity kinds and handles of every layout and block, by name."""
    out = {}
    for block in doc.blocks:
        out[block.name.upper()] = [records(e) for e in block]
    return out


# Time stamps ezdxf may set anew when it loads a drawing; compared as text only.
TIME_VARIABLES = {"$TDCREATE", "$TDUCREATE", "$TDUPDATE", "$TDUUPDATE", "$TDINDWG", "$TDUSRTIMER"}


def header(doc):
    return {name: doc.header[name] for name in doc.header.varnames()
            if name not in OWN_VARIABLES and name not in TIME_VARIABLES}


def header_text(path):
    """The header variables as the file writes them: name -> [(code, value)]."""
    with open(path, "rb") as f:
        lines = [line.strip() for line in f.read().decode("cp1252", errors="replace").splitlines()]
    pairs = list(zip(lines[0::2], lines[1::2]))
    out, current = {}, None
    for code, value in pairs[2:]:
        if code == "0":
            break
        if code == "9":
            current = out.setdefault(value, [])
        elif current is not None:
            current.append((code, value))
    return out


def compare(version, source_path, out_path):
    src = ezdxf.readfile(source_path)
    out = ezdxf.readfile(out_path)
    a, b = contents(src), contents(out)
    for name in sorted(set(a) | set(b)):
        check(a.get(name) == b.get(name), "%s %s: %s written as %s" % (version, name, a.get(name), b.get(name)))
    with open(source_path, encoding="cp1252", errors="replace") as f:
        present = set(line.strip() for line in f if line.startswith("$"))
    ha, hb = header(src), header(out)
    for name in sorted(ha):
        if name in present:
            check(ha[name] == hb.get(name), "%s header %s: %r written as %r" % (version, name, ha[name], hb.get(name)))
    ta, tb = header_text(source_path), header_text(out_path)
    for name in ta:
        if name not in OWN_VARIABLES:
            check(ta[name] == tb.get(name), "%s header text %s: %r written as %r" % (version, name, ta[name], tb.get(name)))
    check([n for n in tb if n in ta] == [n for n in ta if n in tb], "%s header order %s" % (version, list(tb)))
    if version != "R12":
        check(hb.get("$INSUNITS") == 6, "%s $INSUNITS %r" % (version, hb.get("$INSUNITS")))
    seed_a, seed_b = int(src.header["$HANDSEED"], 16), int(out.header["$HANDSEED"], 16)
    # Files without an OBJECTS section get the dictionaries a drawing needs: new objects.
    if version == "R12":
        check(seed_b >= seed_a, "%s $HANDSEED %X written as %X" % (version, seed_a, seed_b))
    else:
        check(seed_a == seed_b, "%s $HANDSEED %X written as %X" % (version, seed_a, seed_b))
    check([c.dxf.name for c in src.classes] == [c.dxf.name for c in out.classes],
          "%s classes %s written as %s" % (version, [c.dxf.name for c in src.classes], [c.dxf.name for c in out.classes]))
    if version != "R12":  # ezdxf makes up the objects of an R12 file when it reads it
        objs_a = sorted((o.dxftype(), o.dxf.handle) for o in src.objects)
        objs_b = sorted((o.dxftype(), o.dxf.handle) for o in out.objects)
        check(objs_a == objs_b, "%s objects %s written as %s" % (version, objs_a, objs_b))
    groups_a = {name: [e.dxf.handle for e in g] for name, g in src.groups}
    groups_b = {name: [e.dxf.handle for e in g] for name, g in out.groups}
    check(groups_a == groups_b, "%s groups %s written as %s" % (version, groups_a, groups_b))
    # Extension dictionaries and reactors stay where they were.
    links_a = {e.dxf.handle: (e.get_extension_dict().dictionary.dxf.handle if e.has_extension_dict else None,
                              sorted(e.get_reactors())) for e in src.modelspace()}
    links_b = {e.dxf.handle: (e.get_extension_dict().dictionary.dxf.handle if e.has_extension_dict else None,
                              sorted(e.get_reactors())) for e in out.modelspace()}
    check(links_a == links_b, "%s extension dictionaries and reactors %s written as %s" % (
        version, {k: v for k, v in links_a.items() if v != links_b.get(k)},
        {k: links_b.get(k) for k, v in links_a.items() if v != links_b.get(k)}))
    pa, pb = polyline_fields(src), polyline_fields(out)
    check(len(pa) == 4 and pa[0][1][1][0] == "VERTS", "%s polylines of the fixture: %s" % (version, pa))
    for a, b in zip(pa, pb + [None] * len(pa)):
        check(a == b, "%s polyline %s written as %s" % (version, a, b))
    tagged = [e for e in out.modelspace() if e.has_xdata("MYAPP") and e.dxftype() != "POLYLINE"]
    check(len(tagged) == 1 and list(tagged[0].get_xdata("MYAPP")) == [(1000, "hello"), (1040, 3.5)]
          if version != "R12" else len(tagged) == 1, "%s extended data %s" % (version, tagged))
    # True colours are written from R2004 on.
    want = (10, 200, 30) if version in ("R2010", "R2018") else None
    first = out.modelspace()[0]
    check(first.dxftype() == "LINE" and first.rgb == want, "%s true colour %s" % (version, first.rgb))
    # ezdxf leaves the escapes in the text it reads (its own too); decoded here.
    texts = [ezdxf.decode_dxf_unicode(e.dxf.text) for e in out.modelspace().query("TEXT")]
    check(WORLD_TEXT in texts, "%s text outside GBK: %r" % (version, texts))
    if version != "R12":
        mtexts = [ezdxf.decode_dxf_unicode(e.text) for e in out.modelspace().query("MTEXT")]
        check(mtexts == [WORLD_TEXT + "\\Pline"], "%s multi-line text kept: %r" % (version, mtexts))
    with open(out_path, "rb") as f:
        raw = f.read()
    check(b"\\U+0E01" in raw and "石材".encode("gbk") in raw, "%s: GBK text and the escape in the file" % version)
    audit = out.audit()
    check(not audit.has_errors, "%s audit: %s" % (version, [str(e.message) for e in audit.errors][:5]))


def main():
    with qvhost_dirs() as (tmp, script):
        for version in ("R12", "R2000", "R2010", "R2018"):
            src = os.path.join(tmp, version + ".dxf")
            drawing(version).saveas(src)
            out = os.path.join(tmp, version + "_out.dxf")
            status, _, err = qvtest.run(["run", "-i", src, "-s", script, "-o", out])
            check(status == 0, "%s: run exits %d: %s" % (version, status, err))
            warnings = [line for line in err.splitlines() if line.strip()]
            check(len(warnings) == 2 and "NOSUCH" in warnings[0] and warnings[1].startswith("qvhost: wrote %s (" % out),
                  "%s: stderr: the warning, then the save: %r" % (version, err))
            compare(version, src, out)
            again = os.path.join(tmp, version + "_again.dxf")
            status, _, _ = qvtest.run(["run", "-i", out, "-s", script, "-o", again])
            with open(out, "rb") as f1, open(again, "rb") as f2:
                check(status == 0 and f1.read() == f2.read(), "%s: a second save writes other bytes" % version)
            status, dumped, _ = qvtest.run(["dump", out])
            lines = [json.loads(line) for line in dumped.splitlines() if line.strip()]
            undefined = [e for e in lines if e["type"] == "INSERT" and e.get("name") == "NOSUCH"]
            check(status == 0 and len(undefined) == 1, "%s: dump lists the undefined reference: %s" % (version, undefined))
            check(WORLD_TEXT in [e.get("text") for e in lines if e["type"] == "TEXT"],
                  "%s: the escape reads back as its letter" % version)
    qvtest.finish()


class qvhost_dirs:
    def __enter__(self):
        self.tmp = qvtest.TempDir()
        path = self.tmp.__enter__()
        script = os.path.join(path, "empty.script")
        open(script, "w").close()
        return path, script

    def __exit__(self, *exc):
        self.tmp.__exit__(*exc)


if __name__ == "__main__":
    main()
