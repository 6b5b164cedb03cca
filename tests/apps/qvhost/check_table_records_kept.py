#!/usr/bin/python3
"""Table records keep what the database does not hold: ezdxf writes R2000 and
R2018 drawings whose layer, linetype, text style, dimension style and
application carry extended data, reactors, an extension dictionary and handle
codes of their own (plot style, material, visual style, dimension blocks),
layers carry flag bits beyond frozen and locked, and a complex linetype keeps its text element among its dashes;
each is opened and saved with no command run. ezdxf then finds every such
record with the same attributes, extended data, reactors and extension
dictionary, the raw file holds each of its group codes as often as the source
did (none lost, none written twice), and a second save writes the same bytes."""
import os
import sys

import ezdxf

sys.path.insert(0, os.path.dirname(__file__))
import qvtest  # noqa: E402
from qvtest import check  # noqa: E402

APP = "KEEPAPP"

# (table, record name): the records the drawing dresses up.
RECORDS = [("layers", "WALLS"), ("layers", "VPFROZEN"), ("layers", "REFLOCKED"), ("linetypes", "KEPTLINE"),
           ("linetypes", "GASLINE"), ("styles", "NOTE"), ("dimstyles", "DIMKEPT"), ("appids", APP)]


def drawing(version):
    doc = ezdxf.new(version)
    doc.appids.new(APP)
    doc.linetypes.new("KEPTLINE", dxfattribs={"description": "kept __ .", "pattern": [1.5, 1.0, -0.5]})
    # A complex linetype: a text element between its dashes.
    doc.linetypes.new("GASLINE", dxfattribs={"description": "gas", "length": 1.0, "pattern":
                                             'A,.5,-.2,["GAS",STANDARD,S=.1,U=0.0,X=-0.1,Y=-.05],-.25'})
    doc.styles.new("NOTE", dxfattribs={"font": "simplex.shx", "height": 2.5, "width": 0.8})
    dim = doc.dimstyles.new("DIMKEPT")
    dim.dxf.dimtxt = 3.5
    dim.dxf.dimasz = 2.0
    dim.dxf.dimexe = 1.25
    dim.dxf.dimgap = 0.75
    dim.dxf.dimdec = 3
    dim.dxf.dimtxsty = "NOTE"
    doc.blocks.new("KEPTARROW").add_solid([(0, 0), (-1, 0.2), (-1, -0.2)])
    dim.dxf.dimblk = "KEPTARROW"
    layer = doc.layers.add("WALLS", color=3, linetype="KEPTLINE")
    # Flag bits beyond frozen and locked: frozen in new viewports; referenced and locked.
    doc.layers.add("VPFROZEN").dxf.flags = 2
    doc.layers.add("REFLOCKED").dxf.flags = 68
    material = doc.materials.get("Global").dxf.handle
    placeholder = doc.rootdict["ACAD_PLOTSTYLENAME"]["Normal"].dxf.handle
    layer.dxf.material_handle = material
    layer.dxf.plotstyle_handle = placeholder
    layer.dxf.unknown1 = material
    msp = doc.modelspace()
    anchor = msp.add_line((0, 0), (1, 1), dxfattribs={"layer": "WALLS"})
    for n, (table, name) in enumerate(RECORDS):
        rec = getattr(doc, table).get(name)
        if table == "linetypes" and name == "GASLINE":
            continue
        rec.set_xdata(APP, [(1000, "%s %s" % (table, name)), (1040, 1.5 + n), (1070, n),
                            (1005, anchor.dxf.handle), (1010, (n, 2.0, 3.0))])
        rec.set_reactors([anchor.dxf.handle])
        if table in ("layers", "styles"):
            rec.new_extension_dict().add_xrecord("NOTES").extend([(1, "note " + name), (40, float(n))])
    return doc


def record(doc, table, name):
    return getattr(doc, table).get(name)


def facts(rec):
    xdict = rec.get_extension_dict().dictionary.dxf.handle if rec.has_extension_dict else None
    xdata = [(code, tuple(v) if isinstance(v, tuple) or hasattr(v, "x") else v) for code, v in rec.get_xdata(APP)] \
        if rec.has_xdata(APP) else None
    attribs = {k: v for k, v in rec.dxf.all_existing_dxf_attribs().items() if k != "owner"}
    return {"handle": rec.dxf.handle, "attribs": attribs, "xdata": xdata,
            "reactors": sorted(rec.get_reactors()), "xdict": xdict}


def raw_codes(path):
    """Group codes of every record of the TABLES section, by record handle."""
    with open(path, "rb") as f:
        lines = [line.strip() for line in f.read().decode("cp1252", errors="replace").splitlines()]
    pairs = list(zip(lines[0::2], lines[1::2]))
    out, current, section, tags = {}, None, None, []

    def close():
        handles = [v for c, v in tags if c in ("5", "105")]
        if handles:
            out[handles[0].upper()] = sorted(int(c) for c, _ in tags)

    for code, value in pairs:
        if code == "0":
            if section == "TABLES" and current is not None:
                close()
            current, tags = value, []
            continue
        if code == "2" and current == "SECTION":
            section = value
        tags.append((code, value))
    return out


def compare(version, src_path, out_path):
    src, out = ezdxf.readfile(src_path), ezdxf.readfile(out_path)
    codes_a, codes_b = raw_codes(src_path), raw_codes(out_path)
    for table, name in RECORDS:
        a, b = record(src, table, name), record(out, table, name)
        check(b is not None, "%s %s %s: missing" % (version, table, name))
        if b is None:
            continue
        fa, fb = facts(a), facts(b)
        if table == "linetypes":
            fa["pattern"], fb["pattern"] = list(a.pattern_tags.tags), list(b.pattern_tags.tags)
        for key in fa:
            check(fa[key] == fb[key], "%s %s %s %s: %r written as %r" % (version, table, name, key, fa[key], fb[key]))
        h = fa["handle"].upper()
        check(codes_a.get(h) == codes_b.get(h), "%s %s %s group codes: %r written as %r" % (
            version, table, name, codes_a.get(h), codes_b.get(h)))
    audit = out.audit()
    check(not audit.has_errors, "%s audit: %s" % (version, [str(e.message) for e in audit.errors][:5]))


def main():
    with qvtest.TempDir() as tmp:
        script = os.path.join(tmp, "empty.script")
        open(script, "w").close()
        for version in ("R2000", "R2018"):
            src = os.path.join(tmp, version + ".dxf")
            drawing(version).saveas(src)
            out = os.path.join(tmp, version + "_out.dxf")
            status, _, err = qvtest.run(["run", "-i", src, "-s", script, "-o", out])
            check(status == 0, "%s: run exits %d: %s" % (version, status, err))
            if status != 0:
                continue
            compare(version, src, out)
            again = os.path.join(tmp, version + "_again.dxf")
            status, _, _ = qvtest.run(["run", "-i", out, "-s", script, "-o", again])
            with open(out, "rb") as f1, open(again, "rb") as f2:
                check(status == 0 and f1.read() == f2.read(), "%s: a second save writes other bytes" % version)
    qvtest.finish()


if __name__ == "__main__":
    main()
